// The game's handle on one SWF movie played by the player (gameswf): loading
// on a player context, per-frame advance and drawing with a viewport and an
// orientation, clip lookup by dotted path, clip setters and getters, display
// callbacks, glyph preloading, and the turning of pointer samples of up to
// four pointers into UI events for a listener and the clips' ActionScript
// handlers. Pixel values crossing this class are multiplied or divided by 20
// (the player works in twips). Renderer thread only. A movie whose file is
// missing or corrupt has no root: every lookup then finds nothing and every
// setter changes nothing and answers false.
#pragma once

#include "gameswf/gameswf.h"
#include "gameswf/smart_ptr.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gameswf
{
class as_value;
class player;
class render_handler;
class root;
class sprite_instance;
class tu_file;
struct filter;
} // namespace gameswf

class RenderFX
{
public:
    static constexpr int kControllerCount = 4;
    static constexpr int kTwipsPerPixel = 20;
    static constexpr int kEventPathSize = 256;
    static constexpr int kMaxPathLevels = 32;    // ancestors a clip path names at most
    static constexpr int kTextBufferSize = 8192; // FormatText / FormatHTML
    // A "released" or "clicked" animation that has not stopped after this long
    // delivers its click all the same, so that a segment that never stops
    // cannot lock its controller (or hide animations of its movie) for good.
    static constexpr int kAnimationTimeoutMs = 3000;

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

    // Input-behaviour bits (SetInputBehavior); 0x2 has no meaning. Every movie
    // of the game uses INPUT_LOCK_WHILE_PRESSED alone.
    enum InputBehavior
    {
        INPUT_MANAGE_FOCUS = 0x1,       // the focus stays put when the pointer leaves its clip
        INPUT_HIT_FROM_ROOT = 0x4,      // hit tests from the root movie clip, not the search context
        INPUT_DISABLE_COVERED = 0x8,    // MenuFX disables the clips of covered screens
        INPUT_FOCUS_ON_PRESS = 0x10,    // the focus moves only on a press
        INPUT_LOCK_WHILE_PRESSED = 0x20 // a controller with a pending click ignores its samples
    };

    // Key bits of UpdateInput.
    enum InputKeys
    {
        KEY_UP = 0x1,
        KEY_DOWN = 0x2,
        KEY_LEFT = 0x4,
        KEY_RIGHT = 0x8,
        KEY_SELECT = 0x10,
    };

    // Flags of FindCharacters.
    enum FindFlags
    {
        FIND_SKIP_INVISIBLE = 0x1,
        FIND_SKIP_DISABLED = 0x2,
        FIND_SKIP_UNNAMED = 0x4,
    };

    // Flags of TraceHierarchy.
    enum TraceFlags
    {
        TRACE_SKIP_INVISIBLE = 0x1,
        TRACE_SKIP_DISABLED = 0x8,
    };

    // One UI event, built on the stack for each delivery; listeners may change
    // it. The clip is held by the sender for as long as the delivery lasts.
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

        // Dotted path of the clip from its outermost named ancestor down
        // (names of at most 32 levels, empty names skipped, at most 255
        // characters), built on first use; empty for a null clip.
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

    // The state of one pointer. The five clips are strong references: a clip a
    // script or a screen change takes off the stage stays valid here until the
    // controller lets it go. Such a clip is dropped, without events, at the
    // next sample or update that finds it off the stage; a pending click is
    // delivered at the next update all the same.
    struct Controller
    {
        float x = 0.f; // screen position of the last sample
        float y = 0.f;
        float rotation = 0.f;
        int pressed = 0;
        gameswf::smart_ptr<gameswf::character> focus;
        gameswf::smart_ptr<gameswf::character> hover;        // under the pointer at the last sample
        gameswf::smart_ptr<gameswf::character> cursor;       // follows the pointer, or null
        gameswf::smart_ptr<gameswf::character> pendingClick; // clicked when its animation stops
        gameswf::smart_ptr<gameswf::character> pressedClip;  // dragged since the last press
        bool enabled = true;                                 // a disabled controller ignores samples
        int pendingMs = 0; // ms the pending click has waited for its animation

        // Releases the five clip references.
        void Reset();
    };

    // One step of the breadth-first path search.
    struct DepthSearchEntry
    {
        gameswf::character* clip = nullptr;
        const char* rest = nullptr; // the part of the searched path still to match
    };

    // The work data of the path search, kept to spare allocations.
    struct DepthSearchData
    {
        std::vector<int> levels; // start of each level in entries
        std::vector<DepthSearchEntry> entries;
    };

    // Named clips below the search context by instance name, with the dotted
    // path of their named ancestors and themselves.
    class SearchIndex
    {
    public:
        struct Entry
        {
            gameswf::character* clip = nullptr; // valid until the next rebuild or a change of the movie
            std::string path;                   // at most 255 characters
        };

