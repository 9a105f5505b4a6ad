// libFuzzer target of the back end's texture uploads from the game's image tag
// 200: the input is a native payload ("BTEX" wrapper and a PVR version 2
// texture) laid out by bitmap_info_ogl on a headless context, dropped as after
// a lost context, made again and released.
#include "FuzzGlContext.h"

#include "Menu/bitmap_info_ogl.h"
#include "Menu/render_handler_irrlicht.h"

#include <GLES/gl.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzGlContext();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gameswf::array<uint8_t> payload(data, data + size);
    gameswf::smart_ptr<gameswf::bitmap_info> b = new bitmap_info_ogl(4, 4, payload);
    b->layout();
    b->Unbind();
    gameswf_refresh_images();
    b->layout();
    // Drawn once through the back end: a quad over the whole display.
    render_handler_irrlicht handler(nullptr);
    gameswf::rgba white;
    handler.begin_display(white, 0, 0, 64, 64, 0.f, 1280.f, 0.f, 1280.f);
    handler.draw_bitmap(gameswf::matrix(), b.get_ptr(), {0.f, 1280.f, 0.f, 1280.f}, {0.f, 1.f, 0.f, 1.f}, white);
    handler.end_display();
    b->unlayout();
    while (glGetError() != GL_NO_ERROR)
    {
    }
    return 0;
}
