// libFuzzer target of the ".fnt" bitmap fonts: the input is a font file, read
// by the bitmap-font provider whole into memory and from the open file, each
// glyph decoded and copied into the RGBA atlas of the back end (on a headless
// context), its placement asked for and its atlas uploaded.
#include "FuzzGlContext.h"

#include "Menu/render_handler_irrlicht.h"
#include "gameswf/bitmap_font_file.h"
#include "gameswf/bitmap_glyph_texture_cache.h"
#include "gameswf/default_bitmap_glyph_provider.h"
#include "gameswf/font_file_lookup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{
std::string g_path; // the input as a file
render_handler_irrlicht* g_handler = nullptr;

bool Lookup(const char*, bool, bool, char* out, int size)
{
    std::snprintf(out, static_cast<size_t>(size), "%s", g_path.c_str());
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzGlContext();
    g_path = "/tmp/fuzz_bitmap_font_" + std::to_string(getpid()) + ".fnt";
    std::atexit([] { std::remove(g_path.c_str()); });
    g_handler = new render_handler_irrlicht(nullptr);
    gameswf::set_render_handler(g_handler);
    gameswf::register_fontfile_callback(&Lookup);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(g_path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    // The reader alone, over the whole input.
    gameswf::bitmap_font_file font;
    uint32_t first = 0, count = 0;
    if (font.read(data, size))
    {
        first = font.get_first_code();
        count = font.get_glyph_count();
        gameswf::array<uint32_t> pixels;
        for (uint32_t i = 0; i < count && i < 64; ++i)
            font.decode_glyph(first + i, pixels, nullptr, nullptr);
    }
    for (bool in_memory : {true, false})
    {
        gameswf::default_bitmap_glyph_provider provider(64, 64, in_memory);
        gameswf::bitmap_font_entity* entity = provider.get_font_entity("Fuzz", false, false);
        if (!entity)
            continue;
        gameswf::bitmap_glyph_texture_cache* cache = provider.get_texture_cache();
        for (uint32_t i = 0; i < count + 2 && i < 16; ++i)
        {
            gameswf::glyph_placement place;
            float advance = 0.f;
            entity->get_char_image(first + i, 16, &place, &advance);
            gameswf::texture_cache::bounds b;
            cache->get_glyph_region(first + i, entity, 16, &b);
        }
        cache->unlock();
    }
    return 0;
}