        void Clear() { m_entries.clear(); }
        void Add(gameswf::character* clip);
        // The first entry named by the last component of path whose stored path
        // holds every component of path in order; null when none.
        gameswf::character* Find(const char* path) const;
        size_t Size() const { return m_entries.size(); }

    private:
        std::map<std::string, std::vector<Entry>> m_entries;
    };

    // --- process-wide set-up ---

    // Does nothing while the default context exists. Otherwise installs the
    // file opener, the FSCommand and mouse hooks (and the log hook while the
    // player parses verbosely), creates and opens the render back end, turns
    // antialiasing on, registers the texture loader when given, initialises
    // the player's standard tables and creates the default context.
    static void Initialize(InitializationParameters& parameters);
    // Logs that it is deprecated and initialises with the driver, no loader,
    // no glyph caches and font files kept in memory.
    static void Initialize(gameswf::video_driver* videoDriver);
    // Only logs that it is deprecated.
    static void InitializeGlyphTextureCache(int width, int height);
    // Destroys the default context and the back end, then clears the player's
    // tables and hooks.
    static void Finalize();
    static gameswf::player_context* GetDefaultContext() { return s_default_context; }
    // A new context with its own glyph caches; the caller owns it.
    static gameswf::player_context* CreateContext(InitializationParameters& parameters);
    static void DestroyContext(gameswf::player_context* context); // null is ignored

    // Orientation and wire frame of the render back end (shared by every movie).
    static void SetOrientation(gameswf::orientation_mode mode);
    static gameswf::orientation_mode GetOrientation();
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

    // Whether a clip takes part in pointer input: a clip named with "btn"
    // unless it is a disabled sprite; any other clip when the player's own
    // mouse flag of it is set. Also the player's mouse hook for sprites.
    static bool CanHandleMouseEvent(gameswf::character* clip);
    // The player's hooks: files opened with mode "rb"; an FSCommand goes to
    // the RenderFX that plays the clip's movie; messages go to standard
    // output while the player parses verbosely, errors also to standard error.
    static gameswf::tu_file* file_opener(const char* path);
    static void fscommand_callback_handler(gameswf::character* clip, const char* command,
                                           const char* argument);
    static void log_callback(bool error, const char* text);

    RenderFX();
    virtual ~RenderFX();
    RenderFX(const RenderFX&) = delete;
    RenderFX& operator=(const RenderFX&) = delete;

    // --- the movie ---

    // Loads the movie at path on the context (null = the default one) in a
    // new player of its own whose work directory is the movie's folder. A
    // missing or corrupt file leaves the movie without a root.
    virtual void Load(const char* path, gameswf::player_context* context);
    // Resets the back end, releases the root and the player, clears the
    // search context and resets the controllers.
    virtual void Unload();
    // Advances the movie by ms (flag goes to the player's advance) and then
    // delivers the deferred clicks.
    virtual void Update(int ms, bool flag);

    // Displays the root movie with the back end turned for the application's
    // orientation (normal for landscape, half a turn otherwise).
    void Render();
    void BeginDisplay();
    void EndDisplay();
    void SetViewport(int x, int y, int width, int height);  // pixels
    void SetBounds(float x0, float y0, float x1, float y1); // twips
    // Runs the filter engine on the root when one exists.
    void PreRender();
    void SetTextBufferingEnabled(bool enabled);
    void SetRenderCachingEnabled(bool enabled);
    gameswf::root* GetRoot() const { return m_pRoot.get_ptr(); }
    gameswf::character* GetFlashRoot() const; // the root movie clip, null without a root
    gameswf::player* GetPlayer() const { return m_pPlayer.get_ptr(); }
    const char* GetPath() const { return m_path.c_str(); }
    // The bitmaps stay with the context-wide operations: these do nothing.
    void FreeSWFTexture() {}
    void ReloadSWFTexture() {}

    // --- lookup ---

    // The clip for a dotted path: below the search context, then below the
    // root movie clip, then as an ActionScript target path of the root movie;
    // null when none.
    gameswf::character* Find(const char* path);
    // Breadth-first search below and including clip: each component of the
    // path may match at any depth below the previous match, the shallowest
    // match wins (the first in display-list order among equals); null for a
    // null path or clip.
    gameswf::character* Find(const char* path, gameswf::character* clip);
    // Clip and its descendants (depth-first, pre-order) whose name contains
    // pattern (all with null), FindFlags applied. The result stays valid
    // until the next call.
    const std::vector<gameswf::character*>& FindCharacters(gameswf::character* clip, const char* pattern,
                                                           int flags);
    void SetContext(gameswf::character* clip);
    gameswf::character* GetContext() const { return m_pSearchContext.get_ptr(); }
    // Rebuilt on each call from the named clips below the search context.
    const SearchIndex& GetSearchIndex();

