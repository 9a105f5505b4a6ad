/*
 * Runs the replay screen: playback buttons, a time slider that seeks, two arrows that mark an
 * excerpt, and the text fields of an upload form. Positions on the slider are held in percent, and
 * m_fSecondsPerPercent, set by InitReplayInterval, turns them into seconds for the limits and
 * labels. The static calls reach the live screen through g_replayMenu, which Create sets and the
 * destructor clears, and they return early while it is null. Touches arrive in OnEvent, change the
 * recorder and the game's replay flags or the excerpt, and are then shown through the movie.
 */
#include "Menu/ReplayMenu.h"

#include "Lib3D/CGameCamera.h"
#include "Touchscreen/CTouchScreen.h"
#include "Menu/GS_InGameMenuFlash.h"
#include "career/ProfileData.h"
#include "career/ProfileManager.h"
#include "career/RaceRecorder.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "game/gxGameState.h"
#include "gameswf/character.h"
#include "gameswf/geometry.h"
#include "scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

ReplayMenu* ReplayMenu::g_replayMenu = nullptr;

namespace
{
constexpr int kSecondsPerMinute = 60;
// The longest positive result, 35791394:07 for the largest 32-bit int, takes 11 characters and the
// terminator.
constexpr int kTimeTextSize = 16;
constexpr float kTwips = static_cast<float>(RenderFX::kTwipsPerPixel);

constexpr const char* kSlider = "btnTimeSlider";
constexpr const char* kStartArrow = "btnArrowStart";
constexpr const char* kEndArrow = "btnArrowEnd";
// The HUD clips the replay hides and the stop shows again.
constexpr const char* kReplayHiddenHud[] = {"HUD.Home.btnHome", "HUD.wrongDirectionZone"};

// The upload form: its text fields and their labels, in field order.
constexpr const char* kFormFields[ReplayMenu::kUploadFields] = {"txtYoutubeName", "txtYoutubePass",
                                                                "txtYoutubeTitle", "txtYoutubeDesc"};
constexpr int kFormLabels[ReplayMenu::kUploadFields] = {68736, 68737, 68738, 68739};

bool Named(const RenderFX::Event& event, const char* name)
{
    return event.name && std::strcmp(event.name, name) == 0;
}

// Copies at most size - 1 units and fills the rest with zeros, so the result is terminated and
// keeps no tail of a longer earlier text. A null text clears the field.
void CopyField(uint16_t* out, int size, const uint16_t* text)
{
    int i = 0;
    for (; text && i < size - 1 && text[i]; ++i)
        out[i] = text[i];
    std::fill(out + i, out + size, static_cast<uint16_t>(0));
}

// Seconds are padded to two digits: 125 gives 2:05.
std::string MinutesSeconds(int seconds)
{
    char text[kTimeTextSize];
    std::snprintf(text, sizeof(text), "%d:%02d", seconds / kSecondsPerMinute, seconds % kSecondsPerMinute);
    return text;
}

// The span in seconds of a number of percent (negative for a negative count).
float Seconds(int percent, float secondsPerPercent)
{
    return static_cast<float>(percent) * secondsPerPercent;
}
} // namespace

ReplayMenu::ReplayMenu(const char* clipName) : AbstractMenu(clipName) {}

ReplayMenu::~ReplayMenu()
{
    // Another menu may have registered itself since, so the pointer is cleared only when it still
    // names this one.
    if (g_replayMenu == this)
        g_replayMenu = nullptr;
}

void ReplayMenu::Create()
{
    // Registered ahead of the base Create, so a static call made during it already finds this
    // menu.
    g_replayMenu = this;
    AbstractMenu::Create();
    m_nArrowStart = 0;
    // The excerpt spans the whole replay until InitReplayInterval narrows it.
    m_nArrowEnd = kFullPercent;
    std::memset(m_uploadFields, 0, sizeof(m_uploadFields));
    if (const ProfileManager* profiles = g_pProfileManager)
    {
        // Only the login is filled in from the profile; title and description stay empty from the
        // memset above.
        CopyField(m_uploadFields[kFieldUser], kUploadFieldSize, profiles->GetYouTubeUserName());
        CopyField(m_uploadFields[kFieldPassword], kUploadFieldSize, profiles->GetYouTubePassword());
    }
}

