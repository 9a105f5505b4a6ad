// The device-font look-up of a movie font (declared in font.h).
#include "gameswf/font.h"

#include "gameswf/bitmap_glyph_provider.h"
#include "gameswf/device_glyph_source.h"
#include "gameswf/glyph_provider.h"
#include "gameswf/player_context.h"

namespace gameswf
{

namespace
{
constexpr float kBitmapFontUnitsPerEm = 1024.f;
} // namespace

bool font::get_glyph(player_context* context, uint32_t code, int size, device_glyph* out) const
{
    return lookup_device_glyph(context, this, m_name, m_bold, m_italic, code, size, out);
}

float font::get_units_per_em(player_context* context) const
{
    if (context)
    {
        if (bitmap_glyph_provider* b = context->get_bitmap_glyph_provider())
            if (b->get_font_entity(m_name, m_bold, m_italic))
                return kBitmapFontUnitsPerEm;
        if (glyph_provider* t = context->get_glyph_provider())
            if (face_entity* face = t->get_face_entity(m_name, m_bold, m_italic))
            {
                float ascent, descent, units;
                glyph_provider::get_line_metrics(face, &ascent, &descent, &units);
                return units;
            }
    }
    return 1.f;
}

float font::get_height(player_context* context) const
{
    if (context)
    {
        if (bitmap_glyph_provider* b = context->get_bitmap_glyph_provider())
            if (bitmap_font_entity* entity = b->get_font_entity(m_name, m_bold, m_italic))
                return entity->get_unit_scale() * 20.f;
        if (glyph_provider* t = context->get_glyph_provider())
            if (face_entity* face = t->get_face_entity(m_name, m_bold, m_italic))
            {
                float ascent, descent, units;
                glyph_provider::get_line_metrics(face, &ascent, &descent, &units);
                return ascent + descent;
            }
    }
    return 0.f;
}

} // namespace gameswf
