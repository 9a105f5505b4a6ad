#include "Menu/RenderFX.h"

#include "Menu/PlayerFailureLog.h"
#include "Menu/render_handler_irrlicht.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "career/str_utils.h"
#include "game/SwfFileHooks.h"
#include "gameswf/action_interpreter.h"
#include "gameswf/as_value.h"
#include "gameswf/bitmap_character.h"
#include "gameswf/device_glyph_source.h"
#include "gameswf/edit_text_character.h"
#include "gameswf/effect.h"
#include "gameswf/filter_engine.h"
#include "gameswf/geometry.h"
#include "gameswf/movie_definition.h"
#include "gameswf/player.h"
#include "gameswf/player_context.h"
#include "gameswf/render_handler.h"
#include "gameswf/root.h"
#include "gameswf/sprite_instance.h"
#include "gameswf/tag_loaders.h"
#include "gameswf/tu_file.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

gameswf::player_context* RenderFX::s_default_context = nullptr;
gameswf::render_handler* RenderFX::s_render_handler = nullptr;
gameswf::orientation_mode RenderFX::s_orientation = gameswf::ORIENTATION_NORMAL;
char RenderFX::s_textBuffer[RenderFX::kTextBufferSize] = {};

using gameswf::character;
using gameswf::smart_ptr;
using gameswf::sprite_instance;

namespace
{
// The application's orientation value that maps to the back end's normal mode.
constexpr int kAppOrientationLandscape = 1;
constexpr const char* kButtonPattern = "btn";
constexpr int kIndent = 3;             // spaces per level of TraceHierarchy
constexpr int kMaxTraceDepth = 64;     // clips nest at most this deep in the player
constexpr float kKeyAxisWeight = 10.f; // key navigation: the axis not pressed weighs 10 times
constexpr int kPreloadCodes = 1024;    // UTF-16 units of one preloaded text at most

// ActionScript handlers SendEvent calls per EventType (null: none).
constexpr const char* kEventHandlers[] = {
    "on_focus_in", "on_focus_out", "on_clicked",       nullptr,      "onPress",
    nullptr,       "onRelease",    "onReleaseOutside", "onRollOver", "onRollOut",
};

void PlayerLogHook(const char* text)
{
    RenderFX::log_callback(text && std::strncmp(text, "error", 5) == 0, text);
}

bool IsQuarterTurn(gameswf::orientation_mode mode)
{
    return mode == gameswf::ORIENTATION_90 || mode == gameswf::ORIENTATION_270;
}

float Finite(float v)
{
    return std::isfinite(v) ? v : 0.f;
}

} // namespace

// --- process-wide set-up ---

void RenderFX::Initialize(InitializationParameters& parameters)
{
    if (s_default_context)
        return;
    gameswf::register_file_opener_callback(&RenderFX::file_opener);
    gameswf::register_fscommand_callback(&RenderFX::fscommand_callback_handler);
    gameswf::register_sprite_can_handle_mouse_event_callback(&RenderFX::CanHandleMouseEvent);
    if (gameswf::get_verbose_parse())
        gameswf::register_log_callback(&PlayerLogHook);
    PlayerFailureLog::Install();
    // The back end first: the contexts' glyph atlases take their textures from it.
    s_render_handler = gameswf::create_render_handler_irrlicht(parameters.videoDriver);
    s_render_handler->open();
    s_render_handler->set_antialiased(true);
    s_render_handler->set_orientation(s_orientation);
    gameswf::set_render_handler(s_render_handler);
    if (parameters.textureLoader)
        gameswf::register_texture_loader_callback(parameters.textureLoader);
    gameswf::register_standard_tag_loaders();
    s_default_context = CreateContext(parameters);
}

void RenderFX::Initialize(gameswf::video_driver* videoDriver)
{
    gameswf::log_msg("RenderFX::Initialize(gameswf::video_driver* videoDriver) deprecated. Use "
                     "RenderFX::Initialize(InitializationParameters& parameters) instead.\n");
    InitializationParameters parameters;
    parameters.videoDriver = videoDriver;
    parameters.keepFontFilesInMemory = true;
    Initialize(parameters);
}

void RenderFX::InitializeGlyphTextureCache(int width, int height)
{
    (void)width;
    (void)height;
    gameswf::log_msg("RenderFX::InitializeGlyphTextureCache(int width, int height) deprecated. Use "
                     "RenderFX::Initialize(InitializationParameters& parameters) instead.\n");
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
    // The player's process-wide tables and the hooks Initialize installed.
    // (The log hook stays: the game replaced it with its own after Initialize.)
    gameswf::clear_tag_loaders();
    gameswf::register_fscommand_callback(nullptr);
    gameswf::register_sprite_can_handle_mouse_event_callback(nullptr);
    gameswf::register_file_opener_callback(nullptr);
    PlayerFailureLog::Remove();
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
    gameswf::player_context* context = new gameswf::player_context(trueType, bitmap);
    context->add_ref(); // the caller's reference, dropped by DestroyContext
    return context;
}

void RenderFX::DestroyContext(gameswf::player_context* context)
{
    if (context)
        context->drop_ref();
}

void RenderFX::SetOrientation(gameswf::orientation_mode mode)
{
    s_orientation = mode;
    if (s_render_handler)
        s_render_handler->set_orientation(mode);
}

gameswf::orientation_mode RenderFX::GetOrientation()
{
    return s_orientation;
}

