#include "game/LoadingFX.h"

namespace
{
constexpr int kLoadingCacheSize = 256; // px, every glyph cache of a loading screen
} // namespace

RenderFX::InitializationParameters LoadingFX::LoadingContextParameters()
{
    RenderFX::InitializationParameters p;
    p.videoDriver = nullptr;
    p.textureLoader = nullptr;
    p.glyphCacheWidth = kLoadingCacheSize;
    p.glyphCacheHeight = kLoadingCacheSize;
    p.bitmapGlyphCacheWidth = kLoadingCacheSize;
    p.bitmapGlyphCacheHeight = kLoadingCacheSize;
    p.keepFontFilesInMemory = true;
    return p;
}

LoadingFX::LoadingFX()
{
    SetEventListener(this);
}

LoadingFX::~LoadingFX()
{
    LoadingFX::Unload();
}

void LoadingFX::Load(const char* path, gameswf::player_context* context)
{
    (void)context;
    LoadingFX::Unload();
    RenderFX::InitializationParameters p = LoadingContextParameters();
    // RenderFX::Load unloads first (through this class's Unload), so the new
    // context is kept only once the movie is in it.
    gameswf::player_context* own = RenderFX::CreateContext(p);
    RenderFX::Load(path, own);
    m_pOwnContext = own;
}

void LoadingFX::Unload()
{
    RenderFX::Unload();
    RenderFX::DestroyContext(m_pOwnContext);
    m_pOwnContext = nullptr;
}
