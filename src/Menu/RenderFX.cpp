#include "Menu/RenderFX.h"

#include "app/AppShell.h"
#include "Menu/render_handler_irrlicht.h"
#include "gameswf/character.h"
#include "gameswf/filter_engine.h"
#include "gameswf/sprite_instance.h"
#include "gameswf/player_context.h"
#include "gameswf/render_handler.h"

gameswf::player_context* RenderFX::s_default_context = nullptr;
gameswf::orientation_mode RenderFX::s_orientation = gameswf::ORIENTATION_NORMAL;
gameswf::render_handler* RenderFX::s_render_handler = nullptr;

namespace
{
// The application's orientation value that maps to the back end's normal mode.
constexpr int kAppOrientationLandscape = 1;
} // namespace

// --- process-wide set-up ---

void RenderFX::Initialize(InitializationParameters& parameters)
{
    if (s_default_context)
        return;
    // The back end first: the contexts' glyph atlases take their textures from it.
    s_render_handler = gameswf::create_render_handler_irrlicht(parameters.videoDriver);
    s_render_handler->open();
    s_render_handler->set_antialiased(true);
    gameswf::set_render_handler(s_render_handler);
    if (parameters.textureLoader)
        gameswf::register_texture_loader_callback(parameters.textureLoader);
    gameswf::register_sprite_can_handle_mouse_event_callback(&CanHandleMouseEvent);
    s_default_context = CreateContext(parameters);
}

void RenderFX::Finalize()
{
    DestroyContext(s_default_context);
    s_default_context = nullptr;
    if (gameswf::get_render_handler() == s_render_handler)
        gameswf::set_render_handler(nullptr);
    delete s_render_handler;
    s_render_handler = nullptr;
    gameswf::register_texture_loader_callback(nullptr);
    gameswf::register_sprite_can_handle_mouse_event_callback(nullptr);
    s_orientation = gameswf::ORIENTATION_NORMAL;
}

gameswf::player_context* RenderFX::CreateContext(InitializationParameters& parameters)
{
    gameswf::glyph_cache_size trueType;
    trueType.width = parameters.glyphCacheWidth;
    trueType.height = parameters.glyphCacheHeight;
    trueType.keepFontFilesInMemory = parameters.keepFontFilesInMemory;
    gameswf::glyph_cache_size bitmap;
    bitmap.width = parameters.bitmapGlyphCacheWidth;
    bitmap.height = parameters.bitmapGlyphCacheHeight;
    bitmap.keepFontFilesInMemory = parameters.keepFontFilesInMemory;
    return new gameswf::player_context(trueType, bitmap);
}

void RenderFX::DestroyContext(gameswf::player_context* context)
{
    delete context;
}

void RenderFX::SetOrientation(gameswf::orientation_mode mode)
{
    s_orientation = mode;
    if (s_render_handler)
        s_render_handler->set_orientation(mode);
}

void RenderFX::SetWireFrame(bool on)
{
    if (s_render_handler)
        s_render_handler->set_wire_frame(on);
}

gameswf::orientation_mode RenderFX::GetOrientation()
{
    return s_orientation;
}

void RenderFX::UnloadTextures(gameswf::player_context* context)
{
    // Unbinds: the images stay, so the textures can be made again.
    if (gameswf::player_context* c = context ? context : s_default_context)
        c->unload_textures();
}

void RenderFX::ReloadTextures(bool flag, gameswf::player_context* context)
{
    (void)flag;
    if (gameswf::player_context* c = context ? context : s_default_context)
        c->reload_textures();
}

void RenderFX::ForceTexturesToVRAM(bool draw, gameswf::player_context* context)
{
    if (gameswf::player_context* c = context ? context : s_default_context)
        c->force_textures_to_vram(draw);
}

void RenderFX::ClearGlyphTextureCaches(gameswf::player_context* context)
{
    if (gameswf::player_context* c = context ? context : s_default_context)
        c->clear_glyph_texture_caches();
}

void RenderFX::ClearFonts(gameswf::player_context* context)
{
    if (gameswf::player_context* c = context ? context : s_default_context)
        c->clear_fonts();
}

void RenderFX::UnloadFont(gameswf::player_context* context)
{
    ClearFonts(context);
}

// --- one movie ---

void RenderFX::Controller::Reset()
{
    focus = nullptr;
    hover = nullptr;
    cursor = nullptr;
    pendingClick = nullptr;
    pressedClip = nullptr;
}

RenderFX::RenderFX() = default;

RenderFX::~RenderFX()
{
    RenderFX::Unload();
}

