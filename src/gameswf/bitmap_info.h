// An image the render back end can draw: the player holds one per bitmap of a
// movie and per glyph texture; the back end derives its texture objects from
// it. This base is also the placeholder the player uses while no back end
// exists: it draws nothing, answers sizes 0 and has no pixels.
#pragma once

#include "gameswf/ref_counted.h"

#include <cstdint>

namespace gameswf
{

struct image;

class bitmap_info : public ref_counted
{
public:
    // Kinds answered by isKindOf.
    enum kind_id
    {
        KIND_OGL = 6, // bitmap_info_ogl of the OpenGL ES back end
    };

    // Makes the texture current (creating it from the kept pixels when needed).
    virtual void layout() {}
    // Releases the texture and every kept pixel.
    virtual void unlayout() {}
    // Enables texturing and binds the texture as it is.
    virtual void activate() {}
    // Marks the pixels as changing after creation (glyph atlases).
    virtual void set_writable(bool writable) { (void)writable; }
    // The kept pixels for writing (rows of the image's pitch), or null when the
    // bitmap keeps none; unlock uploads them again.
    virtual uint8_t* lock() { return nullptr; }
    virtual void unlock() {}
    // The kept pixels for reading (drawing by software into a BitmapData),
    // or null when the bitmap keeps none.
    virtual const image* get_image() const { return nullptr; }
    // Drops the texture and keeps the pixels (a lost context).
    virtual void Unbind() {}
    virtual bool isKindOf(int kind) const
    {
        (void)kind;
        return false;
    }
    virtual void set_texture(unsigned texture) { (void)texture; }
    virtual int get_width() const { return 0; } // pixels
    virtual int get_height() const { return 0; }
    virtual void set_min_filter(int filter) { (void)filter; } // GL filter value
    virtual void set_mag_filter(int filter) { (void)filter; }
};

} // namespace gameswf
