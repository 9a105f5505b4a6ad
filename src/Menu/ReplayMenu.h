// The control bar over a race replay ("ReplayMenu" of the in-race menus movie):
// play, pause, stop, the camera, the time slider that seeks, and the excerpt
// of at most 180 s marked by two arrows; also the form of a replay upload to a
// video service, which the game never opens. The one instance publishes
// itself in g_replayMenu when it is created, so the recorder and the race
// state can reach it. Renderer thread only.
#pragma once

#include "Menu/AbstractMenu.h"

#include <cstdint>

class ReplayMenu : public AbstractMenu
{
public:
    static constexpr int kUploadFields = 4;     // user name, password, title, description
    static constexpr int kUploadFieldSize = 50; // UTF-16 units, the terminator included
    static constexpr int kMaxExcerptSeconds = 180;
    static constexpr int kMinExcerptSeconds = 5; // an arrow dragged closer pushes the other along
    static constexpr int kFullPercent = 100;

    enum UploadField
    {
        kFieldUser = 0,
        kFieldPassword = 1,
        kFieldTitle = 2,
        kFieldDescription = 3,
    };

    // The excerpt in percent of the replay, 0 <= start, end <= 100.
    struct Excerpt
    {
        int start = 0;
        int end = kFullPercent;
    };

    explicit ReplayMenu(const char* clipName = "ReplayMenu");
    ~ReplayMenu() override; // clears g_replayMenu when it points here

    using AbstractMenu::Update;
    // Publishes the screen, the base's Create, the whole replay as the
    // excerpt, the upload fields cleared and the profile's video-service user
    // name and password copied into the first two.
    void Create() override;
    void Update() override {}
    // Press and drag on the time slider (seek) and the two arrows (excerpt);
    // clicks of the bar's buttons. Nothing is passed to the base.
    void OnEvent(RenderFX::Event& event) override;

    // The calls below act on g_replayMenu and do nothing while it is null.
    // Paused: "btnPlay" shown and enabled, "btnPause" hidden and disabled; playing: the reverse.
    static void SetPlayStatus(bool paused);
    // Excerpt for a replay of that many seconds: all of it, or its last 180 s.
    static void InitReplayInterval(int seconds);
    // The time slider to percent (0..100) and the recorder's current and full
    // time texts into "txtCurrentTime" and "txtFullTime".
    static void UpdateTimeSlider(int percent);

    // "txtStartTime" and "txtEndTime" as minutes:seconds of the excerpt.
    void UpdateYouTubeSelectionTexts();

    // --- the upload form (never opened by the game) ---
    // "txtYoutubeName", "txtYoutubePass" (one '*' per character),
    // "txtYoutubeTitle" and "txtYoutubeDesc" as "<label> <field>"; "btnSendIt"
    // and "txtSendInfo" shown only with a user name, a password and a title.
    void UpdateYouTubeInfo();
    // text (UTF-8) into "txtConnectName"; done: "loading" hidden, "btnBackReplay"
    // and "goToReplay" shown.
    void SetStatusMessage(const char* text, bool done);
    // Copies field 0..3 (kUploadFieldSize units) to out; false, out untouched,
    // for another field or a null out.
    bool GetYouTubeText(uint16_t* out, int field) const;
    // Sets field 0..3 from a terminated UTF-16 text (cut to 49 units); false
    // for another field.
    bool SetYouTubeText(int field, const uint16_t* text);
    // The user name and the password to the active profile (cut to its 32
    // units), which is saved (the password stored protected). Nothing is logged.
    void SaveYouYubeLoginInformation();
    void ShowYouTubeInfo() {}
    void HideYouTubeInfo() {}

    // --- the rules of the bar, as pure functions ---
    // Start of the excerpt of a replay of that many seconds, percent: 0 up to
    // 180 s, else the start of its last 180 s, (d x 100 - 18000) / d.
    static int IntervalStart(int seconds);
    // Percent of the slider at screen x (clamped to left..right, pixels);
    // false when the slider has no width.
    static bool ArrowPercent(float x, float left, float right, int* percent);
    // The excerpt after the start (end) arrow was moved to pos percent, with
    // secondsPerPercent seconds per percent: closer than 5 s to the other
    // arrow pushes both along one percent at a time, a span beyond 180 s
    // pulls the other arrow after it.
    static Excerpt MoveStartArrow(Excerpt e, int pos, float secondsPerPercent);
    static Excerpt MoveEndArrow(Excerpt e, int pos, float secondsPerPercent);

    int GetArrowStart() const { return m_nArrowStart; }
    int GetArrowEnd() const { return m_nArrowEnd; }
    float GetSecondsPerPercent() const { return m_fSecondsPerPercent; }

    static ReplayMenu* g_replayMenu; // the created replay screen, null while none

private:
    void OnSliderTouch(RenderFX::Event& event);
    void OnArrowTouch(RenderFX::Event& event, bool startArrow);
    void OnClick(const char* name);
    void ShowArrows();

    int m_nArrowStart = 0;            // excerpt start, percent of the replay 0..100
    int m_nArrowEnd = kFullPercent;   // excerpt end, percent 0..100
    float m_fSecondsPerPercent = 0.f; // replay duration in s / 100
    uint16_t m_uploadFields[kUploadFields][kUploadFieldSize] = {}; // terminated UTF-16
};