void RenderFX::Load(const char* path, gameswf::player_context* context)
{
    Unload();
    m_pPlayerContext = context ? context : s_default_context;
    m_path = path ? path : "";
    // The movie is played by the SWF player; none is linked in, so the movie
    // stays without a root exactly as for a missing file.
    m_pRoot = nullptr;
    m_pSearchContext = m_pRoot;
}

void RenderFX::Unload()
{
    m_pRoot = nullptr;
    m_pPlayerContext = nullptr;
    m_pSearchContext = nullptr;
    for (Controller& c : m_controllers)
        c.Reset();
}

void RenderFX::Update(int ms, bool flag)
{
    (void)ms;
    (void)flag;
    if (!m_pRoot)
        return;
    for (int i = 0; i < kControllerCount; ++i)
    {
        Controller& c = m_controllers[i];
        if (c.pendingClick && IsPlayStopped(c.pendingClick))
        {
            Event e;
            e.character = c.pendingClick;
            e.type = CLICKED;
            e.controller = i;
            c.pendingClick = nullptr;
            SendEvent(e);
        }
    }
}

void RenderFX::Render()
{
    if (!m_pRoot)
        return;
    SetOrientation(Orientation == kAppOrientationLandscape ? gameswf::ORIENTATION_NORMAL
                                                           : gameswf::ORIENTATION_180);
}

// Display, viewport and the two text switches act on the root and the player;
// a movie without a root ignores them.
void RenderFX::BeginDisplay() {}

void RenderFX::EndDisplay() {}

void RenderFX::SetViewport(int x, int y, int width, int height)
{
    (void)x;
    (void)y;
    (void)width;
    (void)height;
}

void RenderFX::SetTextBufferingEnabled(bool enabled)
{
    (void)enabled;
}

void RenderFX::SetRenderCachingEnabled(bool enabled)
{
    (void)enabled;
}

// --- lookup ---

gameswf::character* RenderFX::Find(const char* path)
{
    if (!path || !m_pRoot)
        return nullptr;
    if (gameswf::character* c = Find(path, m_pSearchContext))
        return c;
    return Find(path, m_pRoot);
}

gameswf::character* RenderFX::Find(const char* path, gameswf::character* clip)
{
    // Clips exist only inside a played movie; without a player every search
    // starts from a null clip and finds nothing.
    (void)path;
    (void)clip;
    return nullptr;
}

const std::vector<gameswf::character*>& RenderFX::FindCharacters(gameswf::character* clip,
                                                                 const char* pattern, int flags)
{
    (void)clip;
    (void)pattern;
    (void)flags;
    m_foundClips.clear();
    return m_foundClips;
}

// --- setters ---

bool RenderFX::SetVisible(const char* path, bool visible)
{
    gameswf::character* c = Find(path);
    if (!c)
        return false;
    ShowClip(c, visible);
    return true;
}

bool RenderFX::SetText(const char* path, const char* utf8, bool html)
{
    return SetText(Find(path), utf8, html);
}

bool RenderFX::SetText(gameswf::character* field, const char* utf8, bool html)
{
    // Edit-text fields exist only in a played movie.
    (void)field;
    (void)utf8;
    (void)html;
    return false;
}

bool RenderFX::SetMember(const char* path, const char* member, const char* value)
{
    // The clip, or an ActionScript target of the root: both need a played movie.
    (void)path;
    (void)member;
    (void)value;
    return false;
}

bool RenderFX::GotoFrame(const char* path, const char* label, bool play)
{
    return GotoFrame(Find(path), label, play);
}

bool RenderFX::GotoFrame(const char* path, int frame, bool play)
{
    return GotoFrame(Find(path), frame, play);
}

bool RenderFX::GotoFrame(gameswf::character* clip, const char* label, bool play)
{
    // Frames belong to sprites of a played movie.
    (void)clip;
    (void)label;
    (void)play;
    return false;
}

bool RenderFX::GotoFrame(gameswf::character* clip, int frame, bool play)
{
    (void)clip;
    (void)frame;
    (void)play;
    return false;
}

bool RenderFX::PlayAnim(const char* path, const char* label, int unused)
{
    return PlayAnim(Find(path), label, unused);
}

bool RenderFX::PlayAnim(gameswf::character* clip, const char* label, int unused)
{
    (void)unused;
    return GotoFrame(clip, label, true);
}

bool RenderFX::SetEnabled(gameswf::character* clip, bool enabled)
{
    // Only sprites of a played movie have an enabled flag.
    (void)clip;
    (void)enabled;
    return false;
}

bool RenderFX::RegisterDisplayCallback(const char* path, void (*callback)(gameswf::render_state&, void*),
                                       void* user)
{
    // The callback is installed on a clip; a path that finds none installs nothing.
    (void)callback;
    (void)user;
    return Find(path) != nullptr;
}

