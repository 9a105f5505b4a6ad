#include "Menu/bitmap_info_ogl.h"

#include "Lib3D/Lib3D.h"
#include "gameswf/gameswf.h"
#include "gameswf/pvr_texture.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cstring>

namespace
{
constexpr size_t kBtexHeaderSize = 8; // "BTEX" "pvr\0"
constexpr float kShrinkBelow = 0.6f;  // of the next power of two
constexpr uint32_t kPvrArgb1555 = 0x01;

struct pvr_upload
{
    GLenum format, type;
};

// GL format and type of an accepted PVR pixel type.
bool upload_format(uint32_t pixel_type, pvr_upload* out)
{
    switch (pixel_type)
    {
    case 0x01: // ARGB 1555, converted to RGBA 5551 on the way
    case 0x11:
        *out = {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
        return true;
    case 0x10:
        *out = {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
        return true;
    case 0x12:
        *out = {GL_RGBA, GL_UNSIGNED_BYTE};
        return true;
    case 0x13:
        *out = {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
        return true;
    case 0x15:
        *out = {GL_RGB, GL_UNSIGNED_BYTE};
        return true;
    case 0x16:
        *out = {GL_LUMINANCE, GL_UNSIGNED_BYTE};
        return true;
    case 0x17:
        *out = {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
        return true;
    default:
        return false;
    }
}

void clear_gl_errors()
{
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
}

// Keeps GL_UNPACK_ALIGNMENT at 1 while it lives.
class unpack_alignment_1
{
public:
    unpack_alignment_1()
    {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &m_saved);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~unpack_alignment_1() { glPixelStorei(GL_UNPACK_ALIGNMENT, m_saved); }

private:
    GLint m_saved = 4;
};

void set_texture_parameters()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}
} // namespace

gameswf::array<bitmap_info_ogl*>& texArray()
{
    static gameswf::array<bitmap_info_ogl*> list;
    return list;
}

bitmap_info_ogl::bitmap_info_ogl() = default;

bitmap_info_ogl::bitmap_info_ogl(int w, int h, const uint8_t* alpha)
{
    if (w <= 0 || h <= 0)
        return;
    m_image = std::make_unique<gameswf::image>(gameswf::image::ALPHA, w, h);
    if (alpha)
        std::memcpy(m_image->m_data.data(), alpha, m_image->m_data.size());
    m_width = w;
    m_height = h;
}

bitmap_info_ogl::bitmap_info_ogl(const gameswf::image& im)
{
    if ((im.m_kind != gameswf::image::RGB && im.m_kind != gameswf::image::RGBA) || im.m_width <= 0 ||
        im.m_height <= 0)
        return;
    m_image = std::make_unique<gameswf::image>(im.m_kind, im.m_width, im.m_height);
    for (int y = 0; y < im.m_height; ++y)
        std::memcpy(m_image->row(y), im.row(y), static_cast<size_t>(m_image->m_pitch));
    m_width = im.m_width;
    m_height = im.m_height;
}

bitmap_info_ogl::bitmap_info_ogl(int w, int h, gameswf::array<uint8_t>& data) : m_width(w), m_height(h)
{
    m_native.swap(data);
    data.clear();
}

bitmap_info_ogl::~bitmap_info_ogl()
{
    release();
}

int bitmap_info_ogl::power_of_two_size(int side)
{
    int p = 1;
    while (p < side)
        p <<= 1;
    if (p > 1 && static_cast<float>(side) < kShrinkBelow * static_cast<float>(p))
        p >>= 1;
    return p;
}

void bitmap_info_ogl::upload_image()
{
    const gameswf::image& im = *m_image;
    unpack_alignment_1 alignment;
    if (im.m_kind == gameswf::image::ALPHA)
    {
        m_texture_width = im.m_width;
        m_texture_height = im.m_height;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, im.m_width, im.m_height, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                     im.m_data.data());
        return;
    }
    const GLenum format = im.m_kind == gameswf::image::RGBA ? GL_RGBA : GL_RGB;
    const int w = power_of_two_size(im.m_width), h = power_of_two_size(im.m_height);
    m_texture_width = w;
    m_texture_height = h;
    if (w == im.m_width && h == im.m_height)
    {
        glTexImage2D(GL_TEXTURE_2D, 0, format, w, h, 0, format, GL_UNSIGNED_BYTE, im.m_data.data());
        return;
    }
    // Nearest neighbour: rows and columns picked at even steps.
    const size_t bpp = static_cast<size_t>(im.m_kind);
    gameswf::array<uint8_t> resampled(static_cast<size_t>(w) * static_cast<size_t>(h) * bpp);
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* in = im.row(static_cast<int>(static_cast<int64_t>(y) * im.m_height / h));
        uint8_t* out = resampled.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * bpp;
        for (int x = 0; x < w; ++x)
            std::memcpy(out + static_cast<size_t>(x) * bpp,
                        in + static_cast<size_t>(static_cast<int64_t>(x) * im.m_width / w) * bpp, bpp);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, format, w, h, 0, format, GL_UNSIGNED_BYTE, resampled.data());
}

bool bitmap_info_ogl::load_native()
{
    gameswf::pvr_texture pvr;
    if (!gameswf::read_native_texture(m_native.data(), m_native.size(), pvr))
        return false;
    pvr_upload gl;
    if (!upload_format(pvr.m_pixel_type, &gl))
        return false;
    clear_gl_errors();
    GLuint name = 0;
    glGenTextures(1, &name);
    if (glGetError() != GL_NO_ERROR || !name)
        return false;
    glBindTexture(GL_TEXTURE_2D, name);
    set_texture_parameters();
    unpack_alignment_1 alignment;
    const uint8_t* level_data = pvr.m_levels;
    const uint8_t* end = pvr.m_levels + pvr.m_data_size;
    uint32_t w = pvr.m_width, h = pvr.m_height;
    gameswf::array<uint16_t> converted;
    bool ok = true;
    for (uint32_t level = 0; ok && level <= pvr.m_mipmap_count; ++level)
    {
        const uint64_t size = pvr.level_size(level);
        if (size > static_cast<uint64_t>(end - level_data))
        {
            ok = false;
            break;
        }
        const void* pixels = level_data;
        if (pvr.m_pixel_type == kPvrArgb1555)
        {
            // A RRRRR GGGGG BBBBB to RRRRR GGGGG BBBBB A.
            converted.resize(static_cast<size_t>(size / 2));
            for (size_t i = 0; i < converted.size(); ++i)
            {
                const uint16_t v = static_cast<uint16_t>(level_data[i * 2] | level_data[i * 2 + 1] << 8);
                converted[i] = static_cast<uint16_t>((v & 0x7FFF) << 1 | v >> 15);
            }
            pixels = converted.data();
        }
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), gl.format, static_cast<GLsizei>(w),
                     static_cast<GLsizei>(h), 0, gl.format, gl.type, pixels);
        if (glGetError() != GL_NO_ERROR)
            ok = false;
        level_data += size;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    if (!ok)
    {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &name);
        m_width = m_height = 0;
        return false;
    }
    m_texture = name;
    m_width = static_cast<int>(pvr.m_width);
    m_height = static_cast<int>(pvr.m_height);
    m_texture_width = m_width;
    m_texture_height = m_height;
    m_wrap = GL_CLAMP_TO_EDGE;
    return true;
}