// --- the calls of the recorder and the race state ---

void ReplayMenu::SetPlayStatus(bool paused)
{
    ReplayMenu* menu = g_replayMenu;
    if (!menu || !menu->m_pOwner)
        return;
    MenuFX* fx = menu->m_pOwner;
    // Exactly one button is meant to be usable: Play while paused, Pause while running. The hidden
    // one is also disabled, because an enabled sprite named with "btn" still takes part in mouse
    // handling.
    fx->PlayAnim("btnPlay", paused ? "Show" : "Hide", 0);
    fx->SetEnabled(fx->Find("btnPlay"), paused);
    fx->PlayAnim("btnPause", paused ? "Hide" : "Show", 0);
    fx->SetEnabled(fx->Find("btnPause"), !paused);
}

// The percent at which the last kMaxExcerptSeconds begin. With a full scale of 100 and a limit of
// 60 s, a 240 s replay gives (24000 - 6000) / 240 = 75.
int ReplayMenu::IntervalStart(int seconds)
{
    if (seconds <= kMaxExcerptSeconds)
        return 0;
    // The product is formed in long long so that a long replay cannot overflow int. The early
    // return has already dealt with zero seconds, so the division is defined.
    return static_cast<int>((static_cast<long long>(seconds) * kFullPercent - kMaxExcerptSeconds * kFullPercent) /
                            seconds);
}

void ReplayMenu::InitReplayInterval(int seconds)
{
    ReplayMenu* menu = g_replayMenu;
    if (!menu)
        return;
    menu->m_nArrowStart = IntervalStart(seconds);
    menu->m_nArrowEnd = kFullPercent;
    // An empty replay gets 0, which makes each span 0 s and avoids a meaningless scale.
    menu->m_fSecondsPerPercent = seconds > 0 ? static_cast<float>(seconds) / kFullPercent : 0.f;
    menu->ShowArrows();
    menu->UpdateYouTubeSelectionTexts();
}

void ReplayMenu::UpdateTimeSlider(int percent)
{
    ReplayMenu* menu = g_replayMenu;
    if (!menu || !menu->m_pOwner)
        return;
    MenuFX* fx = menu->m_pOwner;
    // The frame number of the Value clip is the percent itself, hence the clamp.
    fx->GotoFrame("btnTimeSlider.Value", std::clamp(percent, 0, kFullPercent), false);
    if (Game* game = g_pMainGameClass)
    {
        RaceRecorder& recorder = game->m_raceRecorder;
        fx->SetText("txtCurrentTime", recorder.GetCurrentTimeStr(), false);
        fx->SetText("txtFullTime", recorder.m_szDuration, false);
    }
}

void ReplayMenu::ShowArrows()
{
    if (!m_pOwner)
        return;
    // The start arrow's frames count from the left end and the end arrow's from the right, so an
    // end at kFullPercent is frame 0.
    m_pOwner->GotoFrame(kStartArrow, m_nArrowStart, false);
    m_pOwner->GotoFrame(kEndArrow, kFullPercent - m_nArrowEnd, false);
}

void ReplayMenu::UpdateYouTubeSelectionTexts()
{
    if (!m_pOwner)
        return;
    // Fractions of a second are dropped. At 2.4 s per percent, arrows at 75 and 100 read 3:00 and
    // 4:00.
    const int start = static_cast<int>(Seconds(m_nArrowStart, m_fSecondsPerPercent));
    const int end = static_cast<int>(Seconds(m_nArrowEnd, m_fSecondsPerPercent));
    m_pOwner->SetText("txtStartTime", MinutesSeconds(start).c_str(), false);
    m_pOwner->SetText("txtEndTime", MinutesSeconds(end).c_str(), false);
}