    // --- setters and getters; a path that names no clip changes nothing ---

    bool SetText(gameswf::character* clip, const char* utf8, bool html); // edit texts only
    bool SetText(const char* path, const char* utf8, bool html);
    const char* GetText(gameswf::character* clip); // edit texts only, else null
    const char* GetText(const char* path);
    // Formats into the shared buffer (8191 characters at most), then SetText.
    bool FormatText(gameswf::character* clip, const char* format, ...) __attribute__((format(printf, 3, 4)));
    bool FormatText(const char* path, const char* format, ...) __attribute__((format(printf, 3, 4)));
    bool FormatHTML(gameswf::character* clip, const char* format, ...) __attribute__((format(printf, 3, 4)));
    bool FormatHTML(const char* path, const char* format, ...) __attribute__((format(printf, 3, 4)));
    bool SetVisible(const char* path, bool visible);
    // Sprites only: disabling plays "disabled"; enabling plays "activated" (or
    // "focus_out" without it); nothing when the flag is already so.
    bool SetEnabled(gameswf::character* clip, bool enabled);
    bool SetEnabled(const char* path, bool enabled);
    // Sprites only: the labelled (or numbered, 0-based) frame, then play or
    // stop; false when the label does not exist.
    bool GotoFrame(gameswf::character* clip, const char* label, bool play);
    bool GotoFrame(gameswf::character* clip, int frame, bool play);
    bool GotoFrame(const char* path, const char* label, bool play);
    bool GotoFrame(const char* path, int frame, bool play);
    // GotoFrame(clip, label, true); unused is not used.
    bool PlayAnim(gameswf::character* clip, const char* label, int unused);
    bool PlayAnim(const char* path, const char* label, int unused);
    bool IsAnimOver(gameswf::character* clip); // sprites only: on the last frame
    bool IsAnimOver(const char* path);
    int GetFrameCount(gameswf::character* clip); // sprites only, else 0
    int GetFrameCount(const char* path);
    // The member of the clip the path names (found by Find, else as an
    // ActionScript target of the root movie).
    bool SetMember(gameswf::character* clip, const char* name, const gameswf::as_value& value);
    bool SetMember(gameswf::character* clip, const char* name, const char* value);
    bool SetMember(gameswf::character* clip, const char* name, int value);
    bool SetMember(const char* path, const char* name, const gameswf::as_value& value);
    bool SetMember(const char* path, const char* name, const char* value);
    bool SetMember(const char* path, const char* name, int value);
    // Sprites only: a variable of the clip's ActionScript environment.
    bool SetLocalVariable(gameswf::character* clip, const char* name, const gameswf::as_value& value);
    bool SetLocalVariable(const char* path, const char* name, const gameswf::as_value& value);
    // The clip's ActionScript method in the environment of the clip (a sprite)
    // or of its parent (a sprite); false when neither, or no such method.
    bool InvokeASCallback(gameswf::character* clip, const char* method, const gameswf::as_value* args,
                          int count, gameswf::as_value* result = nullptr);
    bool InvokeASCallback(const char* path, const char* method, const gameswf::as_value* args, int count,
                          gameswf::as_value* result = nullptr);
    // False when the clip is null.
    bool RegisterDisplayCallback(gameswf::character* clip, void (*callback)(gameswf::render_state&, void*),
                                 void* user);
    bool RegisterDisplayCallback(const char* path, void (*callback)(gameswf::render_state&, void*),
                                 void* user);
    // Replaces the clip by a bitmap character made from the texture.
    bool SetTexture(gameswf::character* clip, void* videoTexture);
    bool SetTexture(const char* path, void* videoTexture);
    // Colour transform = identity with the alpha multiplier (non-finite: 0).
    bool SetAlpha(gameswf::character* clip, float alpha);
    bool SetAlpha(const char* path, float alpha);
    float GetAlpha(gameswf::character* clip); // 0 for null
    float GetAlpha(const char* path);
    // From two 0xAARRGGBB words: multipliers byte / 255, additive terms the bytes.
    bool SetColorTransform(gameswf::character* clip, uint32_t mul, uint32_t add);
    bool SetColorTransform(const char* path, uint32_t mul, uint32_t add);
    // The colour (0xAARRGGBB) of a drop shadow or glow of the clip's filters
    // (a copy of the effect becomes the clip's own); false, nothing changed,
    // for a bad index or another filter type.
    bool SetColorFilter(gameswf::character* clip, int index, uint32_t colour);
    bool SetColorFilter(const char* path, int index, uint32_t colour);
    // Moves the clip to pixel position x, y of its parent, keeping scale and
    // rotation.
    bool SetPosition(gameswf::character* clip, float x, float y);
    bool SetPosition(const char* path, float x, float y);
    // The controller's cursor clip (null when not found).
    bool SetCursor(const char* path, int controller);
    void SetFocus(gameswf::character* clip, int controller);
    void SetFocus(const char* path, int controller);
    void ResetFocus(int controller) { SetFocus(static_cast<gameswf::character*>(nullptr), controller); }
    gameswf::character* GetFocus(int controller) const;

