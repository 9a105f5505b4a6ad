// A font of a movie (DefineFont with its DefineFontInfo, DefineFont2 and
// DefineFont3): name, style flags, glyph
// outlines with their code table, the layout (advances, bounds, kerning) and
// the align zones of DefineFontAlignZones.
#pragma once

#include "gameswf/array.h"
#include "gameswf/character_def.h"
#include "gameswf/gameswf.h"
#include "gameswf/shape_character_def.h"
#include "gameswf/smart_ptr.h"
#include "gameswf/tu_string.h"

#include <cstdint>
#include <map>

namespace gameswf
{

class player_context;
class stream;
struct device_glyph;

struct align_zone
{
    float m_position = 0.f, m_range = 0.f; // glyph units
};

struct glyph_align_zones
{
    align_zone m_x, m_y;
    uint8_t m_mask = 0; // bit 0 x zone used, bit 1 y zone used
};

class font : public character_def
{
public:
    explicit font(int id) : character_def(id) {}
    kind get_kind() const override { return FONT; }

    // DefineFont2 (tag 48) or DefineFont3 (tag 75) after the id. False when the
    // stream failed before the glyph tables; a broken table after that (glyph
    // offsets out of order, a code table, layout or kerning table past the
    // tag) is logged and drops or clamps only that table.
    bool read(stream& in, int tag_type);
    // DefineFont (tag 10) after the id: the glyph outlines alone. False when
    // the offset table or an outline is cut (logged; nothing read past the tag).
    bool read_outlines(stream& in);
    // DefineFontInfo (13) or DefineFontInfo2 (62) after the font id: name,
    // style flags and the code of each glyph. False, with a log line and the
    // font unchanged, when the tag is cut.
    bool read_info(stream& in, int tag_type);
    // DefineFontAlignZones after the font id; one zone record per glyph.
    bool read_align_zones(stream& in);

    const tu_string& get_name() const { return m_name; }
    bool is_bold() const { return m_bold; }
    bool is_italic() const { return m_italic; }
    bool is_small_text() const { return m_small_text; }
    bool is_shift_jis() const { return m_shift_jis; }
    bool is_ansi() const { return m_ansi; }
    bool has_wide_codes() const { return m_wide_codes; }
    int get_language() const { return m_language; }
    // Glyph units per em: 20480 for DefineFont3, else 1024.
    float get_em_units() const { return 1024.f * static_cast<float>(get_scale()); }
    // 20 for DefineFont3 (its coordinates are 20 times finer), else 1.
    int get_scale() const { return m_font3 ? 20 : 1; }

    int get_glyph_count() const { return static_cast<int>(m_glyphs.size()); }
    // The glyph index of a character code, -1 when the font has none.
    int get_glyph_index(uint16_t code) const;
    uint16_t get_code(int index) const;
    shape_character_def* get_glyph(int index) const; // null outside the glyphs
    bool has_layout() const { return m_has_layout; }
    float get_ascent() const { return m_ascent; }
    float get_descent() const { return m_descent; }
    float get_leading() const { return m_leading; }
    float get_advance(int index) const; // glyph units; 0 without layout
    float get_kerning_adjustment(uint16_t left, uint16_t right) const;
    bool has_align_zones() const { return m_has_align_zones; }
    int get_csm_table_hint() const { return m_csm_table_hint; }
    const array<glyph_align_zones>& get_align_zones() const { return m_align_zones; }

    // Device fonts of a player context under this font's name and style
    // (font_lookup.cpp): the glyph of a character at a pixel size (a ".fnt"
    // font first, then TrueType, then this font's own outline; false when none
    // has it), the units per em (1024 bitmap font, the face's for TrueType,
    // else 1) and the height in those units.
    bool get_glyph(player_context* context, uint32_t code, int size, device_glyph* out) const;
    float get_units_per_em(player_context* context) const;
    float get_height(player_context* context) const;

private:
    void read_layout(stream& in, size_t count, bool wide);

    tu_string m_name;
    bool m_font3 = false;
    bool m_bold = false, m_italic = false, m_small_text = false, m_shift_jis = false, m_ansi = false;
    bool m_wide_codes = false, m_wide_offsets = false;
    int m_language = 0;
    array<smart_ptr<shape_character_def>> m_glyphs;
    array<uint16_t> m_codes;                 // glyph index to character code
    std::map<uint16_t, int> m_code_to_glyph; // first glyph of each code
    bool m_has_layout = false;
    float m_ascent = 0.f, m_descent = 0.f, m_leading = 0.f; // glyph units
    array<float> m_advances;
    array<rect> m_bounds;
    std::map<uint32_t, float> m_kerning; // left << 16 | right to adjustment
    bool m_has_align_zones = false;
    int m_csm_table_hint = 0; // 0 thin, 1 medium, 2 thick
    array<glyph_align_zones> m_align_zones;
};

} // namespace gameswf