// --- the arrows ---

bool ReplayMenu::ArrowPercent(float x, float left, float right, int* percent)
{
    // The negated comparison also refuses NaN edges and an empty range, which would divide by
    // zero. On false, percent is left untouched.
    if (!percent || !(right > left) || !std::isfinite(left) || !std::isfinite(right) || std::isnan(x))
        return false;
    // A pointer beyond an end counts as that end. With edges 100 and 300 and a full scale of 100,
    // x = 150 gives 25.
    const float clamped = std::clamp(x, left, right);
    *percent = static_cast<int>((clamped - left) * kFullPercent / (right - left));
    *percent = std::clamp(*percent, 0, kFullPercent);
    return true;
}

// Returns the excerpt after the start arrow is dragged to pos; the caller stores it. The end arrow
// moves too when the new span would break the minimum or maximum length, otherwise only the start
// changes.
ReplayMenu::Excerpt ReplayMenu::MoveStartArrow(Excerpt e, int pos, float secondsPerPercent)
{
    pos = std::clamp(pos, 0, kFullPercent);
    const float span = Seconds(e.end - pos, secondsPerPercent);
    if (span < kMinExcerptSeconds && e.end < kFullPercent && e.start < pos)
    {
        // Too short: both arrows shift right together, so the length is kept. At 1 s per percent
        // and a 10 s minimum, 20..40 dragged to 35 becomes 35..55. The shift stops early if the
        // end reaches kFullPercent.
        while (e.start < pos && e.end < kFullPercent)
        {
            ++e.start;
            ++e.end;
        }
    }
    else if (span > kMaxExcerptSeconds)
    {
        e.start = pos;
        e.end = pos;
        // Too long: the end regrows from pos to the last percent within the maximum. At 1 s per
        // percent and a 60 s maximum, 50..90 dragged to 0 becomes 0..60.
        while (e.end < kFullPercent && Seconds(e.end + 1 - pos, secondsPerPercent) <= kMaxExcerptSeconds)
            ++e.end;
    }
    else
        e.start = pos;
    return e;
}

// Mirror of MoveStartArrow: here the start arrow gives way.
ReplayMenu::Excerpt ReplayMenu::MoveEndArrow(Excerpt e, int pos, float secondsPerPercent)
{
    pos = std::clamp(pos, 0, kFullPercent);
    const float span = Seconds(pos - e.start, secondsPerPercent);
    if (span < kMinExcerptSeconds && e.start > 0 && pos < e.end)
    {
        // The left end can stop the shift before pos is reached. At 1 s per percent and a 10 s
        // minimum, 5..40 dragged to 10 ends as 0..35.
        while (e.end > pos && e.start > 0)
        {
            --e.start;
            --e.end;
        }
    }
    else if (span > kMaxExcerptSeconds)
    {
        e.end = pos;
        e.start = pos;
        while (e.start > 0 && Seconds(pos - (e.start - 1), secondsPerPercent) <= kMaxExcerptSeconds)
            --e.start;
    }
    else
        e.end = pos;
    return e;
}

// --- events ---

void ReplayMenu::OnEvent(RenderFX::Event& event)
{
    switch (event.type)
    {
    // Press and drag share one path, so a plain touch acts at once and a drag keeps updating.
    case RenderFX::PRESS:
    case RenderFX::DRAG:
        if (Named(event, kSlider))
            OnSliderTouch(event);
        else if (Named(event, kStartArrow))
            OnArrowTouch(event, true);
        else if (Named(event, kEndArrow))
            OnArrowTouch(event, false);
        break;
    case RenderFX::CLICKED:
        if (event.name)
            OnClick(event.name);
        break;
    default:
        break;
    }
}

