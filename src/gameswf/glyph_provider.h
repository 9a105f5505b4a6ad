// The TrueType glyph provider of a player context: faces opened with FreeType
// from the font files the host names (key: font name, "B" when bold, "I" when
// italic), glyph metrics per code and pixel size, and the alpha atlas the
// glyph images are rendered into. A FreeType that cannot start leaves the
// provider without faces: every glyph is then missing.
#pragma once

#include "gameswf/array.h"
#include "gameswf/glyph_record.h"
#include "gameswf/ref_counted.h"
#include "gameswf/smart_ptr.h"
#include "gameswf/swf_allocator.h"
#include "gameswf/tu_string.h"

#include <cstdint>
#include <map>
#include <memory>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace gameswf
{

class glyph_texture_cache;
class shape_character_def;

// One opened face, shared by every key that resolves to its file.
class face_entity : public ref_counted
{
public:
    face_entity(const tu_string& file_name, FT_FaceRec_* face, array<uint8_t>&& data);
    ~face_entity() override;

    const tu_string& get_file_name() const { return m_file_name; }
    FT_FaceRec_* get_face() const { return m_face; }
    // Cached glyph of code at a size, null when not yet made.
    glyph_record* find_glyph(uint32_t code, int size);
    glyph_record& add_glyph(uint32_t code, int size);

private:
    tu_string m_file_name;
    array<uint8_t> m_data; // the whole file when kept in memory (FreeType reads it)
    FT_FaceRec_* m_face;   // owned
    std::map<uint64_t, glyph_record> m_glyphs;
};

class glyph_provider : public swf_allocated
{
public:
    // A cache of width x height pixels (none when either is 0).
    glyph_provider(int cache_width, int cache_height, bool keep_font_files_in_memory);
    ~glyph_provider();
    glyph_provider(const glyph_provider&) = delete;
    glyph_provider& operator=(const glyph_provider&) = delete;

    // The bitmap to draw the glyph from (the atlas texture, or the glyph's own
    // image without an atlas), its placement and advance (1/1024 em), and the
    // face. Null when the font or the glyph is missing.
    bitmap_info* get_char_image(uint32_t code, const tu_string& name, bool bold, bool italic, int size,
                                glyph_placement* placement, float* advance, face_entity** face = nullptr);
    // The face of a name and style, opened on the first request. A name whose
    // file is missing, cannot be opened or is a ".fnt" bitmap font is logged
    // once and answered null from then on.
    face_entity* get_face_entity(const tu_string& name, bool bold, bool italic);
    // Vector outlines are not provided.
    shape_character_def* get_char_def(uint32_t, const tu_string&, bool, bool) { return nullptr; }

    // Ascent and descent of a face at a pixel size, pixels.
    static void get_line_metrics(face_entity* face, float* ascent, float* descent, float* units_per_em);

    glyph_texture_cache* get_texture_cache() const { return m_cache.get(); }
    bool is_started() const { return m_library != nullptr; }
    // Forgets every face (and every missing name); resets the atlas.
    void clear_faces();

private:
    FT_LibraryRec_* m_library = nullptr; // null when FreeType could not start
    bool m_keep_in_memory;
    std::map<tu_string, smart_ptr<face_entity>> m_faces; // null entity: missing
    std::unique_ptr<glyph_texture_cache> m_cache;
};

} // namespace gameswf
