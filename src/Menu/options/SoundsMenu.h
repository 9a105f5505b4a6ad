// The sound screen ("SoundsMenu", in the front end and the in-race menus): the
// master, music and effects volumes, applied to the sound manager at once and
// saved with the profile when the screen is hidden; in the in-race menus it
// also takes the background music over (music 148) and gives it back. Where
// the phone's music library can be used (MusicLibrary) the screen is also its
// player: play controls, collection buttons and a kinetic list of 12 entries
// "mc_content.SongButton%d" scrolled by the finger; without a library (always,
// in this system) the player stays hidden and only the volumes work.
#pragma once

#include "Menu/AbstractMenu.h"

#include <string>

class MusicLibrary;

class SoundsMenu : public AbstractMenu
{
public:
    enum VolumeKind
    {
        VOLUME_MASTER = 0,
        VOLUME_MUSIC = 1,
        VOLUME_EFFECTS = 2,
    };

    static constexpr int kVolumeKinds = 3;
    static constexpr float kStep = 0.05f;   // of "btnRight" and "btnLeft"
    static constexpr int kSliderSound = 24; // a press on the master or effects slider
    static constexpr int kMenuMusic = 148;  // the in-race screen's music
    static constexpr int kRefreshMs = 5000;

    // The song list: kEntries clips reused as the list scrolls, one row of
    // kRowHeight pixels each, from y kFirstEntryY at scroll offset 0.
    static constexpr int kEntries = 12;
    static constexpr int kRowHeight = 38;
    static constexpr int kEntryX = -21;
    static constexpr int kFirstEntryY = 9;
    static constexpr int kVisibleRows = 4;
    static constexpr int kWindowHeight = 142;   // the offset stays within 0 .. count x kRowHeight - this
    static constexpr int kWrapTop = -162;       // an entry above this wraps to the bottom
    static constexpr int kWrapBottom = 332;     // one below this to the top
    static constexpr int kHalfRow = 20;         // a remainder from this on counts as the next row
    static constexpr int kClickSlack = 10;      // a row's click point below its y
    static constexpr int kTrackNameChars = 38;  // characters of an entry's name
    static constexpr int kFlickMs = 30;         // a flick is measured after at least this long
    static constexpr int kFlickPixels = 5;      // and over more than this
    static constexpr float kFlickFactor = 14.f; // velocity = total x this / elapsed ms
    static constexpr float kVelocityDecay = 1.5f / 100.f; // per ms

    // One entry of the list.
    struct ListEntry
    {
        int item = -1; // the collection item it shows, -1 empty (hidden)
        int x = kEntryX;
        int y = kFirstEntryY; // pixels in "mc_content"
        bool wrap = false;    // moved past the window's edge: to go to the other end
    };

    explicit SoundsMenu(const char* clipName);
    ~SoundsMenu() override;

    void Create() override;
    void Show() override;
    void Hide() override;
    void GotFocus() override;
    void Update(int ms) override;
    void OnEvent(RenderFX::Event& event) override;

    // x clamped to 0..1 (NaN: 0) becomes the volume of the kind and the
    // settings' rounded percentage; the sound manager's music and effects
    // volumes become music x master and effects x master (0 for both when the
    // master percentage is 0). A kind outside the three changes nothing.
    void SetVolume(int kind, float x);
    void IncVolume(int kind, float d);
    float GetVolume(int kind) const;
    // The three sliders and their "%d%%" texts.
    void UpdateVolume();

    // The four collection buttons: "Selected" on the game-music button with
    // gameMusic, otherwise on the button of the library's collection type.
    void UpdateCurrentMode(bool gameMusic);

    // The list laid out afresh for count items (negative: none) from the top,
    // nothing selected.
    void InitScrollingList(int count);
    // Entries marked for wrapping move to the other end of the window (the
    // bottom when the list moves down through its items) and show the items
    // of their new rows.
    void RefreshScrollingList(bool down);
    // One frame of ms: a flick's velocity decays and gives the delta; the
    // delta (pixels; positive moves down through the items) is applied while
    // the list holds more than kVisibleRows items and the offset stays within
    // its range, otherwise the velocity stops.
    void UpdateScrollingList(int delta, int ms);
    void UpdateScrollingListPosition(int delta);
    // The item of the row nearest to y (pixels in "mc_content") among the
    // kVisibleRows rows from the first visible one; -1 when none shows an item.
    int GetScrollingListClickedItem(int y) const;
    // Playlists are chosen on the list itself: nothing to do.
    void SetNextPlaylist(int step, bool flag);

    // text cut to max UTF-8 characters (max - 3 with dots), one trailing space
    // dropped, then "..." with dots; a text of at most max characters is
    // returned unchanged. A UTF-8 sequence is never cut; null gives "".
    static std::string TrimTrackName(const char* text, int max, bool dots);

    const ListEntry& GetEntry(int k) const { return m_entries[k]; }
    int GetItemCount() const { return m_nItemCount; }
    int GetScrollOffset() const { return m_nScrollOffset; }
    int GetFirstRow() const { return m_nFirstRow; }
    float GetVelocity() const { return m_fVelocity; }
    int GetSelected() const { return m_nSelected; }
    int GetSavedMusic() const { return m_nSavedMusic; }

private:
    // The screen runs in the in-race menus (the current state is an in-race menu state).
    static bool InRaceMenu();
    void ReadVolumes();
    void ShowPlayState(MusicLibrary& library);
    // The list area "btn_area" and the player's buttons; false when the event
    // is none of them.
    void OnListArea(RenderFX::Event& event);
    void OnPlayerClick(RenderFX::Event& event);
    // Entry k's clips: its name, position, visibility and label.
    void ShowEntry(int k);

    float m_volume[kVolumeKinds] = {1.f, 0.5f, 0.45f}; // master, music, effects; 0..1
    int m_nSavedMusic = -1;                            // the music the in-race screen gives back
    bool m_bRefresh = false;                           // the play state is refreshed every kRefreshMs
    int m_nSelected = -1;                              // the selected item, -1 none
    int m_nRefreshTime = kRefreshMs;                   // ms to the next refresh

    ListEntry m_entries[kEntries];
    int m_nItemCount = 0;
    int m_nScrollOffset = 0; // pixels, 0 .. count x kRowHeight - kWindowHeight
    int m_nFirstRow = 0;
    // The finger on the list and the flick it leaves.
    float m_fVelocity = 0.f;    // pixels per update, 0 when still
    bool m_bScrollDown = false; // the flick moves down through the items
    int m_nLastY = 0;           // pointer y of the last sample, pixels
    int m_nLastDelta = 0;       // movement not yet applied, pixels
    int m_nTotal = 0;           // movement since the last reversal, pixels
    unsigned m_nTotalTime = 0;  // ms clock of the last reversal (or the press)
    bool m_bPressed = false;
    bool m_bDragged = false;
};
