// A loaded SWF movie: its header, the dictionary of its definitions and its
// own timeline. Loading reads the whole file (FWS, or CWS inflated) through
// the tag-loader registry; a corrupt movie is refused as a whole.
#pragma once

#include "gameswf/array.h"
#include "gameswf/bitmap_character_def.h"
#include "gameswf/font.h"
#include "gameswf/gameswf.h"
#include "gameswf/smart_ptr.h"
#include "gameswf/sprite_definition.h"
#include "gameswf/swf_records.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace gameswf
{

class stream;

class movie_definition : public sprite_definition
{
public:
    movie_definition() : sprite_definition(0) {}
    kind get_kind() const override { return MOVIE; }

    // The whole file. False (logged) for a bad signature, a compressed body that
    // does not inflate, or a corrupt tag; the definition is then unusable.
    bool read(const uint8_t* data, size_t size);
    // A one-frame movie of the image's size showing it (an image file loaded
    // into a clip), of the given SWF version.
    void make_image_movie(std::unique_ptr<image> im, int version);
    // Tags of a timeline up to End or the end of the enclosing tag: ShowFrame,
    // then the registered loaders (inside a sprite only the control tags); tags
    // without a loader are skipped by their length. False on a corrupt tag.
    bool read_tags(stream& in, sprite_definition& timeline);

    int get_version() const { return m_version; }
    // Where the movie was read from (loads of its scripts are relative to
    // its folder); empty for a movie made from memory without one.
    const tu_string& get_url() const { return m_url; }
    void set_url(const tu_string& url) { m_url = url; }
    uint32_t get_file_length() const { return m_file_length; }
    const rect& get_frame_size() const { return m_frame_size; } // twips
    float get_frame_rate() const { return m_frame_rate; }       // frames per second
    float get_width_pixels() const { return (m_frame_size.m_x_max - m_frame_size.m_x_min) / 20.f; }
    float get_height_pixels() const { return (m_frame_size.m_y_max - m_frame_size.m_y_min) / 20.f; }
    bool has_background_color() const { return m_has_background; }
    const rgba& get_background_color() const { return m_background; }
    void set_background_color(const rgba& c);

    // A later definition under the same id replaces the earlier one.
    void add_character(int id, const smart_ptr<character_def>& def);
    character_def* get_character_def(int id) const;
    bitmap_character_def* get_bitmap(int id) const;
    font* get_font(int id) const;
    // ExportAssets: the symbol name attachMovie and registerClass use for a
    // definition (a later export of a name wins).
    void add_export(const tu_string& name, int id);
    character_def* get_exported(const tu_string& name) const; // null when none
    const tu_string* get_export_name(int id) const;           // null when not exported
    // Every bitmap, in the order defined (for texture upload and release).
    const array<smart_ptr<bitmap_character_def>>& get_bitmaps() const { return m_bitmaps; }
    int get_character_count() const { return static_cast<int>(m_dictionary.size()); }
    // JPEGTables: the encoding tables the DefineBits images of the movie share.
    void set_jpeg_tables(array<uint8_t> tables) { m_jpeg_tables = std::move(tables); }
    const array<uint8_t>& get_jpeg_tables() const { return m_jpeg_tables; }
    // DefineScalingGrid: the centre rectangle (twips) of a sprite or button
    // drawn in nine slices; null when the id has none.
    void set_scaling_grid(int id, const rect& centre) { m_scaling_grids[id] = centre; }
    const rect* get_scaling_grid(int id) const;

    static constexpr size_t kMaxMovieBytes = 64u << 20; // file or inflated body

private:
    int m_version = 0;
    tu_string m_url;
    uint32_t m_file_length = 0; // as the header gives it
    rect m_frame_size;
    float m_frame_rate = 0.f;
    bool m_has_background = false;
    rgba m_background;
    std::map<int, smart_ptr<character_def>> m_dictionary;
    std::map<tu_string, int> m_exports;      // symbol name to id
    std::map<int, tu_string> m_export_names; // id to its last symbol name
    array<smart_ptr<bitmap_character_def>> m_bitmaps;
    array<uint8_t> m_jpeg_tables;
    std::map<int, rect> m_scaling_grids;
};

// Loads a movie through the file opener; null when it cannot be read or is corrupt.
smart_ptr<movie_definition> create_movie(const char* path);
// Loads a movie from a buffer (copied as needed); null when corrupt.
smart_ptr<movie_definition> create_movie_from_memory(const uint8_t* data, size_t size);

} // namespace gameswf