void RenderFX::SetWireFrame(bool on)
{
    if (s_render_handler)
        s_render_handler->set_wire_frame(on);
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

bool RenderFX::CanHandleMouseEvent(character* clip)
{
    if (!clip)
        return false;
    if (std::strstr(clip->get_name().c_str(), kButtonPattern))
    {
        sprite_instance* s = clip->to_sprite();
        return !s || s->get_enabled();
    }
    return clip->get_mouse_flag();
}

gameswf::tu_file* RenderFX::file_opener(const char* path)
{
    void* handle = path ? fs_open_func(path, "rb") : nullptr;
    return handle ? new gameswf::tu_file(handle) : nullptr;
}

void RenderFX::fscommand_callback_handler(character* clip, const char* command, const char* argument)
{
    gameswf::root* r = clip ? clip->get_root() : nullptr;
    gameswf::player* p = r ? r->get_player() : nullptr;
    if (RenderFX* movie = p ? static_cast<RenderFX*>(p->get_userdata()) : nullptr)
        movie->FSCommand(command, argument);
}

void RenderFX::log_callback(bool error, const char* text)
{
    if (!text)
        return;
    if (gameswf::get_verbose_parse())
    {
        std::fputs(text, stdout);
        std::fflush(stdout);
    }
    if (error)
        std::fputs(text, stderr);
}

// --- one movie ---

void RenderFX::Controller::Reset()
{
    focus = nullptr;
    hover = nullptr;
    cursor = nullptr;
    pendingClick = nullptr;
    pressedClip = nullptr;
    pendingMs = 0;
}

RenderFX::RenderFX() = default;

RenderFX::~RenderFX()
{
    RenderFX::Unload();
}

void RenderFX::Load(const char* path, gameswf::player_context* context)
{
    Unload();
    gameswf::player_context* ctx = context ? context : s_default_context;
    m_path = path ? path : "";
    m_pPlayer = new gameswf::player(ctx);
    m_pPlayer->set_userdata(this);
    // Relative names inside the movie resolve against the movie's folder.
    const size_t slash = m_path.find_last_of("/\\");
    if (slash != std::string::npos)
        m_pPlayer->set_workdir(m_path.substr(0, slash + 1).c_str());
    // A movie that cannot be played is logged once here; its screens stay
    // empty, which every user of the movie copes with.
    PlayerFailureLog::LoadingMovie naming(m_path);
    std::unique_ptr<gameswf::tu_file> file(path ? gameswf::open_file(path) : nullptr);
    gameswf::array<uint8_t> bytes;
    const bool read =
        file && file->is_open() && file->read_all(bytes, gameswf::movie_definition::kMaxMovieBytes);
    if (read)
        if (smart_ptr<gameswf::movie_definition> movie =
                gameswf::create_movie_from_memory(bytes.data(), bytes.size()))
            m_pRoot = m_pPlayer->create_root(movie.get_ptr());
    if (!m_pRoot)
        appPrint("Movie %s cannot be played: %s", m_path.c_str(),
                 !file || !file->is_open() ? "the file is missing"
                 : read                    ? "it is not a movie the player reads"
                                           : "the file cannot be read");
    // The pointer handling below sends the clips' mouse events itself; the
    // player's own handling would run every roll-over and roll-out a second time.
    if (m_pRoot)
        m_pRoot->set_mouse_handling(false);
    m_pSearchContext = GetFlashRoot();
}

void RenderFX::Unload()
{
    if (s_render_handler && m_pRoot)
        s_render_handler->reset();
    for (Controller& c : m_controllers)
        c.Reset();
    m_pSearchContext = nullptr;
    m_foundClips.clear();
    m_searchIndex.Clear();
    m_pRoot = nullptr;
    if (m_pPlayer)
        m_pPlayer->set_userdata(nullptr);
    m_pPlayer = nullptr;
}

void RenderFX::Update(int ms, bool flag)
{
    if (!m_pRoot)
        return;
    smart_ptr<gameswf::root> hold(m_pRoot);
    m_pRoot->advance(static_cast<float>(ms) / 1000.f, flag);
    for (int i = 0; i < kControllerCount; ++i)
    {
        Controller& c = m_controllers[i];
        DropRemovedClips(c);
        if (!c.pendingClick)
            continue;
        if (ms > 0)
            c.pendingMs += ms;
        // A clip taken off the stage plays no more: its click goes at once.
        gameswf::character* clip = c.pendingClick.get_ptr();
        if (IsPlayStopped(clip) || c.pendingMs >= kAnimationTimeoutMs || !IsOnStage(clip))
            DeliverClick(i);
    }
}

void RenderFX::DeliverClick(int controller)
{
    Controller& c = m_controllers[controller];
    smart_ptr<character> clip = c.pendingClick;
    c.pendingClick = nullptr;
    c.pendingMs = 0;
    Event e;
    e.character = clip.get_ptr();
    e.name = clip->get_name().c_str();
    e.type = CLICKED;
    e.controller = controller;
    SendEvent(e);
}

void RenderFX::Render()
{
    if (!m_pRoot)
        return;
    smart_ptr<gameswf::root> hold(m_pRoot);
    SetOrientation(Orientation == kAppOrientationLandscape ? gameswf::ORIENTATION_NORMAL
                                                           : gameswf::ORIENTATION_180);
    m_pRoot->display();
}

void RenderFX::BeginDisplay()
{
    if (m_pRoot)
        m_pRoot->begin_display();
}

void RenderFX::EndDisplay()
{
    if (m_pRoot)
        m_pRoot->end_display();
}

void RenderFX::SetViewport(int x, int y, int width, int height)
{
    if (m_pRoot)
        m_pRoot->set_display_viewport(x, y, width, height);
}

void RenderFX::SetBounds(float x0, float y0, float x1, float y1)
{
    if (m_pRoot)
        m_pRoot->set_display_bounds(x0, y0, x1, y1);
}

void RenderFX::PreRender()
{
    if (m_pRoot && gameswf::filter_engine::s_instance)
        gameswf::filter_engine::s_instance->run(m_pRoot.get_ptr());
}

void RenderFX::SetTextBufferingEnabled(bool enabled)
{
    if (m_pRoot)
        m_pRoot->set_text_buffering(enabled);
}

void RenderFX::SetRenderCachingEnabled(bool enabled)
{
    if (m_pPlayer)
        m_pPlayer->set_render_caching(enabled);
}

character* RenderFX::GetFlashRoot() const
{
    return m_pRoot ? m_pRoot->get_root_movie() : nullptr;
}

// --- lookup ---

character* RenderFX::Find(const char* path)
{
    if (!path || !m_pRoot)
        return nullptr;
    if (character* c = Find(path, GetContext()))
        return c;
    if (character* c = Find(path, GetFlashRoot()))
        return c;
    return m_pRoot->find_target(path);
}

character* RenderFX::Find(const char* path, character* clip)
{
    if (!path || !clip)
        return nullptr;
    return DepthSearch(path, clip);
}

character* RenderFX::DepthSearch(const char* path, character* clip)
{
    DepthSearchData& d = m_depthSearch;
    d.levels.clear();
    d.entries.clear();
    d.levels.push_back(0);
    d.entries.push_back({clip, path});
    size_t begin = 0;
    while (begin < d.entries.size())
    {
        const size_t end = d.entries.size();
        for (size_t i = begin; i < end; ++i)
        {
            // entries may grow below: copy the entry first.
            const DepthSearchEntry entry = d.entries[i];
            if (!entry.rest)
                return nullptr;
            const char* dot = std::strchr(entry.rest, '.');
            const size_t length = dot ? static_cast<size_t>(dot - entry.rest) : std::strlen(entry.rest);
            const char* childRest = entry.rest;
            const gameswf::tu_string& name = entry.clip->get_name();
            if (name.size() == length && std::strncmp(name.c_str(), entry.rest, length) == 0)
            {
                if (!dot)
                    return entry.clip;
                childRest = dot + 1;
            }
            if (sprite_instance* s = entry.clip->to_sprite())
                for (int k = 0; k < s->get_child_count(); ++k)
                    d.entries.push_back({s->get_child(k), childRest});
        }
        if (d.entries.size() == end)
            return nullptr;
        d.levels.push_back(static_cast<int>(end));
        begin = end;
    }
    return nullptr;
}

const std::vector<character*>& RenderFX::FindCharacters(character* clip, const char* pattern, int flags)
{
    m_foundClips.clear();
    CollectCharacters(clip, pattern, flags);
    return m_foundClips;
}

void RenderFX::CollectCharacters(character* clip, const char* pattern, int flags)
{
    if (!clip)
        return;
    if ((flags & FIND_SKIP_INVISIBLE) && !clip->get_visible())
        return;
    sprite_instance* s = clip->to_sprite();
    if ((flags & FIND_SKIP_DISABLED) && s && !s->get_enabled())
        return;
    const gameswf::tu_string& name = clip->get_name();
    if (!((flags & FIND_SKIP_UNNAMED) && name.empty()) && (!pattern || std::strstr(name.c_str(), pattern)))
        m_foundClips.push_back(clip);
    if (s)
        for (int i = 0; i < s->get_child_count(); ++i)
            CollectCharacters(s->get_child(i), pattern, flags);
}

void RenderFX::SetContext(character* clip)
{
    m_pSearchContext = clip;
}

const RenderFX::SearchIndex& RenderFX::GetSearchIndex()
{
    m_searchIndex.Clear();
    CollectIndex(GetContext());
    return m_searchIndex;
}

void RenderFX::CollectIndex(character* clip)
{
    if (!clip)
        return;
    if (!clip->get_name().empty())
        m_searchIndex.Add(clip);
    if (sprite_instance* s = clip->to_sprite())
        for (int i = 0; i < s->get_child_count(); ++i)
            CollectIndex(s->get_child(i));
}

void RenderFX::SearchIndex::Add(character* clip)
{
    Event e;
    e.character = clip;
    Entry entry;
    entry.clip = clip;
    entry.path = e.GetCharacterPath();
    m_entries[clip->get_name().c_str()].push_back(entry);
}

character* RenderFX::SearchIndex::Find(const char* path) const
{
    if (!path || !*path)
        return nullptr;
    std::vector<std::string> wanted;
    for (const char* p = path;;)
    {
        const char* dot = std::strchr(p, '.');
        wanted.emplace_back(p, dot ? static_cast<size_t>(dot - p) : std::strlen(p));
        if (!dot)
            break;
        p = dot + 1;
    }
    const auto it = m_entries.find(wanted.back());
    if (it == m_entries.end())
        return nullptr;
    for (const Entry& entry : it->second)
    {
        // The components of the stored path, matched in order.
        size_t next = 0;
        size_t start = 0;
        const std::string& stored = entry.path;
        while (next < wanted.size() && start <= stored.size())
        {
            const size_t dot = stored.find('.', start);
            const size_t end = dot == std::string::npos ? stored.size() : dot;
            if (stored.compare(start, end - start, wanted[next]) == 0)
                ++next;
            if (dot == std::string::npos)
                break;
            start = dot + 1;
        }
        if (next == wanted.size())
            return entry.clip;
    }
    return nullptr;
}

const char* RenderFX::Event::GetCharacterPath()
{
    if (path[0] || !character)
        return path;
    const gameswf::character* chain[kMaxPathLevels];
    int count = 0;
    for (const gameswf::character* c = character; c && count < kMaxPathLevels; c = c->get_parent())
        chain[count++] = c;
    size_t used = 0;
    for (int i = count - 1; i >= 0; --i)
    {
        const gameswf::tu_string& n = chain[i]->get_name();
        if (n.empty())
            continue;
        const int written = std::snprintf(path + used, sizeof(path) - used, used ? ".%s" : "%s", n.c_str());
        if (written < 0)
            break;
        used += static_cast<size_t>(written);
        if (used >= sizeof(path) - 1)
        {
            used = sizeof(path) - 1;
            break;
        }
    }
    path[used] = '\0';
    return path;
}

// --- setters and getters ---

bool RenderFX::SetText(character* clip, const char* utf8, bool html)
{
    gameswf::edit_text_character* field = clip ? clip->to_edit_text() : nullptr;
    if (!field)
        return false;
    field->set_text(utf8 ? utf8 : "", html);
    return true;
}

bool RenderFX::SetText(const char* path, const char* utf8, bool html)
{
    return SetText(Find(path), utf8, html);
}

const char* RenderFX::GetText(character* clip)
{
    gameswf::edit_text_character* field = clip ? clip->to_edit_text() : nullptr;
    return field ? field->get_text().c_str() : nullptr;
}

const char* RenderFX::GetText(const char* path)
{
    return GetText(Find(path));
}

bool RenderFX::SetFormattedText(character* clip, bool html)
{
    return SetText(clip, s_textBuffer, html);
}

bool RenderFX::FormatText(character* clip, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(s_textBuffer, sizeof(s_textBuffer), format ? format : "", args);
    va_end(args);
    return SetFormattedText(clip, false);
}

bool RenderFX::FormatText(const char* path, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(s_textBuffer, sizeof(s_textBuffer), format ? format : "", args);
    va_end(args);
    return SetFormattedText(Find(path), false);
}

bool RenderFX::FormatHTML(character* clip, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(s_textBuffer, sizeof(s_textBuffer), format ? format : "", args);
    va_end(args);
    return SetFormattedText(clip, true);
}

bool RenderFX::FormatHTML(const char* path, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(s_textBuffer, sizeof(s_textBuffer), format ? format : "", args);
    va_end(args);
    return SetFormattedText(Find(path), true);
}

bool RenderFX::SetVisible(const char* path, bool visible)
{
    character* c = Find(path);
    if (!c)
        return false;
    c->set_visible(visible);
    return true;
}

bool RenderFX::SetEnabled(character* clip, bool enabled)
{
    sprite_instance* s = clip ? clip->to_sprite() : nullptr;
    if (!s)
        return false;
    if (s->get_enabled() == enabled)
        return true;
    smart_ptr<character> hold(clip);
    if (!enabled)
    {
        GotoFrame(clip, "disabled", true);
        s->set_enabled(false);
        return true;
    }
    if (!GotoFrame(clip, "activated", true))
        GotoFrame(clip, "focus_out", true);
    s->set_enabled(true);
    return true;
}

bool RenderFX::SetEnabled(const char* path, bool enabled)
{
    return SetEnabled(Find(path), enabled);
}

bool RenderFX::HasLabel(character* clip, const char* label)
{
    sprite_instance* s = clip ? clip->to_sprite() : nullptr;
    int frame = 0;
    return s && s->get_labeled_frame(label, &frame);
}

bool RenderFX::GotoFrame(character* clip, const char* label, bool play)
{
    sprite_instance* s = clip ? clip->to_sprite() : nullptr;
    int frame = 0;
    if (!s || !s->get_labeled_frame(label, &frame))
        return false;
    smart_ptr<character> hold(clip);
    s->goto_frame(frame);
    s->set_play_state(play ? sprite_instance::PLAY : sprite_instance::STOP);
    return true;
}

bool RenderFX::GotoFrame(character* clip, int frame, bool play)
{
    sprite_instance* s = clip ? clip->to_sprite() : nullptr;
    if (!s)
        return false;
    smart_ptr<character> hold(clip);
    s->goto_frame(frame);
    s->set_play_state(play ? sprite_instance::PLAY : sprite_instance::STOP);
    return true;
}

bool RenderFX::GotoFrame(const char* path, const char* label, bool play)
{
    return GotoFrame(Find(path), label, play);
}

bool RenderFX::GotoFrame(const char* path, int frame, bool play)
{
    return GotoFrame(Find(path), frame, play);
}

bool RenderFX::PlayAnim(character* clip, const char* label, int unused)
{
    (void)unused;
    return GotoFrame(clip, label, true);
}

bool RenderFX::PlayAnim(const char* path, const char* label, int unused)
{
    return PlayAnim(Find(path), label, unused);
}

bool RenderFX::IsAnimOver(character* clip)
{
    sprite_instance* s = clip ? clip->to_sprite() : nullptr;
    return s && s->get_current_frame() >= s->get_frame_count() - 1;
}

bool RenderFX::IsAnimOver(const char* path)
{
    return IsAnimOver(Find(path));
}

int RenderFX::GetFrameCount(character* clip)
{
    sprite_instance* s = clip ? clip->to_sprite() : nullptr;
    return s ? s->get_frame_count() : 0;
}

int RenderFX::GetFrameCount(const char* path)
{
    return GetFrameCount(Find(path));
}

character* RenderFX::FindForMember(const char* path)
{
    if (character* c = Find(path))
        return c;
    return m_pRoot && path ? m_pRoot->find_target(path) : nullptr;
}

bool RenderFX::SetMember(character* clip, const char* name, const gameswf::as_value& value)
{
    if (!clip || !name)
        return false;
    smart_ptr<character> hold(clip);
    return clip->set_member(name, value);
}

bool RenderFX::SetMember(character* clip, const char* name, const char* value)
{
    return SetMember(clip, name, gameswf::as_value(value ? value : ""));
}

bool RenderFX::SetMember(character* clip, const char* name, int value)
{
    return SetMember(clip, name, gameswf::as_value(value));
}

bool RenderFX::SetMember(const char* path, const char* name, const gameswf::as_value& value)
{
    return SetMember(FindForMember(path), name, value);
}

bool RenderFX::SetMember(const char* path, const char* name, const char* value)
{
    return SetMember(FindForMember(path), name, value);
}

bool RenderFX::SetMember(const char* path, const char* name, int value)
{
    return SetMember(FindForMember(path), name, value);
}

bool RenderFX::SetLocalVariable(character* clip, const char* name, const gameswf::as_value& value)
{
    sprite_instance* s = clip ? clip->to_sprite() : nullptr;
    if (!s || !name)
        return false;
    s->set_local(name, value);
    return true;
}

bool RenderFX::SetLocalVariable(const char* path, const char* name, const gameswf::as_value& value)
{
    return SetLocalVariable(FindForMember(path), name, value);
}

bool RenderFX::InvokeASCallback(character* clip, const char* method, const gameswf::as_value* args, int count,
                                gameswf::as_value* result)
{
    if (!clip || !method)
        return false;
    const bool environment = clip->to_sprite() || (clip->get_parent() && clip->get_parent()->to_sprite());
    if (!environment)
        return false;
    smart_ptr<character> hold(clip);
    gameswf::as_value ignored;
    return gameswf::action_interpreter::call_method(clip, method, args, args ? count : 0,
                                                    result ? result : &ignored);
}

bool RenderFX::InvokeASCallback(const char* path, const char* method, const gameswf::as_value* args,
                                int count, gameswf::as_value* result)
{
    return InvokeASCallback(Find(path), method, args, count, result);
}

bool RenderFX::RegisterDisplayCallback(character* clip, void (*callback)(gameswf::render_state&, void*),
                                       void* user)
{
    if (!clip)
        return false;
    clip->set_display_callback(callback, user);
    return true;
}

bool RenderFX::RegisterDisplayCallback(const char* path, void (*callback)(gameswf::render_state&, void*),
                                       void* user)
{
    return RegisterDisplayCallback(Find(path), callback, user);
}

bool RenderFX::SetTexture(character* clip, void* videoTexture)
{
    sprite_instance* parent = clip && clip->get_parent() ? clip->get_parent()->to_sprite() : nullptr;
    if (!parent)
        return false;
    smart_ptr<gameswf::bitmap_info> bitmap = gameswf::render::create_bitmap_info_texture(videoTexture);
    smart_ptr<gameswf::bitmap_character_def> def = new gameswf::bitmap_character_def(bitmap.get_ptr());
    return parent->replace_child(clip, def.get_ptr()) != nullptr;
}

bool RenderFX::SetTexture(const char* path, void* videoTexture)
{
    return SetTexture(Find(path), videoTexture);
}

bool RenderFX::SetAlpha(character* clip, float alpha)
{
    if (!clip)
        return false;
    gameswf::cxform cx;
    cx.m_[3][0] = Finite(alpha);
    clip->set_cxform(cx);
    return true;
}

bool RenderFX::SetAlpha(const char* path, float alpha)
{
    return SetAlpha(Find(path), alpha);
}

float RenderFX::GetAlpha(character* clip)
{
    return clip ? clip->get_cxform().m_[3][0] : 0.f;
}

float RenderFX::GetAlpha(const char* path)
{
    return GetAlpha(Find(path));
}

bool RenderFX::SetColorTransform(character* clip, uint32_t mul, uint32_t add)
{
    if (!clip)
        return false;
    // Words are 0xAARRGGBB; the transform's channels run r, g, b, a.
    const int shifts[4] = {16, 8, 0, 24};
    gameswf::cxform cx;
    for (int i = 0; i < 4; ++i)
    {
        cx.m_[i][0] = static_cast<float>((mul >> shifts[i]) & 0xFF) / 255.f;
        cx.m_[i][1] = static_cast<float>((add >> shifts[i]) & 0xFF);
    }
    clip->set_cxform(cx);
    return true;
}

bool RenderFX::SetColorTransform(const char* path, uint32_t mul, uint32_t add)
{
    return SetColorTransform(Find(path), mul, add);
}

bool RenderFX::SetColorFilter(character* clip, int index, uint32_t colour)
{
    if (!clip || index < 0 || index >= static_cast<int>(clip->get_effect().m_filters.size()))
        return false;
    gameswf::effect e = clip->get_effect();
    gameswf::filter& f = e.m_filters[static_cast<size_t>(index)];
    if (f.m_type != gameswf::filter::DROP_SHADOW && f.m_type != gameswf::filter::GLOW)
        return false; // no colour: nothing changes
    f.m_color = colour;
    clip->set_effect(e);
    return true;
}

bool RenderFX::SetColorFilter(const char* path, int index, uint32_t colour)
{
    return SetColorFilter(Find(path), index, colour);
}

bool RenderFX::SetPosition(character* clip, float x, float y)
{
    if (!clip)
        return false;
    const gameswf::matrix& old = clip->get_matrix();
    gameswf::matrix m;
    gameswf::set_scale_rotation(m, gameswf::get_x_scale(old), gameswf::get_y_scale(old),
                                gameswf::get_rotation(old));
    m.m_[0][2] = Finite(x * kTwipsPerPixel);
    m.m_[1][2] = Finite(y * kTwipsPerPixel);
    clip->set_matrix(m);
    return true;
}

bool RenderFX::SetPosition(const char* path, float x, float y)
{
    return SetPosition(Find(path), x, y);
}

bool RenderFX::SetCursor(const char* path, int controller)
{
    Controller* c = GetController(controller);
    if (!c)
        return false;
    c->cursor = Find(path);
    return c->cursor.get_ptr() != nullptr;
}

void RenderFX::SetFocus(character* clip, int controller)
{
    Controller* c = GetController(controller);
    if (!c || c->focus == clip)
        return;
    smart_ptr<character> old = c->focus;
    smart_ptr<character> fresh(clip);
    if (sprite_instance* s = old ? old->to_sprite() : nullptr)
        if (s->get_enabled())
        {
            PlayAnim(old.get_ptr(), "focus_out", 0);
            Event out;
            out.character = old.get_ptr();
            out.name = old->get_name().c_str();
            out.type = FOCUS_OUT;
            out.controller = controller;
            SendEvent(out);
        }
    c->focus = fresh;
    if (!fresh)
        return;
    Event in;
    in.character = fresh.get_ptr();
    in.name = fresh->get_name().c_str();
    in.type = FOCUS_IN;
    in.controller = controller;
    if (m_pListener && !m_pListener->CanHandleEvent(in))
    {
        c->focus = nullptr;
        return;
    }
    PlayAnim(fresh.get_ptr(), "focus_in", 0);
    SendEvent(in);
}

void RenderFX::SetFocus(const char* path, int controller)
{
    SetFocus(Find(path), controller);
}

character* RenderFX::GetFocus(int controller) const
{
    if (controller < 0 || controller >= kControllerCount)
        return nullptr;
    return m_controllers[controller].focus.get_ptr();
}

// --- input and events ---

RenderFX::Controller* RenderFX::GetController(int index)
{
    return index >= 0 && index < kControllerCount ? &m_controllers[index] : nullptr;
}

void RenderFX::SetControllerEnabled(int controller, bool enabled)
{
    if (Controller* c = GetController(controller))
        c->enabled = enabled;
}

bool RenderFX::IsOnStage(const character* clip) const
{
    if (!clip || !m_pRoot)
        return false;
    const character* top = clip;
    for (int depth = 0; top->get_parent() && depth <= kMaxTraceDepth; ++depth)
        top = top->get_parent();
    return top == GetFlashRoot();
}

void RenderFX::DropRemovedClips(Controller& c)
{
    // The pending click stays: the click was made, and Update delivers it.
    gameswf::smart_ptr<character>* clips[] = {&c.focus, &c.hover, &c.cursor, &c.pressedClip};
    for (auto* clip : clips)
        if (*clip && !IsOnStage(clip->get_ptr()))
            *clip = nullptr;
}

void RenderFX::GetLocalPosition(character* clip, float x, float y, float* outX, float* outY)
{
    if (!clip)
    {
        *outX = x;
        *outY = y;
        return;
    }
    gameswf::transform_point(gameswf::invert(clip->get_world_matrix()), x, y, outX, outY);
}

void RenderFX::BuildEvent(Event& event, character* clip, int type, float mx, float my, int pressed,
                          int controller) const
{
    event.character = clip;
    event.name = clip ? clip->get_name().c_str() : nullptr;
    event.type = type;
    GetLocalPosition(clip, mx, my, &event.x, &event.y);
    event.pressed = pressed;
    event.keys = 0;
    event.controller = controller;
}

void RenderFX::UpdateCursor(Cursor& cursor, int controller)
{
    Controller* cp = GetController(controller);
    if (!cp || !m_pRoot)
        return;
    smart_ptr<gameswf::root> hold(m_pRoot);
    Controller& c = *cp;
    DropRemovedClips(c);

    // 1. Movie coordinates. A movie without a frame or a viewport without a
    // size gives no position at all: the sample is ignored.
    const gameswf::movie_definition* movie = m_pRoot->get_movie_definition();
    float frameW = movie ? movie->get_width_pixels() : 0.f;
    float frameH = movie ? movie->get_height_pixels() : 0.f;
    const gameswf::orientation_mode mode =
        s_render_handler ? s_render_handler->get_orientation() : s_orientation;
    if (IsQuarterTurn(mode))
        std::swap(frameW, frameH);
    const float viewW = static_cast<float>(m_pRoot->get_viewport_width());
    const float viewH = static_cast<float>(m_pRoot->get_viewport_height());
    if (!(frameW > 0.f) || !(frameH > 0.f) || !(viewW > 0.f) || !(viewH > 0.f))
        return;
    const float mx = (cursor.x - static_cast<float>(m_pRoot->get_viewport_x())) / (viewW / frameW);
    const float my = (cursor.y - static_cast<float>(m_pRoot->get_viewport_y())) / (viewH / frameH);
    const float tx = Finite(mx * kTwipsPerPixel);
    const float ty = Finite(my * kTwipsPerPixel);

    // 2. The cursor clip follows the pointer even when the rest is ignored.
    if (c.cursor)
    {
        gameswf::matrix m;
        gameswf::set_scale_rotation(m, 1.f, 1.f, Finite(cursor.rotation));
        m.m_[0][2] = tx;
        m.m_[1][2] = ty;
        c.cursor->set_matrix(m);
    }

    // 3.
    const int bits = m_nInputBehavior;
    if (!c.enabled || !GetContext() || ((bits & INPUT_LOCK_WHILE_PRESSED) && c.pendingClick))
        return;

    // 4. The player's own mouse state: the touch is the mouse of the movie's
    // Mouse listeners and mouse clip events (its own button handling is off).
    m_pRoot->notify_mouse_state(static_cast<int>(Finite(mx)), static_cast<int>(Finite(my)),
                                cursor.pressed ? 1 : 0);

    // 5. Edges against the last sample.
    bool press = false, moved = false, release = false;
    if (cursor.pressed)
    {
        press = !c.pressed;
        moved = cursor.x != c.x || cursor.y != c.y;
    }
    else
        release = c.pressed != 0;

    // 6. Hit test.
    character* under = (bits & INPUT_HIT_FROM_ROOT) ? GetFlashRoot() : GetContext();
    smart_ptr<character> topmost = under ? m_pRoot->get_topmost_mouse_entity(under, tx, ty) : nullptr;

    // 7. Focus.
    if (!c.pressedClip && (press || !(bits & INPUT_FOCUS_ON_PRESS)))
        SetFocus(topmost.get_ptr(), controller);

    // 8, 9.
    if ((press || release) && c.pendingClick && c.pendingClick != c.focus.get_ptr())
    {
        c.pendingClick = nullptr;
        c.pendingMs = 0;
    }
    if (c.pressedClip && !CanHandleMouseEvent(c.pressedClip.get_ptr()))
        c.pressedClip = nullptr;

    // 10. Roll out of the old clip, over the new one.
    if (c.hover != topmost.get_ptr())
    {
        smart_ptr<character> old = c.hover;
        c.hover = topmost;
        if (old && CanHandleMouseEvent(old.get_ptr()))
        {
            Event e;
            BuildEvent(e, old.get_ptr(), ROLL_OUT, tx, ty, cursor.pressed, controller);
            if (!m_pListener || m_pListener->CanHandleEvent(e))
                SendEvent(e);
        }
        if (topmost && CanHandleMouseEvent(topmost.get_ptr()))
        {
            Event e;
            BuildEvent(e, topmost.get_ptr(), ROLL_OVER, tx, ty, cursor.pressed, controller);
            if (!m_pListener || m_pListener->CanHandleEvent(e))
                SendEvent(e);
        }
    }

    // 11. The focused clip.
    smart_ptr<character> f = c.focus;
    if (f && CanHandleMouseEvent(f.get_ptr()))
    {
        const bool manage = (bits & INPUT_MANAGE_FOCUS) != 0;
        if (press)
        {
            if (manage || topmost)
            {
                PlayAnim(f.get_ptr(), "pressed", 0);
                Event e;
                BuildEvent(e, f.get_ptr(), PRESS, tx, ty, cursor.pressed, controller);
                SendEvent(e);
            }
            else
                ResetFocus(controller);
        }
        else if (release && (manage || topmost == f.get_ptr()))
        {
            Event e;
            BuildEvent(e, f.get_ptr(), RELEASE, tx, ty, cursor.pressed, controller);
            if (!m_pListener || m_pListener->CanHandleEvent(e))
            {
                if (HasLabel(f.get_ptr(), "released"))
                {
                    PlayAnim(f.get_ptr(), "released", 0);
                    SendEvent(e);
                    c.pendingClick = f;
                    c.pendingMs = 0;
                }
                else
                {
                    const bool clicked = PlayAnim(f.get_ptr(), "clicked", 0);
                    SendEvent(e);
                    if (clicked)
                    {
                        c.pendingClick = f;
                        c.pendingMs = 0;
                    }
                    else
                    {
                        Event click;
                        BuildEvent(click, f.get_ptr(), CLICKED, tx, ty, 0, controller);
                        SendEvent(click);
                    }
                }
            }
            c.pressedClip = nullptr;
        }
        else if (release)
        {
            Event e;
            BuildEvent(e, f.get_ptr(), RELEASE_OUTSIDE, tx, ty, cursor.pressed, controller);
            SendEvent(e);
            ResetFocus(controller);
            c.pressedClip = nullptr;
        }
        else if (moved)
        {
            Event e;
            BuildEvent(e, f.get_ptr(), DRAG, tx, ty, cursor.pressed, controller);
            SendEvent(e);
            c.pressedClip = f;
        }
        else if (!manage && !topmost && !c.pressedClip)
            ResetFocus(controller);
    }

    // 12.
    c.x = cursor.x;
    c.y = cursor.y;
    c.rotation = cursor.rotation;
    c.pressed = cursor.pressed;
    // A clip the events above took off the stage is let go now.
    DropRemovedClips(c);
}

void RenderFX::UpdateInput(int keys, int controller)
{
    Controller* cp = GetController(controller);
    if (!cp || !m_pRoot || keys == 0)
        return;
    // The movie's Key listeners and key clip events hear each key pressed and let go.
    {
        smart_ptr<gameswf::root> hold(m_pRoot);
        const std::pair<int, int> codes[] = {
            {KEY_UP, 38}, {KEY_DOWN, 40}, {KEY_LEFT, 37}, {KEY_RIGHT, 39}, {KEY_SELECT, 13}};
        for (const auto& [bit, code] : codes)
            if (keys & bit)
            {
                m_pRoot->notify_key_event(code, code == 13 ? 13 : 0, true);
                if (m_pRoot)
                    m_pRoot->notify_key_event(code, code == 13 ? 13 : 0, false);
            }
        if (!m_pRoot)
            return;
    }
    Controller& c = *cp;
    DropRemovedClips(c);
    if (!c.focus || c.pendingClick)
        return;
    smart_ptr<character> f = c.focus;
    Event e;
    e.character = f.get_ptr();
    e.name = f->get_name().c_str();
    e.type = KEY_INPUT;
    e.keys = keys;
    e.controller = controller;
    SendEvent(e);
    if (e.handled)
        return;

    const gameswf::matrix origin = f->get_world_matrix();
    const bool horizontalKey = (keys & (KEY_LEFT | KEY_RIGHT)) != 0;
    const bool verticalKey = (keys & (KEY_UP | KEY_DOWN)) != 0;
    enum
    {
        UP,
        DOWN,
        LEFT,
        RIGHT,
        SIDES
    };
    character* best[SIDES] = {};
    float bestDistance[SIDES] = {};
    // The buffer is refilled here: copy what the loop needs.
    const std::vector<character*> buttons =
        FindCharacters(GetContext(), kButtonPattern, FIND_SKIP_INVISIBLE | FIND_SKIP_DISABLED);
    for (character* b : buttons)
    {
        if (b == f.get_ptr())
            continue;
        const gameswf::matrix m = b->get_world_matrix();
        float dx = m.m_[0][2] - origin.m_[0][2];
        float dy = m.m_[1][2] - origin.m_[1][2];
        const bool left = dx<0.f, right = dx> 0.f, up = dy<0.f, down = dy> 0.f;
        if (!horizontalKey)
            dx *= kKeyAxisWeight;
        if (!verticalKey)
            dy *= kKeyAxisWeight;
        const float distance = dx * dx + dy * dy;
        const bool sides[SIDES] = {up, down, left, right};
        for (int s = 0; s < SIDES; ++s)
            if (sides[s] && (!best[s] || distance < bestDistance[s]))
            {
                best[s] = b;
                bestDistance[s] = distance;
            }
    }
    const int keyOf[SIDES] = {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT};
    for (int s = 0; s < SIDES; ++s)
        if ((keys & keyOf[s]) && best[s])
        {
            SetFocus(best[s], controller);
            return;
        }
    if ((keys & KEY_SELECT) && m_pListener)
    {
        PlayAnim(f.get_ptr(), "clicked", 0);
        c.pendingClick = f;
        c.pendingMs = 0;
    }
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
    // The clip (and the movie) stay alive while the listener and the script
    // handle the event, whatever they remove.
    smart_ptr<character> hold(event.character);
    smart_ptr<gameswf::root> holdRoot(m_pRoot);
    m_pListener->OnEvent(event);
    if (event.handled || !event.character || event.type < 0 || event.type > ROLL_OUT)
        return;
    const char* handler = kEventHandlers[event.type];
    if (!handler)
        return;
    gameswf::as_value result;
    gameswf::action_interpreter::call_method(event.character, handler, nullptr, 0, &result);
}

void RenderFX::FSCommand(const char* command, const char* argument)
{
    if (m_pListener)
        m_pListener->OnFSCommand(command ? command : "", argument ? argument : "");
}

// --- glyph preloading ---

int RenderFX::PreloadGlyphs(const char* utf8, const char* fontName, int size, bool bold, bool italic,
                            const gameswf::filter* filter)
{
    if (!utf8)
        return 0;
    unsigned short codes[kPreloadCodes] = {};
    str_utils::ConvertUTF8ToUnicode(codes, utf8, kPreloadCodes);
    int count = 0;
    while (count < kPreloadCodes && codes[count])
        ++count;
    return PreloadGlyphs(reinterpret_cast<const uint16_t*>(codes), count, fontName, size, bold, italic,
                         filter);
}

int RenderFX::PreloadGlyphs(const uint16_t* codes, int count, const char* fontName, int size, bool bold,
                            bool italic, const gameswf::filter* filter)
{
    // The movie's context; the default one for a movie not loaded yet.
    gameswf::player_context* context = m_pPlayer ? m_pPlayer->get_context() : s_default_context;
    return context ? context->preload_glyphs(codes, count, fontName, size, bold, italic, filter) : 0;
}

bool RenderFX::PreloadGlyphs(character* clip)
{
    character* start = clip ? clip : GetFlashRoot();
    if (!start)
        return true;
    // The fields first: preloading touches no clip, but the buffer is reused.
    const std::vector<character*> clips = FindCharacters(start, nullptr, 0);
    for (character* c : clips)
    {
        gameswf::edit_text_character* field = c->to_edit_text();
        const gameswf::font* font = field ? field->get_text_definition().get_font() : nullptr;
        if (!font)
            continue;
        const int size =
            gameswf::device_glyph_source::get_pixel_size(field->get_text_definition().get_text_height());
        const char* text = field->get_text().c_str();
        const char* name = font->get_name().c_str();
        for (const gameswf::filter& f : field->get_effect().m_filters)
            PreloadGlyphs(text, name, size, font->is_bold(), font->is_italic(), &f);
        PreloadGlyphs(text, name, size, font->is_bold(), font->is_italic(), nullptr);
    }
    return true;
}

// --- diagnostics ---

void RenderFX::TraceHierarchy(character* clip, int flags, int depth)
{
    character* start = clip ? clip : GetFlashRoot();
    if (depth == 0)
        gameswf::log_msg("Hierarchy:\n");
    TraceClip(start, flags, depth);
}

void RenderFX::TraceClip(character* clip, int flags, int depth)
{
    if (!clip || depth > kMaxTraceDepth)
        return;
    if ((flags & TRACE_SKIP_INVISIBLE) && (!clip->get_visible() || clip->get_world_cxform().m_[3][0] == 0.f))
        return;
    sprite_instance* s = clip->to_sprite();
    if ((flags & TRACE_SKIP_DISABLED) && s && !s->get_enabled())
        return;
    const std::string indent(static_cast<size_t>(depth * kIndent), ' ');
    const unsigned address = static_cast<unsigned>(reinterpret_cast<uintptr_t>(clip));
    if (gameswf::edit_text_character* field = clip->to_edit_text())
        gameswf::log_msg("%s edit: '%s' text='%s' @ 0x%x\n", indent.c_str(), clip->get_name().c_str(),
                         field->get_text().c_str(), address);
    else if (s)
    {
        gameswf::log_msg("%s sprite: '%s' f=%d %s @ 0x%x\n", indent.c_str(), clip->get_name().c_str(),
                         s->get_current_frame(),
                         s->get_play_state() == sprite_instance::STOP ? "STOP" : "PLAY", address);
        for (int i = 0; i < s->get_child_count(); ++i)
            TraceClip(s->get_child(i), flags, depth + 1);
    }
    else
        gameswf::log_msg("%s ch: '%s' @ 0x%x\n", indent.c_str(), clip->get_name().c_str(), address);
}

void RenderFX::DBG_TraceContextInformation(character* clip)
{
    sprite_instance* s = clip ? clip->to_sprite() : nullptr;
    if (!s)
        return;
    for (int i = 0; i < s->get_child_count(); ++i)
    {
        character* child = s->get_child(i);
        gameswf::log_msg("Found child named %s\n", child->get_name().c_str());
        if (child->to_sprite())
        {
            DBG_TraceContextInformation(child);
            gameswf::log_msg("child is a sprite ...\n");
        }
    }
}

// --- clip queries ---

bool RenderFX::IsSprite(const character* clip)
{
    return clip && const_cast<character*>(clip)->to_sprite();
}

bool RenderFX::IsVisible(const character* clip)
{
    return clip && clip->get_visible();
}

bool RenderFX::IsPlayStopped(const character* clip)
{
    sprite_instance* s = clip ? const_cast<character*>(clip)->to_sprite() : nullptr;
    return !s || s->get_play_state() == sprite_instance::STOP;
}

void RenderFX::ShowClip(character* clip, bool visible)
{
    if (clip)
        clip->set_visible(visible);
}