void ReplayMenu::OnSliderTouch(RenderFX::Event& event)
{
    Game* game = g_pMainGameClass;
    gameswf::character* slider = event.character;
    if (!game || !slider)
        return;
    const gameswf::rect bounds = slider->get_bound();
    const float extent = bounds.m_x_max - bounds.m_x_min;
    const float x = event.x;
    // A slider without a width, or a touch beyond its ends, seeks nowhere.
    if (!(extent > 0.f) || !std::isfinite(extent) || !(x >= 0.f) || !(x <= extent))
        return;
    const float fraction = x / extent;
    RaceRecorder& recorder = game->m_raceRecorder;
    recorder.SetReplayTime(fraction);
    UpdateTimeSlider(static_cast<int>(fraction * kFullPercent));
    // Seeking also resumes a paused replay. The buttons, the recorder and the game's flag each
    // hold the pause state, so all three are changed together.
    SetPlayStatus(false);
    recorder.SetPauseReplay(false);
    // Left set, this flag would make the next btnPlay click restart the replay instead of resuming
    // from the new position.
    recorder.m_bEndReached = 0;
    game->m_bReplayPaused = 0;
    if (game->m_pScene && game->m_pScene->m_pCamera)
        game->m_pScene->m_pCamera->RestoreBaseView();
    game->m_bReplayAutoCamera = 0;
    game->m_bReplayCameraChanged = 1;
    // Keeps SendEvent from running the clip's own handler afterwards.
    event.handled = true;
}

void ReplayMenu::OnArrowTouch(RenderFX::Event& event, bool startArrow)
{
    Game* game = g_pMainGameClass;
    if (!m_pOwner || !game)
        return;
    gameswf::character* screen = GetCharacter();
    gameswf::character* slider = m_pOwner->Find(kSlider, screen);
    if (!slider || !m_pOwner->Find(kStartArrow, screen) || !m_pOwner->Find(kEndArrow, screen))
        return;
    gxGameState* current = game->CurrentState();
    // The controller's mouse position is used because event.x is local to the touched arrow, while
    // the percent is measured along the slider.
    const MouseItem* mouse = current ? current->GetControllerMouse(event.controller) : nullptr;
    if (!mouse)
        return;
    gameswf::rect b;
    GetBounds(slider, &b);
    int pos = 0;
    // The slider's bounds are in twips, so they are divided down to the pixels of the mouse
    // position.
    if (!ArrowPercent(static_cast<float>(mouse->x), b.m_x_min / kTwips, b.m_x_max / kTwips, &pos))
        return;
    Excerpt e;
    e.start = m_nArrowStart;
    e.end = m_nArrowEnd;
    e = startArrow ? MoveStartArrow(e, pos, m_fSecondsPerPercent) : MoveEndArrow(e, pos, m_fSecondsPerPercent);
    m_nArrowStart = e.start;
    m_nArrowEnd = e.end;
    UpdateYouTubeSelectionTexts();
    ShowArrows();
}

void ReplayMenu::OnClick(const char* name)
{
    Game* game = g_pMainGameClass;
    if (!game)
        return;
    RaceRecorder& recorder = game->m_raceRecorder;
    if (std::strcmp(name, "btnPlay") == 0)
    {
        // A finished replay has nothing to resume, so it is started again.
        if (recorder.m_bEndReached)
        {
            recorder.m_bEndReached = 0;
            recorder.StartReplay(0);
        }
        else
            recorder.PauseReplay();
        game->m_bReplayPaused = 0;
        SetPlayStatus(false);
    }
    else if (std::strcmp(name, "btnPause") == 0)
    {
        recorder.PauseReplay();
        game->m_bReplayPaused = 1;
        SetPlayStatus(true);
    }
    else if (std::strcmp(name, "btnStop") == 0)
    {
        // A finished replay is restarted and any pause lifted, so that it is running when the end
        // menu is pushed on top.
        if (recorder.m_bEndReached)
            recorder.StartReplay(0);
        recorder.SetPauseReplay(false);
        game->m_bReplayPaused = 0;
        if (MenuFX* hud = game->m_pHudFX)
            for (const char* path : kReplayHiddenHud)
                hud->SetVisible(path, true);
        recorder.RestoreRaceResults();
        // The end menu over the replay, which plays on under it.
        game->PushState(new (std::nothrow) GS_InGameMenuFlash(true, false));
    }
    else if (std::strcmp(name, "btnBackReplay") == 0)
        recorder.SwitchReplayState(RaceRecorder::REPLAY_PLAYING);
    else if (std::strcmp(name, "btnCamera") == 0)
    {
        // The camera cannot be changed while the replay is paused.
        if (!recorder.IsReplayPaused())
            game->IncReplayCameraType(1);
    }
}