void bitmap_info_ogl::layout()
{
    if (m_texture)
    {
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glEnable(GL_TEXTURE_2D);
        return;
    }
    bool made = false;
    if (m_image)
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        m_texture = name;
        glBindTexture(GL_TEXTURE_2D, m_texture);
        set_texture_parameters();
        m_wrap = GL_CLAMP_TO_EDGE;
        m_width = m_image->m_width;
        m_height = m_image->m_height;
        upload_image();
        made = true;
    }
    else if (m_native.size() > kBtexHeaderSize && std::memcmp(m_native.data(), "BTEX", 4) == 0 &&
             std::memcmp(m_native.data() + 4, "pvr", 4) == 0)
    {
        // A payload that fails its checks draws untextured; nothing is logged.
        made = load_native();
    }
    if (!made)
        return;
    glEnable(GL_TEXTURE_2D);
    // Native textures are listed too: a lost context takes them along as well.
    gameswf::array<bitmap_info_ogl*>& list = texArray();
    if (std::find(list.begin(), list.end(), this) == list.end())
        list.push_back(this);
}

void bitmap_info_ogl::activate()
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_texture);
}

uint8_t* bitmap_info_ogl::lock()
{
    return m_image ? m_image->m_data.data() : nullptr;
}

void bitmap_info_ogl::unlock()
{
    if (!m_image || m_image->m_kind == gameswf::image::RGB)
        return;
    const bool existed = m_texture != 0;
    layout();
    if (!existed || !m_texture)
        return; // layout uploaded the image just now
    if (m_texture_width != m_image->m_width || m_texture_height != m_image->m_height)
    {
        upload_image();
        return;
    }
    const GLenum format = m_image->m_kind == gameswf::image::RGBA ? GL_RGBA : GL_ALPHA;
    unpack_alignment_1 alignment;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_image->m_width, m_image->m_height, format, GL_UNSIGNED_BYTE,
                    m_image->m_data.data());
}

void bitmap_info_ogl::set_wrap(bool repeat)
{
    const int wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    if (!m_texture || wrap == m_wrap)
        return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    m_wrap = wrap;
}

void bitmap_info_ogl::Unbind()
{
    if (m_texture)
    {
        GLuint name = m_texture;
        glDeleteTextures(1, &name);
    }
    m_texture = 0;
    m_wrap = 0;
}

void bitmap_info_ogl::release()
{
    Unbind();
    m_image.reset();
    m_native.clear();
    gameswf::array<bitmap_info_ogl*>& list = texArray();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void bitmap_info_ogl::unlayout()
{
    release();
}

void gameswf_unload_images()
{
    for (bitmap_info_ogl* b : texArray())
        b->Unbind();
}

int gameswf_refresh_images()
{
    // layout may not add to the list while it is walked: every entry is there.
    const gameswf::array<bitmap_info_ogl*> list = texArray();
    for (bitmap_info_ogl* b : list)
        b->layout();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    if (g_pLib3D)
        g_pLib3D->ForgetTexBindings();
    return 0;
}
