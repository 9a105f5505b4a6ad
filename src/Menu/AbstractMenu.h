// Base of every menu screen of the game's movies: the dispatch of the movies'
// FSCommands (screen navigation, race actions as delayed actions, menu sounds),
// the localised static texts of the screen, the option slider and the on/off
// switch with the swallowing of the click that ends a drag, the screen's music,
// cash texts and achievement pop-up on focus, the sprite animation ticks, the
// front end's shared selection (static members that live for the whole run),
// and the display callbacks that paint game sprites into clips. Renderer
// thread only.
#pragma once

#include "Menu/MenuFX.h"

#include <cstdint>
#include <string>

class Sprite;
struct TrackDesc;

class AbstractMenu : public MenuFXState
{
public:
    static constexpr int kTextBufferSize = 256;
    static constexpr int kBackOnlineSize = 32;
    static constexpr int kNoMusic = -1;
    static constexpr int kSliderFrames = 100;     // frames 0..100 of "OptionsDrag.Value"
    static constexpr int kSkipClickPixels = 2;    // a slider drag beyond this swallows the next click
    static constexpr int kSpriteTickMs = 100;     // menu sprites advance one step per tick
    static constexpr int kLoadingSprite = 5;      // entry of Game::m_pSprites: the loading spinner
    static constexpr int kEarningsTextId = 67759; // the earnings label beside the cash
    static constexpr unsigned kSpinnerPaintFlags = 0x20;

    explicit AbstractMenu(const char* clipName);
    ~AbstractMenu() override;

    using MenuFXState::Update;
    void Create() override;
    void Show() override;
    void GotFocus() override;
    void LostFocus() override;
    // Steps the selected track's menu sprite and the loading spinner in
    // kSpriteTickMs ticks of Game::m_nFrameTime.
    void Update() override;
    // Slider and switch tracking from the pointer of the event's controller
    // (the current game state's touch table); nothing without that pointer.
    void OnEvent(RenderFX::Event& event) override;
    void OnFSCommand(const char* command, const char* argument) override;
    // Refuses (once) the click or release that ends a slider drag.
    bool CanHandleEvent(RenderFX::Event& event) override;

    // Localised static texts of the screen (null = this screen) in the movie
    // (null = this screen's owner): the string table named after the screen
    // pairs clip paths (a trailing "." dropped) with texts. A missing table or
    // clip is skipped silently.
    virtual void SetStaticString(MenuFXState* state, MenuFX* movie);
    virtual void UpdateTutorial() {}
    virtual void PlayTutorial() {}
    // Clamps m_dragPos to 0..1 (NaN becomes 1) and shows it on "OptionsDrag.Value".
    virtual void UpdateDrag();
    // Pops screens down to the named one; when it is not stacked, pops down to
    // one screen and switches to it. An empty stack gets the name pushed.
    virtual void PopToMenu(const char* name);
    // Whether the drag on an on/off switch flips it: by the frame of
    // "SliderOnOff" below clip and the drag direction (equal x never flips).
    virtual bool CanDragBtnSwitch(gameswf::character* clip);

    // The clip's bounds in screen pixels x 20: its bounds in its parent, through
    // the parent's world matrix, x scaled by screen width / movie width and y
    // by screen height / movie height (a movie without a size is not scaled).
    // Nothing when either pointer is null.
    static void GetBounds(gameswf::character* clip, gameswf::rect* out);
    // The render core's viewport: the smallest rectangle of the screen's aspect
    // ratio holding r (twips; null = the whole screen), mirrored for the
    // reversed orientation (Game::m_nOrientation 3).
    static void SetViewport(gameswf::rect* r);
    // What SetViewport gives the render core: x, y, width, height in pixels
    // from the top-left corner. A screen or a rectangle without a size never
    // divides by zero; a rectangle that is not finite gives the whole screen.
    static void FitViewport(const gameswf::rect* r, int out[4]);
    // Paints the loading spinner at the centre of r (twips; the screen centre
    // for null) over the whole screen's viewport and flushes the 2D batch.
    static void RenderLoadingAnim(gameswf::rect* r);

    // Display callbacks (the user pointer is not used). Each leaves the SWF
    // player's 2D pass (lock cleared, 2D ended), paints, flushes the 2D batch,
    // begins 2D again and sets Lib3D::m_bLock2D. A missing sprite paints nothing.
    static void RenderCarFlag(gameswf::render_state& state, void* user);
    static void RenderCarLogo(gameswf::render_state& state, void* user);
    static void RenderTrackFlag(gameswf::render_state& state, void* user);
    static void RenderTrackMinimap(gameswf::render_state& state, void* user);
    static void RenderLoading(gameswf::render_state& state, void* user);