// --- the upload form ---

void ReplayMenu::UpdateYouTubeInfo()
{
    if (!m_pOwner)
        return;
    for (int f = 0; f < kUploadFields; ++f)
    {
        std::string value;
        if (f == kFieldPassword)
        {
            // The password is shown as one asterisk for each UTF-16 unit, not as text.
            const uint16_t* p = m_uploadFields[f];
            for (int i = 0; i < kUploadFieldSize && p[i]; ++i)
                value += '*';
        }
        else
            value = UTF16ToUTF8(m_uploadFields[f]);
        const std::string text = GetStringUTF8(kFormLabels[f]) + " " + value;
        m_pOwner->SetText(kFormFields[f], text.c_str(), false);
    }
    // The description is optional; the other three fields must be filled before sending is
    // offered.
    const bool complete =
        m_uploadFields[kFieldUser][0] && m_uploadFields[kFieldPassword][0] && m_uploadFields[kFieldTitle][0];
    m_pOwner->SetVisible("btnSendIt", complete);
    m_pOwner->SetVisible("txtSendInfo", complete);
}

// Shows a progress text, with null as empty. Once done, the loading clip gives way to the controls
// that lead back to the replay.
void ReplayMenu::SetStatusMessage(const char* text, bool done)
{
    if (!m_pOwner)
        return;
    m_pOwner->SetText("txtConnectName", text ? text : "", false);
    if (!done)
        return;
    m_pOwner->SetVisible("loading", false);
    m_pOwner->SetVisible("btnBackReplay", true);
    m_pOwner->SetVisible("goToReplay", true);
}

bool ReplayMenu::GetYouTubeText(uint16_t* out, int field) const
{
    if (!out || field < 0 || field >= kUploadFields)
        return false;
    // Copies the whole field, so out must have room for kUploadFieldSize units.
    std::memcpy(out, m_uploadFields[field], sizeof(m_uploadFields[field]));
    return true;
}

// Stores the text, cut to the field size; null clears it. The movie shows the change only at the
// next UpdateYouTubeInfo.
bool ReplayMenu::SetYouTubeText(int field, const uint16_t* text)
{
    if (field < 0 || field >= kUploadFields)
        return false;
    CopyField(m_uploadFields[field], kUploadFieldSize, text);
    return true;
}

void ReplayMenu::SaveYouYubeLoginInformation()
{
    ProfileManager* profiles = g_pProfileManager;
    if (!profiles)
        return;
    // The profile keeps 32 units of each (the terminator included).
    uint16_t user[ProfileData::kVideoFieldUnits];
    uint16_t password[ProfileData::kVideoFieldUnits];
    // Longer entries are cut to 31 units and the terminator here, while the form keeps its full
    // text.
    CopyField(user, ProfileData::kVideoFieldUnits, m_uploadFields[kFieldUser]);
    CopyField(password, ProfileData::kVideoFieldUnits, m_uploadFields[kFieldPassword]);
    profiles->SetYouTubeUserName(user);
    profiles->SetYouTubePassword(password);
    std::fill(password, password + ProfileData::kVideoFieldUnits, static_cast<uint16_t>(0));
    // Saved once, after both setters, so the stored profile gets the name and password together.
    profiles->SaveActiveProfile();
}