    // --- input and events ---

    void SetEventListener(EventListener* listener) { m_pListener = listener; }
    EventListener* GetEventListener() const { return m_pListener; }
    void SetInputBehavior(int bits) { m_nInputBehavior = bits; }
    int GetInputBehavior() const { return m_nInputBehavior; }
    Controller* GetController(int index); // null outside 0..3
    void SetControllerEnabled(int controller, bool enabled);
    // One pointer sample for controller 0..3; any other index is ignored, and
    // so is every sample while the viewport or the movie's frame has no size.
    void UpdateCursor(Cursor& cursor, int controller);
    // Key navigation among the visible, enabled "btn" clips (InputKeys).
    void UpdateInput(int keys, int controller);
    // Whether some controller waits for a button animation to deliver a click.
    bool HasPendingClick() const;
    // The listener's OnEvent, then (unless handled) the clip's ActionScript
    // handler; nothing without a listener.
    void SendEvent(Event& event);
    void FSCommand(const char* command, const char* argument);
    // The inverse of the clip's world matrix applied to a movie point (twips).
    static void GetLocalPosition(gameswf::character* clip, float x, float y, float* outX, float* outY);

    // --- glyph preloading ---

    // Glyph atlas regions made now for the text in a font and size (pixels),
    // plain and, with a filter, baked with its blur or glow; the number of
    // glyphs the font has.
    int PreloadGlyphs(const char* utf8, const char* fontName, int size, bool bold, bool italic,
                      const gameswf::filter* filter);
    int PreloadGlyphs(const uint16_t* codes, int count, const char* fontName, int size, bool bold,
                      bool italic, const gameswf::filter* filter);
    // Every edit text below clip (the root movie clip when null): once per
    // filter of the field and once plain, in the field's font and size.
    bool PreloadGlyphs(gameswf::character* clip);

    // --- diagnostics, through the player's log ---

    void TraceHierarchy(gameswf::character* clip, int flags, int depth);
    void DBG_TraceContextInformation(gameswf::character* clip);

    // --- clip queries used by the screen stack and the game states ---

    static bool IsSprite(const gameswf::character* clip);
    static bool IsVisible(const gameswf::character* clip);
    // True for a stopped sprite and for any clip without a timeline.
    static bool IsPlayStopped(const gameswf::character* clip);
    void ShowClip(gameswf::character* clip, bool visible);
    // Whether clip is still part of this movie's stage.
    bool IsOnStage(const gameswf::character* clip) const;

private:
    static gameswf::player_context* s_default_context; // created by Initialize
    static gameswf::render_handler* s_render_handler;  // owned, created by Initialize
    static gameswf::orientation_mode s_orientation;
    static char s_textBuffer[kTextBufferSize]; // FormatText / FormatHTML

    gameswf::character* DepthSearch(const char* path, gameswf::character* clip);
    void CollectCharacters(gameswf::character* clip, const char* pattern, int flags);
    void CollectIndex(gameswf::character* clip);
    void TraceClip(gameswf::character* clip, int flags, int depth);
    gameswf::character* FindForMember(const char* path);
    bool SetFormattedText(gameswf::character* clip, bool html);
    // Builds an event for clip at a movie point (twips, local position computed).
    void BuildEvent(Event& event, gameswf::character* clip, int type, float mx, float my, int pressed,
                    int controller) const;
    // Drops the clips of a controller that have left the stage.
    void DropRemovedClips(Controller& c);
    void DeliverClick(int controller);
    // Sprite frame helpers (false for anything but a sprite).
    static bool HasLabel(gameswf::character* clip, const char* label);

    std::vector<gameswf::character*> m_foundClips; // FindCharacters result
    SearchIndex m_searchIndex;
    DepthSearchData m_depthSearch;
    gameswf::smart_ptr<gameswf::player> m_pPlayer;          // made by Load
    gameswf::smart_ptr<gameswf::root> m_pRoot;              // null while no movie plays
    gameswf::weak_ptr<gameswf::character> m_pSearchContext; // not owned
    std::string m_path;
    Controller m_controllers[kControllerCount];
    int m_nInputBehavior = 0;             // InputBehavior bits
    EventListener* m_pListener = nullptr; // not owned
};
