// The game's handle on one SWF movie: loading, per-frame advance and drawing,
// clip lookup by dotted path, clip setters, pointer input and FSCommands.
// Renderer thread only. A movie whose file is missing, or that cannot be played
// because no SWF player is linked in, has no root: every lookup then finds
// nothing and every setter changes nothing and answers false.
#pragma once

#include "gameswf/gameswf.h"

namespace gameswf
{
class render_handler;
struct filter;
} // namespace gameswf

#include <string>
#include <vector>

class RenderFX
{
public:
    static constexpr int kControllerCount = 4;
    static constexpr int kTwipsPerPixel = 20;
    static constexpr int kEventPathSize = 256;

    // Given to Initialize and CreateContext.
    struct InitializationParameters
    {
        gameswf::video_driver* videoDriver = nullptr;             // handed to the render back end
        gameswf::texture_loader_callback textureLoader = nullptr; // registered when not null
        int glyphCacheWidth = 0;                                  // TrueType glyph texture cache, pixels
        int glyphCacheHeight = 0;
        int bitmapGlyphCacheWidth = 0; // bitmap-font glyph texture cache; 0 creates none
        int bitmapGlyphCacheHeight = 0;
        bool keepFontFilesInMemory = false; // font files read whole instead of opened by path
    };

    enum EventType
    {
        FOCUS_IN = 0,
        FOCUS_OUT = 1,
        CLICKED = 2,
        KEY_INPUT = 3,
        PRESS = 4,
        DRAG = 5,
        RELEASE = 6,
        RELEASE_OUTSIDE = 7,
        ROLL_OVER = 8,
        ROLL_OUT = 9,
    };

    // Input-behaviour bits (SetInputBehavior); every movie of the game uses
    // INPUT_LOCK_WHILE_PRESSED alone.
    enum InputBehavior
    {
        INPUT_MANAGE_FOCUS = 0x1,
        INPUT_HIT_FROM_ROOT = 0x4,
        INPUT_DISABLE_COVERED = 0x8,
        INPUT_FOCUS_ON_PRESS = 0x10,
        INPUT_LOCK_WHILE_PRESSED = 0x20,
    };

    // One UI event, built on the stack for each delivery; listeners may change it.
    struct Event
    {
        gameswf::character* character = nullptr; // the clip the event concerns
        const char* name = nullptr;              // the clip's instance name
        int type = FOCUS_IN;                     // EventType
        float x = 0.f;                           // pointer in the clip's local twips
        float y = 0.f;
        int pressed = 0;                // pointer state of the causing sample
        int keys = 0;                   // key flags of KEY_INPUT, else 0
        int controller = 0;             // 0..3
        bool handled = false;           // set by a listener to skip the clip's handler
        char path[kEventPathSize] = {}; // filled by GetCharacterPath

        // Dotted path of the clip from its outermost named ancestor down, built
        // on first use (at most 255 characters); empty for a null clip.
        const char* GetCharacterPath();
    };

    // Receiver of a movie's events and FSCommands (not owned by the movie).
    class EventListener
    {
    public:
        virtual ~EventListener() = default;
        virtual void OnEvent(Event& event) { (void)event; }
        virtual void OnFSCommand(const char* command, const char* argument)
        {
            (void)command;
            (void)argument;
        }
        virtual bool CanHandleEvent(Event& event)
        {
            (void)event;
            return true;
        }
    };

    // One pointer sample, in screen pixels.
    struct Cursor
    {
        float x = 0.f;
        float y = 0.f;
        float rotation = 0.f; // radians, given to the controller's cursor clip
        int pressed = 0;      // 1 while the pointer touches the screen
    };

    // Process-wide player set-up. Initialize does nothing while the default
    // context exists; Finalize releases what Initialize created.
    static void Initialize(InitializationParameters& parameters);
    static void Finalize();
    static gameswf::player_context* GetDefaultContext() { return s_default_context; }
    // A new context with its own glyph caches; the caller owns it.
    static gameswf::player_context* CreateContext(InitializationParameters& parameters);
    static void DestroyContext(gameswf::player_context* context); // null is ignored

    // Orientation of the render back end (shared by every movie).
    static void SetOrientation(gameswf::orientation_mode mode);
    static gameswf::orientation_mode GetOrientation();
    // Draws every primitive on its own (no batching).
    static void SetWireFrame(bool on);
    // The OpenGL ES back end made by Initialize (null before and after).
    static gameswf::render_handler* GetRenderHandler() { return s_render_handler; }
    // Context-wide texture and font operations over the movies of a context
    // (null = the default context).
    static void UnloadTextures(gameswf::player_context* context);
    static void ReloadTextures(bool flag, gameswf::player_context* context);
    static void ForceTexturesToVRAM(bool draw, gameswf::player_context* context);
    static void ClearGlyphTextureCaches(gameswf::player_context* context);
    static void ClearFonts(gameswf::player_context* context);
    static void UnloadFont(gameswf::player_context* context);

    RenderFX();
    virtual ~RenderFX();
    RenderFX(const RenderFX&) = delete;
    RenderFX& operator=(const RenderFX&) = delete;

    // Loads the movie at path on the context (null = the default one). A missing
    // file leaves the movie without a root; nothing is reported.
    virtual void Load(const char* path, gameswf::player_context* context);
    // Drops the root and the player, the search context and the controllers' clips.
    virtual void Unload();
    // Advances the movie by ms and then delivers the deferred clicks.
    virtual void Update(int ms, bool flag);

