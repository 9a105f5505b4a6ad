#include "gameswf/tag_loaders.h"

#include "gameswf/bitmap_character_def.h"
#include "gameswf/button_character_def.h"
#include "gameswf/edit_text_character_def.h"
#include "gameswf/execute_tag.h"
#include "gameswf/font.h"
#include "gameswf/morph_character_def.h"
#include "gameswf/movie_definition.h"
#include "gameswf/shape_character_def.h"
#include "gameswf/sprite_definition.h"
#include "gameswf/stream.h"
#include "gameswf/swf_records.h"
#include "gameswf/text_character_def.h"

#include <map>

namespace gameswf
{

namespace
{
enum tag_code
{
    TAG_SHOW_FRAME = 1,
    TAG_DEFINE_SHAPE = 2,
    TAG_DEFINE_BUTTON = 7,
    TAG_PLACE_OBJECT = 4,
    TAG_REMOVE_OBJECT = 5,
    TAG_DEFINE_BITS = 6,
    TAG_JPEG_TABLES = 8,
    TAG_SET_BACKGROUND_COLOR = 9,
    TAG_DEFINE_FONT = 10,
    TAG_DEFINE_TEXT = 11,
    TAG_DO_ACTION = 12,
    TAG_DEFINE_FONT_INFO = 13,
    TAG_DEFINE_BITS_LOSSLESS = 20,
    TAG_DEFINE_BITS_JPEG2 = 21,
    TAG_DEFINE_SHAPE2 = 22,
    TAG_DEFINE_BUTTON_CXFORM = 23,
    TAG_PLACE_OBJECT2 = 26,
    TAG_DEFINE_BUTTON2 = 34,
    TAG_REMOVE_OBJECT2 = 28,
    TAG_DEFINE_SHAPE3 = 32,
    TAG_DEFINE_TEXT2 = 33,
    TAG_DEFINE_BITS_JPEG3 = 35,
    TAG_DEFINE_BITS_LOSSLESS2 = 36,
    TAG_DEFINE_EDIT_TEXT = 37,
    TAG_DEFINE_SPRITE = 39,
    TAG_FRAME_LABEL = 43,
    TAG_DEFINE_MORPH_SHAPE = 46,
    TAG_DEFINE_FONT2 = 48,
    TAG_EXPORT_ASSETS = 56,
    TAG_DO_INIT_ACTION = 59,
    TAG_DEFINE_FONT_INFO2 = 62,
    TAG_PLACE_OBJECT3 = 70,
    TAG_DEFINE_FONT_ALIGN_ZONES = 73,
    TAG_DEFINE_FONT3 = 75,
    TAG_DEFINE_SCALING_GRID = 78,
    TAG_DEFINE_SHAPE4 = 83,
    TAG_DEFINE_MORPH_SHAPE2 = 84,
    TAG_DEFINE_BITS_JPEG4 = 90,
    TAG_NATIVE_IMAGE = 200,
};

std::map<int, loader_function>& registry()
{
    static std::map<int, loader_function> loaders;
    return loaders;
}

bool s_standard_registered = false;

bool shape_loader(stream& in, int tag_type, movie_definition& movie, sprite_definition&)
{
    const int id = in.read_u16();
    smart_ptr<shape_character_def> shape = new shape_character_def(id);
    if (!shape->read(in, tag_type, &movie))
        return false;
    shape->tessellate();
    movie.add_character(id, shape);
    return true;
}

// A morph shape that cannot be read is logged and left undefined; the movie
// goes on.
bool morph_loader(stream& in, int tag_type, movie_definition& movie, sprite_definition&)
{
    const int id = in.read_u16();
    if (in.failed())
        return false;
    stream body(in.get_data_at_position(), in.get_remaining()); // a failure stays inside the tag
    smart_ptr<morph_character_def> morph = new morph_character_def(id);
    if (morph->read(body, tag_type, &movie))
        movie.add_character(id, morph);
    return true;
}

bool button_cxform_loader(stream& in, int, movie_definition& movie, sprite_definition&)
{
    const int id = in.read_u16();
    const cxform cx = read_cxform_rgb(in);
    if (in.failed())
        return false;
    character_def* def = movie.get_character_def(id);
    if (!def || def->get_kind() != character_def::BUTTON)
    {
        log_msg("error: button colour transform for %d, which is no button\n", id);
        return true;
    }
    static_cast<button_character_def*>(def)->set_cxform(cx);
    return true;
}

bool scaling_grid_loader(stream& in, int, movie_definition& movie, sprite_definition&)
{
    const int id = in.read_u16();
    const rect centre = read_rect(in);
    if (in.failed())
        return false;
    if (centre.m_x_max <= centre.m_x_min || centre.m_y_max <= centre.m_y_min)
    {
        log_msg("error: scaling grid of %d is empty, not used\n", id);
        return true;
    }
    movie.set_scaling_grid(id, centre);
    return true;
}

bool jpeg_tables_loader(stream& in, int, movie_definition& movie, sprite_definition&)
{
    array<uint8_t> tables(in.get_remaining());
    if (!in.read_bytes(tables.data(), tables.size()))
        return false;
    movie.set_jpeg_tables(std::move(tables));
    return true;
}

bool sprite_loader(stream& in, int, movie_definition& movie, sprite_definition&)
{
    const int id = in.read_u16();
    smart_ptr<sprite_definition> sprite = new sprite_definition(id);
    if (!sprite->read(in, movie))
        return false;
    movie.add_character(id, sprite);
    return true;
}

bool place_object_loader(stream& in, int tag_type, movie_definition& movie, sprite_definition& timeline)
{
    smart_ptr<place_object_tag> tag = new place_object_tag;
    if (!tag->read(in, tag_type, movie.get_version()))
        return false;
    timeline.add_execute_tag(tag);
    return true;
}

bool remove_object_loader(stream& in, int tag_type, movie_definition&, sprite_definition& timeline)
{
    smart_ptr<remove_object_tag> tag = new remove_object_tag;
    if (!tag->read(in, tag_type))
        return false;
    timeline.add_execute_tag(tag);
    return true;
}

bool do_action_loader(stream& in, int, movie_definition&, sprite_definition& timeline)
{
    smart_ptr<do_action_tag> tag = new do_action_tag;
    if (!tag->read(in))
        return false;
    timeline.add_execute_tag(tag);
    return true;
}

bool do_init_action_loader(stream& in, int, movie_definition&, sprite_definition& timeline)
{
    smart_ptr<do_init_action_tag> tag = new do_init_action_tag;
    if (!tag->read(in))
        return false;
    timeline.add_execute_tag(tag);
    return true;
}

bool export_assets_loader(stream& in, int, movie_definition& movie, sprite_definition&)
{
    const int count = in.read_u16();
    for (int i = 0; i < count && !in.failed(); ++i)
    {
        const int id = in.read_u16();
        const tu_string name = in.read_string();
        if (!in.failed())
            movie.add_export(name, id);
    }
    return !in.failed();
}

bool button_loader(stream& in, int tag_type, movie_definition& movie, sprite_definition&)
{
    const int id = in.read_u16();
    smart_ptr<button_character_def> button = new button_character_def(id);
    if (in.failed() || !button->read(in, tag_type, movie))
        return false;
    movie.add_character(id, button);
    return true;
}

bool frame_label_loader(stream& in, int, movie_definition&, sprite_definition& timeline)
{
    const tu_string label = in.read_string();
    if (in.failed())
        return false;
    timeline.add_frame_label(label);
    return true; // an anchor flag byte may follow; it is not used
}

bool background_loader(stream& in, int, movie_definition& movie, sprite_definition&)
{
    const rgba c = read_rgb(in);
    if (in.failed())
        return false;
    movie.set_background_color(c);
    return true;
}

bool edit_text_loader(stream& in, int, movie_definition& movie, sprite_definition&)
{
    const int id = in.read_u16();
    smart_ptr<edit_text_character_def> text = new edit_text_character_def(id);
    if (!text->read(in, &movie))
        return false;
    movie.add_character(id, text);
    return true;
}

bool font_loader(stream& in, int tag_type, movie_definition& movie, sprite_definition&)
{
    const int id = in.read_u16();
    smart_ptr<font> f = new font(id);
    if (!f->read(in, tag_type))
        return false;
    movie.add_character(id, f);
    return true;
}

bool outline_font_loader(stream& in, int, movie_definition& movie, sprite_definition&)
{
    const int id = in.read_u16();
    if (in.failed())
        return false;
    smart_ptr<font> f = new font(id);
    if (f->read_outlines(in))
        movie.add_character(id, f); // a cut font is logged and left undefined
    return true;
}

bool font_info_loader(stream& in, int tag_type, movie_definition& movie, sprite_definition&)
{
    const int id = in.read_u16();
    if (in.failed())
        return false;
    font* f = movie.get_font(id);
    if (!f)
    {
        log_msg("error: font info for font %d, which is not defined\n", id);
        return true;
    }
    f->read_info(in, tag_type); // a cut info is logged and leaves the font as it was
    return true;
}

// A static text that cannot be read is logged and left undefined; the movie
// goes on.
bool text_loader(stream& in, int tag_type, movie_definition& movie, sprite_definition&)
{
    const int id = in.read_u16();
    if (in.failed())
        return false;
    smart_ptr<text_character_def> text = new text_character_def(id);
    if (text->read(in, tag_type, movie))
        movie.add_character(id, text);
    return true;
}

bool align_zones_loader(stream& in, int, movie_definition& movie, sprite_definition&)
{
    const int id = in.read_u16();
    if (in.failed())
        return false;
    font* f = movie.get_font(id);
    if (!f)
    {
        log_msg("error: align zones for font %d, which is not defined\n", id);
        return true;
    }
    return f->read_align_zones(in);
}

bool lossless_loader(stream& in, int tag_type, movie_definition& movie, sprite_definition&)
{
    const int id = in.read_u16();
    smart_ptr<bitmap_character_def> bitmap = new bitmap_character_def(id, tag_type);
    if (!bitmap->read_lossless(in, tag_type))
        return false;
    movie.add_character(id, bitmap);
    return true;
}

// A JPEG (or PNG) that does not decode leaves an empty bitmap: its id stays
// usable.
bool jpeg_loader(stream& in, int tag_type, movie_definition& movie, sprite_definition&)
{
    const int id = in.read_u16();
    if (in.failed())
        return false;
    smart_ptr<bitmap_character_def> bitmap = new bitmap_character_def(id, tag_type);
    if (!bitmap->read_jpeg(in, tag_type, movie.get_jpeg_tables()))
        return false;
    movie.add_character(id, bitmap);
    return true;
}
} // namespace

bool native_image_loader(stream& in, int tag_type, movie_definition& movie, sprite_definition&)
{
    const int id = in.read_u16();
    smart_ptr<bitmap_character_def> bitmap = new bitmap_character_def(id, tag_type);
    if (in.failed() || !bitmap->read_native(in))
        return false;
    movie.add_character(id, bitmap);
    return true;
}

void register_tag_loader(int tag_type, loader_function loader)
{
    if (loader)
        registry()[tag_type] = loader;
    else
        registry().erase(tag_type);
}

loader_function get_tag_loader(int tag_type)
{
    const auto it = registry().find(tag_type);
    return it == registry().end() ? nullptr : it->second;
}

void clear_tag_loaders()
{
    registry().clear();
    s_standard_registered = false;
}

void register_standard_tag_loaders()
{
    if (s_standard_registered)
        return;
    s_standard_registered = true;
    const std::pair<int, loader_function> standard[] = {
        {TAG_DEFINE_SHAPE, shape_loader},
        {TAG_DEFINE_SHAPE2, shape_loader},
        {TAG_DEFINE_SHAPE3, shape_loader},
        {TAG_DEFINE_SHAPE4, shape_loader},
        {TAG_DEFINE_SPRITE, sprite_loader},
        {TAG_DEFINE_MORPH_SHAPE, morph_loader},
        {TAG_DEFINE_MORPH_SHAPE2, morph_loader},
        {TAG_PLACE_OBJECT, place_object_loader},
        {TAG_PLACE_OBJECT2, place_object_loader},
        {TAG_PLACE_OBJECT3, place_object_loader},
        {TAG_REMOVE_OBJECT, remove_object_loader},
        {TAG_REMOVE_OBJECT2, remove_object_loader},
        {TAG_FRAME_LABEL, frame_label_loader},
        {TAG_DO_ACTION, do_action_loader},
        {TAG_DO_INIT_ACTION, do_init_action_loader},
        {TAG_EXPORT_ASSETS, export_assets_loader},
        {TAG_DEFINE_BUTTON, button_loader},
        {TAG_DEFINE_BUTTON2, button_loader},
        {TAG_DEFINE_BUTTON_CXFORM, button_cxform_loader},
        {TAG_DEFINE_SCALING_GRID, scaling_grid_loader},
        {TAG_JPEG_TABLES, jpeg_tables_loader},
        {TAG_SET_BACKGROUND_COLOR, background_loader},
        {TAG_DEFINE_EDIT_TEXT, edit_text_loader},
        {TAG_DEFINE_FONT, outline_font_loader},
        {TAG_DEFINE_FONT_INFO, font_info_loader},
        {TAG_DEFINE_FONT_INFO2, font_info_loader},
        {TAG_DEFINE_TEXT, text_loader},
        {TAG_DEFINE_TEXT2, text_loader},
        {TAG_DEFINE_FONT2, font_loader},
        {TAG_DEFINE_FONT3, font_loader},
        {TAG_DEFINE_FONT_ALIGN_ZONES, align_zones_loader},
        {TAG_DEFINE_BITS_LOSSLESS, lossless_loader},
        {TAG_DEFINE_BITS_LOSSLESS2, lossless_loader},
        {TAG_DEFINE_BITS, jpeg_loader},
        {TAG_DEFINE_BITS_JPEG2, jpeg_loader},
        {TAG_DEFINE_BITS_JPEG3, jpeg_loader},
        {TAG_DEFINE_BITS_JPEG4, jpeg_loader},
        {TAG_NATIVE_IMAGE, native_image_loader},
    };
    for (const auto& entry : standard)
        registry().emplace(entry.first, entry.second); // a loader registered before stays
}

bool is_control_tag(int tag_type)
{
    switch (tag_type)
    {
    case TAG_SHOW_FRAME:
    case TAG_PLACE_OBJECT:
    case TAG_REMOVE_OBJECT:
    case TAG_DO_ACTION:
    case TAG_PLACE_OBJECT2:
    case TAG_REMOVE_OBJECT2:
    case TAG_FRAME_LABEL:
    case TAG_PLACE_OBJECT3:
        return true;
    default:
        return false;
    }
}

} // namespace gameswf
