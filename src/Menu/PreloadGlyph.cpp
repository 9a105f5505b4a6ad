#include "Menu/PreloadGlyph.h"

#include "Menu/MenuFX.h"
#include "gameswf/edit_text_character.h"
#include "gameswf/effect.h"
#include "gameswf/font.h"

#include <cmath>

int PreloadGlyph(const char* text, gameswf::character* clip, MenuFX* movie, float scale)
{
    gameswf::edit_text_character* field = clip ? clip->to_edit_text() : nullptr;
    if (!field || !movie)
        return 0;
    const gameswf::edit_text_character_def& def = field->get_text_definition();
    const gameswf::font* font = def.get_font();
    if (!font)
        return 0;
    const char* chars = text ? text : field->get_text().c_str();
    const float pixels = def.get_text_height() / static_cast<float>(RenderFX::kTwipsPerPixel) * scale;
    const int size = std::isfinite(pixels) && pixels >= 1.f ? static_cast<int>(std::lround(pixels)) : 1;
    const char* name = font->get_name().c_str();
    int prepared = 0;
    for (const gameswf::filter& f : field->get_effect().m_filters)
        prepared += movie->PreloadGlyphs(chars, name, size, font->is_bold(), font->is_italic(), &f);
    prepared += movie->PreloadGlyphs(chars, name, size, font->is_bold(), font->is_italic(), nullptr);
    return prepared;
}

int CacheCurrentChText(const char* path, MenuFX* movie)
{
    return movie ? PreloadGlyph(nullptr, movie->Find(path), movie, 1.f) : 0;
}