    void Render();
    void BeginDisplay();
    void EndDisplay();
    gameswf::character* GetRoot() const { return m_pRoot; }
    const char* GetPath() const { return m_path.c_str(); }
    void SetViewport(int x, int y, int width, int height); // pixels
    void SetTextBufferingEnabled(bool enabled);
    void SetRenderCachingEnabled(bool enabled);

    // The clip below the search context, then below the root, for a dotted path
    // such as "HUD.txtSpeed"; null when none.
    gameswf::character* Find(const char* path);
    // Breadth-first search below and including clip; null for a null path or clip.
    gameswf::character* Find(const char* path, gameswf::character* clip);
    void SetContext(gameswf::character* clip) { m_pSearchContext = clip; }
    gameswf::character* GetContext() const { return m_pSearchContext; }

    // Setters on a dotted path: a path that names no clip changes nothing and
    // the result is false.
    bool SetVisible(const char* path, bool visible);
    bool SetText(const char* path, const char* utf8, bool html);
    bool SetText(gameswf::character* field, const char* utf8, bool html);
    bool SetMember(const char* path, const char* member, const char* value);
    bool GotoFrame(const char* path, const char* label, bool play);
    bool GotoFrame(const char* path, int frame, bool play);
    bool GotoFrame(gameswf::character* clip, const char* label, bool play);
    bool GotoFrame(gameswf::character* clip, int frame, bool play);
    bool PlayAnim(const char* path, const char* label, int unused);
    bool PlayAnim(gameswf::character* clip, const char* label, int unused);
    bool SetEnabled(gameswf::character* clip, bool enabled);
    bool RegisterDisplayCallback(const char* path, void (*callback)(gameswf::render_state&, void*),
                                 void* user);
    bool SetCursor(const char* path, int controller);
    // The colour of the shadow or glow at index of the clip's filter list
    // (0xAARRGGBB); the clip gets its own copy of its effect. False (nothing
    // changed) for a null clip, an index outside the list or another filter type.
    bool SetColorFilter(gameswf::character* clip, int index, unsigned colour);
    bool SetColorFilter(const char* path, int index, unsigned colour);
    // Rasterises the glyphs of codes (font, pixel size, style, and a text
    // filter or null) into the movie's glyph atlases now.
    void PreloadGlyphs(const unsigned short* codes, int count, const char* fontName, int size, bool bold,
                       bool italic, const gameswf::filter* filter);
    // Runs the filter engine over the movie when one exists (never in the game).
    void PreRender();

    // Input and events.
    void SetEventListener(EventListener* listener) { m_pListener = listener; }
    EventListener* GetEventListener() const { return m_pListener; }
    void SetInputBehavior(int bits) { m_nInputBehavior = bits; }
    int GetInputBehavior() const { return m_nInputBehavior; }
    void SetControllerEnabled(int controller, bool enabled);
    // One pointer sample for controller 0..3; any other index is ignored.
    void UpdateCursor(Cursor& cursor, int controller);
    void SetFocus(gameswf::character* clip, int controller);
    void SetFocus(const char* path, int controller);
    void ResetFocus(int controller) { SetFocus(static_cast<gameswf::character*>(nullptr), controller); }
    gameswf::character* GetFocus(int controller) const;
    // Whether some controller waits for a button animation to deliver a click.
    bool HasPendingClick() const;
    // The listener's OnEvent, then (unless handled) the clip's own handler.
    void SendEvent(Event& event);
    void FSCommand(const char* command, const char* argument);

    // Whether a clip takes part in mouse handling: a clip named with "btn"
    // when it is no sprite or an enabled one; any other clip does not (a sprite
    // with ActionScript mouse handlers of its own always does, by the player).
    // The player's hook for sprites from Initialize to Finalize.
    static bool CanHandleMouseEvent(gameswf::character* clip);

    // Clip queries used by the screen stack.
    static bool IsSprite(const gameswf::character* clip);
    static bool IsVisible(const gameswf::character* clip);
    static bool IsPlayStopped(const gameswf::character* clip);
    void ShowClip(gameswf::character* clip, bool visible);
    // Clip and its descendants (depth-first, pre-order) whose name contains
    // pattern (all with null); flags 0x1 skip invisible, 0x2 skip disabled
    // sprites, 0x4 skip unnamed. The result stays valid until the next call.
    const std::vector<gameswf::character*>& FindCharacters(gameswf::character* clip, const char* pattern,
                                                           int flags);

protected:
    struct Controller
    {
        float x = 0.f;
        float y = 0.f;
        float rotation = 0.f;
        int pressed = 0;
        gameswf::character* focus = nullptr;
        gameswf::character* hover = nullptr;        // under the pointer at the last sample
        gameswf::character* cursor = nullptr;       // follows the pointer, or null
        gameswf::character* pendingClick = nullptr; // clicked when its animation stops
        gameswf::character* pressedClip = nullptr;  // dragged since the last press
        bool enabled = true;                        // a disabled controller ignores samples

        void Reset();
    };

private:
    static gameswf::player_context* s_default_context; // created by Initialize
    static gameswf::render_handler* s_render_handler;   // owned, created by Initialize
    static gameswf::orientation_mode s_orientation;

    std::vector<gameswf::character*> m_foundClips;       // FindCharacters result
    gameswf::player_context* m_pPlayerContext = nullptr; // context of the loaded movie, not owned
    gameswf::character* m_pRoot = nullptr;               // null while no movie is played
    gameswf::character* m_pSearchContext = nullptr;      // not owned
    std::string m_path;
    Controller m_controllers[kControllerCount];
    int m_nInputBehavior = 0;             // InputBehavior bits
    EventListener* m_pListener = nullptr; // not owned
};