bool RenderFX::SetCursor(const char* path, int controller)
{
    if (controller < 0 || controller >= kControllerCount)
        return false;
    m_controllers[controller].cursor = Find(path);
    return m_controllers[controller].cursor != nullptr;
}

bool RenderFX::CanHandleMouseEvent(gameswf::character* clip)
{
    if (!clip || clip->get_name().find("btn") == std::string::npos)
        return false;
    gameswf::sprite_instance* sprite = clip->to_sprite();
    return !sprite || sprite->get_enabled();
}

bool RenderFX::SetColorFilter(gameswf::character* clip, int index, unsigned colour)
{
    if (!clip || index < 0 || static_cast<size_t>(index) >= clip->get_effect().m_filters.size())
        return false;
    gameswf::effect copy = clip->get_effect();
    gameswf::filter& f = copy.m_filters[static_cast<size_t>(index)];
    if (f.m_type != gameswf::filter::DROP_SHADOW && f.m_type != gameswf::filter::GLOW)
        return false;
    f.m_color = colour;
    clip->set_effect(copy);
    return true;
}

bool RenderFX::SetColorFilter(const char* path, int index, unsigned colour)
{
    return SetColorFilter(Find(path), index, colour);
}

void RenderFX::PreloadGlyphs(const unsigned short* codes, int count, const char* fontName, int size, bool bold,
                             bool italic, const gameswf::filter* filter)
{
    if (gameswf::player_context* c = m_pPlayerContext ? m_pPlayerContext : s_default_context)
        c->preload_glyphs(codes, count, fontName, size, bold, italic, filter);
}

void RenderFX::PreRender()
{
    if (gameswf::filter_engine::s_instance && m_pRoot)
        gameswf::filter_engine::s_instance->run(m_pRoot->get_root());
}

// --- input and events ---

void RenderFX::SetControllerEnabled(int controller, bool enabled)
{
    if (controller >= 0 && controller < kControllerCount)
        m_controllers[controller].enabled = enabled;
}

void RenderFX::UpdateCursor(Cursor& cursor, int controller)
{
    if (controller < 0 || controller >= kControllerCount)
        return;
    Controller& c = m_controllers[controller];
    if (!c.enabled || !m_pSearchContext)
        return;
    if ((m_nInputBehavior & INPUT_LOCK_WHILE_PRESSED) && c.pendingClick)
        return;
    c.x = cursor.x;
    c.y = cursor.y;
    c.rotation = cursor.rotation;
    c.pressed = cursor.pressed;
}

void RenderFX::SetFocus(gameswf::character* clip, int controller)
{
    if (controller < 0 || controller >= kControllerCount)
        return;
    Controller& c = m_controllers[controller];
    if (c.focus == clip)
        return;
    if (c.focus && IsSprite(c.focus))
    {
        PlayAnim(c.focus, "focus_out", 0);
        Event out;
        out.character = c.focus;
        out.type = FOCUS_OUT;
        out.controller = controller;
        SendEvent(out);
    }
    c.focus = clip;
    if (!clip)
        return;
    Event in;
    in.character = clip;
    in.type = FOCUS_IN;
    in.controller = controller;
    if (m_pListener && !m_pListener->CanHandleEvent(in))
    {
        c.focus = nullptr;
        return;
    }
    PlayAnim(clip, "focus_in", 0);
    SendEvent(in);
}

void RenderFX::SetFocus(const char* path, int controller)
{
    SetFocus(Find(path), controller);
}

gameswf::character* RenderFX::GetFocus(int controller) const
{
    if (controller < 0 || controller >= kControllerCount)
        return nullptr;
    return m_controllers[controller].focus;
}

bool RenderFX::HasPendingClick() const
{
    for (const Controller& c : m_controllers)
        if (c.pendingClick)
            return true;
    return false;
}

void RenderFX::SendEvent(Event& event)
{
    if (!m_pListener)
        return;
    m_pListener->OnEvent(event);
}

void RenderFX::FSCommand(const char* command, const char* argument)
{
    if (m_pListener)
        m_pListener->OnFSCommand(command, argument);
}

const char* RenderFX::Event::GetCharacterPath()
{
    // The clip names come from the player; a null clip (the only kind that
    // exists without one) has an empty path.
    return path;
}

// --- clip queries: clips exist only in a played movie ---

bool RenderFX::IsSprite(const gameswf::character* clip)
{
    (void)clip;
    return false;
}

bool RenderFX::IsVisible(const gameswf::character* clip)
{
    (void)clip;
    return false;
}

bool RenderFX::IsPlayStopped(const gameswf::character* clip)
{
    (void)clip;
    return false;
}

void RenderFX::ShowClip(gameswf::character* clip, bool visible)
{
    (void)clip;
    (void)visible;
}
