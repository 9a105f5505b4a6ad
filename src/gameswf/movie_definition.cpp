/*
 * Turns the bytes of a SWF into a playable definition. create_movie reads a file and hands it to
 * create_movie_from_memory, whose read checks the header, inflates a compressed body, takes the
 * frame size, rate and count, and ends in read_tags. The tag loaders called there get both this
 * movie and the timeline being filled, which differ inside a sprite. Definitions are kept by id,
 * and the export lookups go through that id, so a name is resolved in two steps.
 */
#include "gameswf/movie_definition.h"

#include "gameswf/bitmap_character_def.h"
#include "gameswf/execute_tag.h"
#include "gameswf/stream.h"
#include "gameswf/tag_loaders.h"
#include "gameswf/tu_file.h"
#include "gameswf/vm_context.h"
#include "gameswf/zlib_adapter.h"

#include <cstring>
#include <memory>
#include <strings.h>

namespace gameswf
{

namespace
{
constexpr size_t kFileHeaderSize = 8; // signature, version, file length
constexpr int kTagEnd = 0;
constexpr int kTagShowFrame = 1;
} // namespace

void movie_definition::set_background_color(const rgba& c)
{
    m_background = c;
    m_has_background = true;
}

void movie_definition::add_character(int id, const smart_ptr<character_def>& def)
{
    if (!def)
        return;
    m_dictionary[id] = def;
    // The kind check makes the cast valid. Appending keeps definition order, and the list holds
    // its own reference to each bitmap.
    if (def->get_kind() == BITMAP)
        m_bitmaps.push_back(static_cast<bitmap_character_def*>(def.get_ptr()));
}

character_def* movie_definition::get_character_def(int id) const
{
    // The pointer is borrowed: it stays good only while the dictionary or another smart_ptr holds
    // the definition.
    const auto it = m_dictionary.find(id);
    return it == m_dictionary.end() ? nullptr : it->second.get_ptr();
}

const rect* movie_definition::get_scaling_grid(int id) const
{
    const auto it = m_scaling_grids.find(id);
    return it == m_scaling_grids.end() ? nullptr : &it->second;
}

bitmap_character_def* movie_definition::get_bitmap(int id) const
{
    character_def* def = get_character_def(id);
    return def && def->get_kind() == BITMAP ? static_cast<bitmap_character_def*>(def) : nullptr;
}

font* movie_definition::get_font(int id) const
{
    character_def* def = get_character_def(id);
    return def && def->get_kind() == FONT ? static_cast<font*>(def) : nullptr;
}

void movie_definition::add_export(const tu_string& name, int id)
{
    // An id exported as "a" and then as "b" is found under both names, while get_export_name gives
    // "b".
    m_exports[name] = id;
    m_export_names[id] = name;
}

character_def* movie_definition::get_exported(const tu_string& name) const
{
    auto it = m_exports.find(name);
    // An exact match wins; only without one are the names scanned ignoring case, and the first
    // match in map order is taken. A name whose id has no definition still ends in null.
    if (it == m_exports.end() && !names_case_sensitive())
        for (auto i = m_exports.begin(); i != m_exports.end(); ++i)
            if (strcasecmp(i->first.c_str(), name.c_str()) == 0)
            {
                it = i;
                break;
            }
    return it == m_exports.end() ? nullptr : get_character_def(it->second);
}

const tu_string* movie_definition::get_export_name(int id) const
{
    auto it = m_export_names.find(id);
    return it == m_export_names.end() ? nullptr : &it->second;
}

bool movie_definition::read_tags(stream& in, sprite_definition& timeline)
{
    // The movie is its own main timeline, so comparing addresses tells that timeline from a nested
    // sprite's.
    const bool inside_sprite = &timeline != this;
    while (in.get_remaining() > 0)
    {
        const int code = in.open_tag();
        if (code < 0)
            return false;
        if (get_verbose_parse())
            log_msg("parse: tag %d in frame %d of character %d\n", code, timeline.get_loading_frame(),
                    timeline.get_id());
        if (code == kTagEnd)
        {
            in.close_tag();
            break;
        }
        if (code == kTagShowFrame)
        {
            timeline.show_frame();
        }
        else if (!inside_sprite || is_control_tag(code))
        {
            // Tags that are not loaded, whether for want of a loader or as definitions inside a
            // sprite, fall through to close_tag.
            if (loader_function loader = get_tag_loader(code))
            {
                if (!loader(in, code, *this, timeline) || in.failed())
                {
                    log_msg("error: tag %d in frame %d of character %d is corrupt\n", code,
                            timeline.get_loading_frame(), timeline.get_id());
                    // A sprite's tags can be read from within a loader of an outer read_tags;
                    // marking the stream makes the outer call's in.failed() check stop as well.
                    in.set_failed();
                    return false;
                }
            }
        }
        in.close_tag();
    }
    return !in.failed();
}

bool movie_definition::read(const uint8_t* data, size_t size)
{
    if (!data || size < kFileHeaderSize || data[1] != 'W' || data[2] != 'S' ||
        (data[0] != 'F' && data[0] != 'C'))
    {
        log_msg("error: not a SWF movie\n");
        return false;
    }
    m_version = data[3];
    // Little-endian: the bytes 10 27 00 00 (hex) give 10000. The casts keep the top byte's shift
    // out of signed arithmetic.
    m_file_length = static_cast<uint32_t>(data[4]) | static_cast<uint32_t>(data[5]) << 8 |
                    static_cast<uint32_t>(data[6]) << 16 | static_cast<uint32_t>(data[7]) << 24;
    // The header's length covers the whole movie: a shorter file is cut, bytes
    // after it are not part of the movie.
    const uint8_t* body = data + kFileHeaderSize;
    size_t body_size = size - kFileHeaderSize;
    // A length of 108 leaves 100 body bytes. One of 8 or less gives 0 instead of wrapping around
    // to a huge size.
    const size_t expected = m_file_length > kFileHeaderSize ? m_file_length - kFileHeaderSize : 0;
    // Declared outside the branch because body points into it until read_tags has returned.
    array<uint8_t> inflated;
    // Checked before inflating, since the claimed size is also the bound given to the inflater.
    if (expected > kMaxMovieBytes)
    {
        log_msg("error: the movie claims %u bytes\n", m_file_length);
        return false;
    }
    if (data[0] == 'C')
    {
        if (!zlib_adapter::inflate_bounded(body, body_size, expected, inflated) || inflated.size() < expected)
        {
            log_msg("error: the compressed movie does not inflate to %u bytes\n", m_file_length);
            return false;
        }
        body = inflated.data();
        body_size = inflated.size();
    }
    else if (body_size < expected)
    {
        log_msg("error: the movie is cut: %zu of %u bytes\n", size, m_file_length);
        return false;
    }
    // With a length of 108, an uncompressed file of 120 bytes has 112 after the header, of which
    // the last 12 are left out.
    body_size = expected;

    // Has to precede read_tags, which looks its loaders up in the registry.
    register_standard_tag_loaders();
    stream in(body, body_size);
    m_frame_size = read_rect(in);
    // The rate is 8.8 fixed point: 0x1E00 is 7680, and 7680 / 256 gives 30 frames per second.
    m_frame_rate = static_cast<float>(in.read_u16()) / 256.f;
    set_frame_count(in.read_u16());
    if (in.failed())
    {
        log_msg("error: the movie header is cut\n");
        return false;
    }
    return read_tags(in, *this);
}

void movie_definition::make_image_movie(std::unique_ptr<image> im, int version)
{
    constexpr int kImageId = 1;
    m_version = version;
    m_frame_rate = 12.f;
    // Twenty twips to a pixel: a 64 x 32 image gives a frame of 1280 x 640. The size must be taken
    // here, before the image is moved into its definition.
    m_frame_size = {0.f, im ? im->m_width * 20.f : 0.f, 0.f, im ? im->m_height * 20.f : 0.f};
    set_frame_count(1);
    add_character(kImageId, new bitmap_character_def(kImageId, std::move(im)));
    smart_ptr<place_object_tag> place = new place_object_tag;
    place->m_character_id = kImageId;
    place->m_depth = 1;
    // The place tag goes in before show_frame, just as the tags of a frame precede its ShowFrame
    // in a file.
    add_execute_tag(place);
    show_frame();
}

smart_ptr<movie_definition> create_movie_from_memory(const uint8_t* data, size_t size)
{
    smart_ptr<movie_definition> movie = new movie_definition;
    if (!movie->read(data, size))
        return nullptr;
    return movie;
}

smart_ptr<movie_definition> create_movie(const char* path)
{
    std::unique_ptr<tu_file> file(open_file(path));
    array<uint8_t> bytes;
    if (!file || !file->is_open() || !file->read_all(bytes, movie_definition::kMaxMovieBytes))
    {
        log_msg("error: can't open movie '%s'\n", path ? path : "");
        return nullptr;
    }
    // A movie from memory has no URL, so it is set below once loading has succeeded.
    smart_ptr<movie_definition> movie = create_movie_from_memory(bytes.data(), bytes.size());
    if (!movie)
        log_msg("error: movie '%s' is corrupt\n", path);
    else
        movie->set_url(path);
    return movie;
}

} // namespace gameswf
