/*
 * Keeps the current render back end and the texture loader in two file-wide pointers, and supplies
 * the fallback bitmaps. The functions in the render namespace forward to the back end when one is
 * set, whose base versions answer a plain bitmap_info for what it does not override. Without a
 * back end they create the same placeholder themselves, so callers need no check, except for
 * render targets.
 */
#include "gameswf/render_handler.h"

#include "gameswf/bitmap_info.h"

namespace gameswf
{

namespace
{
// The create functions call through this pointer, so a handler must be replaced or set to null
// here before it is destroyed.
render_handler* s_render_handler = nullptr;
texture_loader_callback s_texture_loader = nullptr;
} // namespace

bitmap_info* render_handler::create_bitmap_info_empty()
{
    return new bitmap_info;
}

bitmap_info* render_handler::create_bitmap_info_alpha(int, int, const uint8_t*)
{
    return new bitmap_info;
}

bitmap_info* render_handler::create_bitmap_info_rgb(const image&)
{
    return new bitmap_info;
}

bitmap_info* render_handler::create_bitmap_info_rgba(const image&)
{
    return new bitmap_info;
}

bitmap_info* render_handler::create_bitmap_info_texture(void*)
{
    return new bitmap_info;
}

bitmap_info* render_handler::create_bitmap_info_native(int, int, array<uint8_t>&)
{
    // The placeholder takes nothing from the array; its bytes stay with the caller.
    return new bitmap_info;
}

bitmap_info* render_handler::create_bitmap_info_target(int, int)
{
    return nullptr;
}

void set_render_handler(render_handler* handler)
{
    s_render_handler = handler;
}

render_handler* get_render_handler()
{
    return s_render_handler;
}

void register_texture_loader_callback(texture_loader_callback callback)
{
    s_texture_loader = callback;
}

texture_loader_callback get_texture_loader_callback()
{
    return s_texture_loader;
}

namespace render
{

bitmap_info* create_bitmap_info_empty()
{
    return s_render_handler ? s_render_handler->create_bitmap_info_empty() : new bitmap_info;
}

bitmap_info* create_bitmap_info_alpha(int w, int h, const uint8_t* data)
{
    return s_render_handler ? s_render_handler->create_bitmap_info_alpha(w, h, data) : new bitmap_info;
}

bitmap_info* create_bitmap_info_rgb(const image& im)
{
    return s_render_handler ? s_render_handler->create_bitmap_info_rgb(im) : new bitmap_info;
}

bitmap_info* create_bitmap_info_rgba(const image& im)
{
    return s_render_handler ? s_render_handler->create_bitmap_info_rgba(im) : new bitmap_info;
}

bitmap_info* create_bitmap_info_native(int w, int h, array<uint8_t>& data)
{
    return s_render_handler ? s_render_handler->create_bitmap_info_native(w, h, data) : new bitmap_info;
}

bitmap_info* create_bitmap_info_texture(void* texture)
{
    return s_render_handler ? s_render_handler->create_bitmap_info_texture(texture) : new bitmap_info;
}

bitmap_info* create_bitmap_info_target(int w, int h)
{
    // Null instead of a placeholder tells the caller that there is nothing to render into.
    return s_render_handler ? s_render_handler->create_bitmap_info_target(w, h) : nullptr;
}

} // namespace render

} // namespace gameswf
