// The OpenGL ES back end's image: one GL texture made from a kept RGB, RGBA
// or alpha image (RGB and RGBA at power-of-two sizes) or from the PVR texture
// of a movie's image tag 200. Every bitmap that made a texture is listed in
// texArray, so that its texture can be dropped and made again when the GL
// context is lost (gameswf_unload_images, gameswf_refresh_images).
// Renderer thread only.
#pragma once

#include "gameswf/array.h"
#include "gameswf/bitmap_info.h"
#include "gameswf/image.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class bitmap_info_ogl : public gameswf::bitmap_info
{
public:
    bitmap_info_ogl(); // nothing: draws untextured
    // A copy of a w x h 8-bit alpha image (all 0 when data is null).
    bitmap_info_ogl(int w, int h, const uint8_t* alpha);
    // A copy of an RGB or RGBA image (other kinds keep no image).
    explicit bitmap_info_ogl(const gameswf::image& im);
    // Takes over the native payload of tag 200 ("BTEX" wrapper); data is left empty.
    bitmap_info_ogl(int w, int h, gameswf::array<uint8_t>& data);
    ~bitmap_info_ogl() override; // release

    // Binds the texture (texturing on), making it first from the image or the
    // native payload; a payload that fails its checks leaves no texture.
    void layout() override;
    // release.
    void unlayout() override;
    void activate() override;
    void set_writable(bool writable) override { m_writable = writable; }
    uint8_t* lock() override;
    // Uploads the whole image again (RGBA or alpha images only).
    void unlock() override;
    // Deletes the texture, keeps the image and the payload.
    void Unbind() override;
    bool isKindOf(int kind) const override { return kind == KIND_OGL; }
    int get_width() const override { return m_width; }
    int get_height() const override { return m_height; }

    // Deletes the texture, the image and the payload; leaves texArray.
    void release();
    // Wrap of the bound texture (repeating bitmap fills), set only on a change.
    void set_wrap(bool repeat);

    unsigned get_texture() const { return m_texture; }
    const gameswf::image* get_image() const override { return m_image.get(); }
    int get_texture_width() const { return m_texture_width; } // the GL texture's size
    int get_texture_height() const { return m_texture_height; }
    bool is_writable() const { return m_writable; }

    // The side of the GL texture for an image side: the smallest power of two
    // at least as large, halved when the side is below 0.6 of it.
    static int power_of_two_size(int side);

private:
    void upload_image();
    bool load_native();

    unsigned m_texture = 0;                  // GL name, 0 until laid out
    std::unique_ptr<gameswf::image> m_image; // source pixels, null when none
    gameswf::array<uint8_t> m_native;        // tag-200 payload, empty when none
    int m_width = 0, m_height = 0;           // of the image, or of the PVR texture once loaded
    int m_texture_width = 0, m_texture_height = 0;
    int m_wrap = 0; // GL wrap mode set on the texture, 0 unknown
    bool m_writable = false;
};

// The bitmaps whose textures a lost context takes along (process-wide, not
// locked): filled by layout, left by release.
gameswf::array<bitmap_info_ogl*>& texArray();
