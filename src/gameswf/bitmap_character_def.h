// A bitmap of a movie: a decoded lossless or JPEG (or PNG, GIF) image, the native
// payload of the game's image tag 200, or nothing (undecodable data).
#pragma once

#include "gameswf/array.h"
#include "gameswf/bitmap_info.h"
#include "gameswf/character_def.h"
#include "gameswf/image.h"
#include "gameswf/smart_ptr.h"

#include <cstdint>
#include <memory>

namespace gameswf
{

class stream;

class bitmap_character_def : public character_def
{
public:
    bitmap_character_def(int id, int source_tag) : character_def(id), m_source_tag(source_tag) {}
    // A bitmap character made by the game around a back-end bitmap (no id, no
    // tag): its size is the bitmap's.
    explicit bitmap_character_def(bitmap_info* info);
    kind get_kind() const override { return BITMAP; }

    // DefineBitsLossless (tag 20) or DefineBitsLossless2 (tag 36) after the id.
    // False only when the stream failed; undecodable pixels leave no image.
    bool read_lossless(stream& in, int tag_type);
    // DefineBits (tag 6, with the movie's JPEGTables), DefineBitsJPEG2 (21),
    // DefineBitsJPEG3 (35, with an alpha plane) or DefineBitsJPEG4 (90) after
    // the id; JPEG2 to 4 may hold a PNG or a GIF instead (its own transparency,
    // no alpha plane). False only when the stream
    // failed; data that does not decode is logged and leaves no image.
    bool read_jpeg(stream& in, int tag_type, const array<uint8_t>& tables);
    // A bitmap of a decoded image (loaded image files).
    bitmap_character_def(int id, std::unique_ptr<image> im);
    // Tag 200 after the id: width, height, compression flag, length, payload
    // (kept when sound, see native_image). False only when the stream failed.
    bool read_native(stream& in);

    int get_source_tag() const { return m_source_tag; }
    int get_width() const { return m_width; }
    int get_height() const { return m_height; }
    // The decoded pixels and the native payload until a back end took them over
    // (get_bitmap_info); null or empty afterwards.
    const image* get_image() const { return m_image.get(); }
    const array<uint8_t>& get_native_data() const { return m_native_data; }
    // The back end's bitmap of this image, made on the first call while a render
    // handler exists: from the lossless pixels (RGB or RGBA), the native payload,
    // or empty (JPEG and undecodable data). The pixels and the payload then
    // belong to the bitmap and are freed here. Null while no handler exists.
    bitmap_info* get_bitmap_info();

private:
    int m_source_tag;               // SWF tag code that defined it
    int m_width = 0, m_height = 0;  // pixels
    std::unique_ptr<image> m_image; // null without decoded pixels
    array<uint8_t> m_native_data;   // tag 200 payload ("BTEX" wrapper), empty when none
    smart_ptr<bitmap_info> m_bitmap_info;
};

} // namespace gameswf