    // Sprite paint flags of the clip's world alpha multiplier: (1 - alpha) x
    // 255 in bits 16..23, the byte kept in 0..255 (a non-finite alpha paints
    // opaque).
    static unsigned TransparencyFlags(const gameswf::render_state& state);
    // Paints the current animation of the sprite's slot fitted into the clip
    // of the render state (the largest scale at which module 0 of frame
    // sizeFrame fits, centred along the axis with room to spare) with the
    // clip's transparency. Nothing for a null sprite or a clip without size.
    static void PaintFittedAnimation(Sprite* sprite, const gameswf::render_state& state, int slot,
                                     int sizeFrame);
    // Paints the sprite's frame fitted into the clip as PaintFittedAnimation
    // does (module 0 of that frame gives the size). Nothing for a null sprite.
    static void PaintFittedFrame(Sprite* sprite, const gameswf::render_state& state, int frame);
    // Paints the sprite's frame at scale with its top-left corner at the
    // clip's, with the clip's transparency. Nothing for a null sprite.
    static void PaintClipFrame(Sprite* sprite, const gameswf::render_state& state, int frame, float scale);
    // The catalogue track at index: null outside the catalogue or without a
    // track manager (a selection of -1 names no track).
    static TrackDesc* GetTrackDesc(int index);
    // The clip's width in its parent, pixels; 0 for null.
    static float ClipWidthPixels(const gameswf::character* clip);

    // Whether name is a file name of its own (no folder part, not "." or
    // ".."): the only screenshot name "TakeScreenshot" accepts.
    static bool IsBareFileName(const char* name);

    bool HasFocus() const { return m_bHasFocus; }
    bool IsSkippingClick() const { return m_bSkipClick; }
    int GetMenuMusic() const { return m_nMenuMusic; }
    void SetMenuMusic(int id) { m_nMenuMusic = id; }
    int GetDragStartX() const { return m_nDragStartX; }
    int GetDragLastX() const { return m_nDragLastX; }

    // Shared selection of the front end.
    static int m_nCrtTrackSelection; // selected track index, -1 none
    static int m_nCrtCarSelection;   // position of the selected car in m_carClassList
    static int* m_carClassList;      // car indexes being browsed, not owned here
    static int m_carListNum;         // entries of m_carClassList
    static int m_nCtrCarIndex;       // car whose brand logo and flag are drawn
    static int m_nCrtBrandID;
    static int m_nCrtColorSelection;
    static int m_nCrtSpoilerSelection;
    static int m_currentProduct;                  // selected shop item
    static bool m_bAutoConnect;                   // the multiplayer screens connect on their own
    static char m_strBackOnline[kBackOnlineSize]; // screen to return to from the online screens
    static float m_dragPos;                       // option slider position, 0..1

protected:
    // "_root.CurrentCash.CashTexts": the active profile's money (0 without a
    // profile manager) in "txtCash" and the earnings label in "txtEarnings".
    void ShowCash();
    // The screen's one-time tutorial ("<state name>.AllTutos.FullTuto"), kept
    // in the active profile's tutorial word `word` (1..kTutorials - 1): while
    // the player's tutorial switch (bit 0 of word 0) is set the clip is only
    // shown; otherwise, while bit 0 of the word is clear, it plays from
    // "Step1", the bit is set and the profile saved. Nothing without the clip
    // or an active profile.
    void PlayProfileTutorial(int word);
    // The menu sprite of the selected track, null when there is none.
    static Sprite* SelectedTrackSprite();
    // Adds dt ms to m_nLoadingSpriteTime and steps the loading spinner once
    // per whole kSpriteTickMs in it.
    void StepLoadingSpinner(int dt);

    bool m_bHasFocus = false;               // between GotFocus and LostFocus
    int m_nDragStartX = 0;                  // screen x of the press on a slider or switch
    int m_nDragLastX = 0;                   // screen x of the last drag sample
    bool m_bSkipClick = false;              // the next click or release of the screen is refused
    int m_nTrackSpriteTime = 0;             // ms towards the next step of the track sprite
    int m_nLoadingSpriteTime = 0;           // ms towards the next step of the loading spinner
    int m_nMenuMusic = kNoMusic;            // sound id of the screen's music, -1 none
    uint16_t m_wText[kTextBufferSize] = {}; // UTF-16 work buffer of the screens
    std::string m_strText;                  // UTF-8 work string of the screens
};
