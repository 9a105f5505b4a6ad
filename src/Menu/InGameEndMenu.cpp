/*
 * Fills and animates the pop-up that shows a race's results. Taking focus picks the pop-up from
 * the game mode, career event and race success, resets paging, and writes the tables that mode
 * needs. Each later update adds rows for cars that have finished or dropped out, swaps the ranking
 * list between its two ends, and turns elapsed time into ticks that drive the page slide. Pointer
 * events change the same frame, page and direction fields, and while a finger drags, the ticks
 * stand still. Both routes meet in Update, which clamps the frame to the available pages before
 * showing it, so the event code may overshoot.
 */
#include "Menu/InGameEndMenu.h"

#include "Menu/InGame.h"
#include "app/AppLog.h"
#include "car/CCar.h"
#include "career/EventManager.h"
#include "career/LapTime.h"
#include "career/MissionManager.h"
#include "career/ProfileManager.h"
#include "career/str_utils.h"
#include "game/Game.h"
#include "game/GameClock.h"
#include "game/GameText.h"
#include "gameswf/character.h"
#include "scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// The frames must ascend: PageAtFrame and the drag code compare against them in order. A two-page
// pop-up ends at 59 and never reaches 117.
const int InGameEndMenu::END_MENU_FRAME[kPages] = {0, 59, 117};
// 90 ticks of 33 ms make 2970 ms, so an untouched page rests for about three seconds.
const int InGameEndMenu::END_MENU_IDLE[kPages] = {90, 90, 90};

namespace
{
constexpr int kDragRanks = 2;
constexpr int kSectors = 4;
constexpr int kPathSize = 96;
// Three bytes for each unit of the name, the longest UTF-8 form of a character in the 16-bit
// range.
constexpr int kNameSize = 3 * CCarBase::kNameSize;
// Caps both one drag step and the stored frame, so their difference stays within about two million
// and cannot overflow an int.
constexpr int kFrameLimit = 1 << 20; // a finger never moves the pop-up further than this

// The ranking and championship formats are paths below the pop-up and take the row number, not the
// rank; PopupField fills them in.
constexpr const char* kRankFormat = "RankingsFile.Texts.txtRank%d";
constexpr const char* kNameFormat = "RankingsFile.Texts.txt%dCar";
constexpr const char* kTimeFormat = "RankingsFile.Texts.txtTime%d";
constexpr const char* kChampRankFormat = "RankingsChampFile.Texts.txtRank%i";
constexpr const char* kChampNameFormat = "RankingsChampFile.Texts.txt%iCar";
constexpr const char* kChampPointsFormat = "RankingsChampFile.Texts.txtTime%i";
constexpr const char* kDragRowTwo[] = {"DragPopup.files.RankingsFile.Texts.txtRank2",
                                       "DragPopup.files.RankingsFile.Texts.txt2Car",
                                       "DragPopup.files.RankingsFile.Texts.txtTime2"};
constexpr const char* kStatsSlider = "StatsFile.StatsSlider";
constexpr const char* kBestLapRace = "txtBestCurent";
constexpr const char* kBestLapChampionship = "txtBestLapTime";
constexpr const char* kBestPersonal = "txtBestPersonal";
constexpr const char* kSectorCurrent = "txtCurent%d";
constexpr const char* kSectorPersonal = "txtPersonal%d";
constexpr const char* kResultsTexts = "ResultsFile.Texts";
constexpr const char* kResultsPrizes = "ResultsFile.Prizes";
constexpr const char* kNextEventLabel = "txtNextEvent";

// Both ends count, and the test relies on the numeric order of the scene states. GotFocus and
// Update pass different last states.
bool IsAfterRace(int state, int last)
{
    return state >= Scene::kStatePlayerDone && state <= last;
}

Scene* CurrentScene()
{
    const Game* game = g_pMainGameClass;
    return game ? game->m_pScene : nullptr;
}

// The active career event, null when none is active or its index is bad.
const EventDesc* ActiveEvent()
{
    const EventManager* events = g_pEventManager;
    if (!events || !events->IsEventActive())
        return nullptr;
    const int e = events->m_nActiveEvent;
    return e >= 0 && e < static_cast<int>(events->m_events.size()) ? &events->m_events[static_cast<size_t>(e)]
                                                                   : nullptr;
}

// Only the event's kind is tested here; a missing or badly indexed event counts as no
// championship.
bool ActiveChampionship()
{
    const EventDesc* e = ActiveEvent();
    return e && e->m_desc[EventDesc::kKind] == EventManager::kChampionship;
}

// The format must consume exactly one int. A 32-bit value needs at most 11 characters, so 16 bytes
// also hold the terminator.
std::string Number(const char* format, int n)
{
    char text[16];
    std::snprintf(text, sizeof text, format, n);
    return text;
}
} // namespace

InGameEndMenu::InGameEndMenu(const char* clipName) : AbstractMenu(clipName) {}

InGameEndMenu::~InGameEndMenu() = default;

// A championship wins over the game mode, so a drag race inside one gets the championship table.
// Success matters only for licence tests and for the default modes during an event; a quick race
// has one form either way.
const char* InGameEndMenu::EndScreenPath(int gameMode, bool eventActive, bool championship, bool success)
{
    if (eventActive && championship)
        return "EndMenu.ChampionshipPopup.files";
    switch (gameMode)
    {
    case Game::kModeKnockout:
        return "EndMenu.KnockOutPopup.files";
    case Game::kModeRoadRage:
        return "EndMenu.RoadRagePopup.files";
    case Game::kModeDrag:
        return "EndMenu.DragPopup.files";
    case Game::kModeTimeAttack:
        return "EndMenu.TimeAttackPopup.files";
    case Game::kModeLicence:
        return success ? "EndMenu.LicensePopup.files" : "EndMenu.LicenseFailPopup.files";
    default:
        if (!eventActive)
            return "EndMenu.QuickRacePopup.files";
        return success ? "EndMenu.EventsPopup.files" : "EndMenu.EventsFailPopup.files";
    }
}

bool InGameEndMenu::IsRaceSuccess()
{
    return InGame::IsRaceSuccess();
}

gameswf::character* InGameEndMenu::GetEndScreen()
{
    const Game* game = g_pMainGameClass;
    if (!m_pOwner || !game)
        return nullptr;
    const bool eventActive = g_pEventManager && g_pEventManager->IsEventActive();
    return m_pOwner->Find(
        EndScreenPath(game->m_nGameMode, eventActive, ActiveChampionship(), IsRaceSuccess()));
}

// Ranks count from 1 and the table from 0. The rank is held to the smaller of the car count and
// the array size, and the slot read from the table is checked again, so a stale entry gives null
// instead of an outside read.
CCar* InGameEndMenu::CarOfRank(int rank)
{
    const Scene* scene = CurrentScene();
    if (!scene || rank < 1 || rank > std::min(scene->m_nCarCount, static_cast<int>(Scene::kMaxCars)))
        return nullptr;
    const int car = scene->m_rankToCar[rank - 1];
    return car >= 0 && car < Scene::kMaxCars ? scene->m_cars[car] : nullptr;
}

int InGameEndMenu::PageFrame(int page)
{
    return END_MENU_FRAME[std::clamp(page, 0, kPages - 1)];
}

// Frames between two pages belong to the lower one: 58 gives page 0, 59 and 116 give 1, 117 gives
// 2.
int InGameEndMenu::PageAtFrame(int frame)
{
    if (frame >= END_MENU_FRAME[2])
        return 2;
    return frame >= END_MENU_FRAME[1] ? 1 : 0;
}

// Needs both the owner and the pop-up, so a field that is not null also proves that m_pOwner is
// set; UpdateRaceEndCarRank relies on this.
gameswf::character* InGameEndMenu::PopupField(const char* format, int n)
{
    if (!m_pOwner || !m_pPopup)
        return nullptr;
    char path[kPathSize];
    std::snprintf(path, sizeof path, format, n);
    return m_pOwner->Find(path, m_pPopup.get_ptr());
}

void InGameEndMenu::SetPlain(gameswf::character* field, const char* text)
{
    if (m_pOwner && field)
        m_pOwner->SetText(field, text, false);
}

// The player is recognised by the car's address, not its name. Only that name goes out as HTML;
// other names are written as plain text, so markup characters in them stay literal.
void InGameEndMenu::SetCarName(gameswf::character* field, const CCar& car)
{
    if (!m_pOwner || !field)
        return;
    char name[kNameSize];
    str_utils::ConvertUnicodeToUTF8(name, car.m_name, kNameSize);
    if (&car == InGame::PlayerCar())
        m_pOwner->SetText(field, PlayerNameHTML(name).c_str(), true);
    else
        m_pOwner->SetText(field, name, false);
}

// The pop-up must be found before anything is written, since the writers below look up their
// fields under it. Ranks and paging are reset first as well, because the list writers and
// UpdateOpenRanks change them again.
void InGameEndMenu::GotFocus()
{
    RenderFX::ClearGlyphTextureCaches(nullptr);
    m_nRankOffset = -1;
    m_bSkipClick = true;
    m_pPopup = GetEndScreen();
    // The chosen result pop-up is shown: a movie may keep those of other races out of sight.
    if (m_pPopup && m_pPopup->get_parent())
        m_pPopup->get_parent()->set_visible(true);
    m_pDragBg = m_pPopup && m_pOwner ? m_pOwner->Find(kDragArea, m_pPopup.get_ptr()) : nullptr;
    m_bTouched = false;
    m_bDragging = false;
    m_nSlideState = kIdle;
    m_nSlideDir = kForward;
    m_nPage = m_nFrame = m_nTicks = m_nTickRest = 0;

    Game* game = g_pMainGameClass;
    const Scene* scene = CurrentScene();
    const int cars = scene ? scene->m_nCarCount : 0;
    // Every place starts open. With no scene the range is 1..0, which is empty, and
    // UpdateOpenRanks does nothing.
    m_nFirstOpenRank = 1;
    m_nLastOpenRank = cars;
    if (m_pOwner)
        m_pOwner->SetMember("_root", "rankingList", cars <= kWideListCars ? "0" : "1");

    const int mode = game ? game->m_nGameMode : 0;
    // With one page the last frame is 0, so the clamp in Update holds the pop-up still. A
    // championship overrides the count below with three pages.
    m_nPages = (mode == Game::kModeKnockout || mode == Game::kModeRoadRage || mode == Game::kModeDrag) ? 1 : 2;
    if (ActiveChampionship())
    {
        UpdateRaceEndStats_Championship();
        m_nPages = kPages;
    }
    if (game && !game->m_pNetworkManager)
        game->m_raceRecorder.RestoreRaceResults();

    // This also runs for a championship: the table written above fills its own fields, and the
    // mode's writers add theirs where the pop-up has them.
    switch (mode)
    {
    case Game::kModeKnockout:
    case Game::kModeRoadRage:
        UpdateRaceEndResults();
        UpdateRaceEndCarList();
        break;
    case Game::kModeDrag:
        UpdateRaceEndStats_Drag();
        break;
    case Game::kModeTimeAttack:
        UpdateRaceEndResults();
        UpdateRaceEndCarList();
        UpdateRaceEndStats_TimeAttack();
        break;
    case Game::kModeLicence:
        UpdateRaceEndStats_Mission();
        break;
    default:
        UpdateRaceEndResults();
        UpdateRaceEndCarList();
        UpdateRaceEndStats_Race();
        break;
    }
    UpdateNextEventButton();
    // Cars already done get their rows now, without waiting for the first Update.
    if (scene && IsAfterRace(scene->m_nRaceState, Scene::kStateReplay))
        UpdateOpenRanks();
    if (m_pOwner)
        m_pOwner->SetVisible(kDebugButton, false);
    AbstractMenu::GotFocus();
}

// Narrows the range of places that can still change. With six cars, places 1 and 2 finished and 6
// eliminated, the range becomes 2..6. The last finished place stays inside it, so its row is
// written again on the next pass.
void InGameEndMenu::UpdateOpenRanks()
{
    // The end is copied because the loop lowers m_nLastOpenRank; this pass still has to reach the
    // places behind the first eliminated car.
    const int last = m_nLastOpenRank;
    for (int r = m_nFirstOpenRank; r <= last; ++r)
    {
        const CCar* car = CarOfRank(r);
        if (!car)
            continue;
        if (car->m_bFinished)
        {
            UpdateRaceEndCarRank(r);
            m_nFirstOpenRank = r;
        }
        else if (car->m_nFlags & CCarBase::kFlagOut)
        {
            UpdateRaceEndCarRank(r);
            // The minimum keeps the lowest eliminated place: with 5 and 6 both out, 5 sets the
            // limit and 6 leaves it there.
            m_nLastOpenRank = std::min(m_nLastOpenRank, r);
        }
    }
}

// Writes one place into the row it has on the current list page. A car still racing shows a blank
// name and time, so the row fills in only once its result is settled.
void InGameEndMenu::UpdateRaceEndCarRank(int rank)
{
    if (!m_pPopup)
    {
        LogFailedCheck();
        return;
    }
    // Until the list is first paged it shows the first places.
    const int row = rank - std::max(m_nRankOffset, 0);
    // The name field doubles as the test for whether the row exists. At offset 6, place 7 lands on
    // row 1, while place 3 would be row -3, finds no field and is skipped.
    gameswf::character* name = PopupField(kNameFormat, row);
    if (!name)
        return;
    gameswf::character* rankField = PopupField(kRankFormat, row);
    gameswf::character* time = PopupField(kTimeFormat, row);
    const CCar* car = CarOfRank(rank);
    if (!car)
    {
        SetPlain(name, " ");
        SetPlain(rankField, " ");
        SetPlain(time, " ");
    }
    else if (car->m_bFinished || (car->m_nFlags & CCarBase::kFlagOut))
    {
        SetCarName(name, *car);
        const std::string text =
            car->m_bFinished ? InGame::FinishTimeText(car->m_nRaceTime) : GetStringUTF8(kEliminatedTimeText);
        if (time)
            m_pOwner->SetText(time, text.c_str(), true);
    }
    else
    {
        SetPlain(name, " ");
        SetPlain(time, " ");
    }
    // Rank numbers are rewritten only when the list pages, because only then does a row stand for
    // different places.
    const Game* game = g_pMainGameClass;
    if (game && game->m_nOpponents > kShownOpponents)
        SetPlain(rankField, Number("%d", rank).c_str());
}

// The offset must be 0 before the loop so that place and row agree; restarting the timer gives
// this first page its full five seconds.
void InGameEndMenu::UpdateRaceEndCarList()
{
    m_nRankPageTime = GetCurrentTimeMiliseconds();
    m_nRankOffset = 0;
    for (int r = 1; r <= kRankRows; ++r)
        UpdateRaceEndCarRank(r);
}

// Entry 1 of a lap record is the lap's start and entry 1 + i the end of sector i. The last sector
// has no entry of its own and ends where the next lap starts. With three checkpoints, starts at
// 10000 and 80000 and entries of 30000 and 55000 between, the sectors are 20000, 25000 and 25000
// and the lap is 70000.
void InGameEndMenu::UpdateLapStats(const char* lapField)
{
    Game* game = g_pMainGameClass;
    const Scene* scene = CurrentScene();
    const CCar* car = InGame::PlayerCar();
    gameswf::character* slider =
        m_pOwner && m_pPopup ? m_pOwner->Find(kStatsSlider, m_pPopup.get_ptr()) : nullptr;
    if (!game || !scene || !car || !slider)
        return;
    // Lap b's record holds the race times at its checkpoints; the next lap's
    // start closes it.
    const int b = std::clamp(car->GetBestLap(), 0, CCarBase::kLapRecords - 2);
    const int* lap = car->m_lapRecords[b];
    const int lapEnd = car->m_lapRecords[b + 1][1];
    m_pOwner->SetText(m_pOwner->Find(lapField, slider), InGame::PreciseTimeText(lapEnd - lap[1]).c_str(),
                      true);

    const int track = game->m_nTrackIndex;
    const int dir = Game::GetTrackDirection(game->m_nTrackVariant);
    const int cls = game->m_nRaceClass;
    ProfileManager* profiles = g_pProfileManager;
    const int personal = profiles ? profiles->GetPersonalBestTimeValue(track, dir, cls) : 0;
    m_pOwner->SetText(m_pOwner->Find(kBestPersonal, slider), InGame::PreciseTimeText(personal).c_str(), true);
    const LapTime* record = profiles ? profiles->GetPersonalBestTime(track, dir, cls) : nullptr;

    // Limits the index into the lap record, whatever count the scene reports.
    const int checkpoints = std::clamp(scene->m_nCheckPoints, 0, CCarBase::kCheckpoints);
    for (int i = 1; i <= kSectors; ++i)
    {
        char path[kPathSize];
        std::snprintf(path, sizeof path, kSectorCurrent, i);
        gameswf::character* current = m_pOwner->Find(path, slider);
        std::snprintf(path, sizeof path, kSectorPersonal, i);
        gameswf::character* best = m_pOwner->Find(path, slider);
        // The pop-up has four sector rows; those beyond the track's checkpoints are emptied so
        // that no old text remains.
        if (i > checkpoints)
        {
            SetPlain(current, "");
            SetPlain(best, "");
            continue;
        }
        const int end = i < checkpoints ? lap[1 + i] : lapEnd;
        if (current)
            m_pOwner->SetText(current, InGame::PreciseTimeText(end - lap[i]).c_str(), true);
        // Splits count from 0, sectors from 1. A missing record and the no-time mark both end up
        // as 0 in the text.
        const int split = record ? record->m_splits[i - 1] : 0;
        if (best)
            m_pOwner->SetText(best, InGame::PreciseTimeText(split == kNoTime ? 0 : split).c_str(), true);
    }
}

void InGameEndMenu::UpdateRaceEndStats_Race()
{
    UpdateLapStats(kBestLapRace);
}

void InGameEndMenu::UpdateRaceEndStats_TimeAttack()
{
    UpdateLapStats(kBestLapRace);
}

// The time and the three medal limits appear after any result; the prize clip and title change
// only on success.
void InGameEndMenu::UpdateRaceEndStats_Mission()
{
    if (!m_pOwner || !m_pPopup)
        return;
    gameswf::character* texts = m_pOwner->Find(kResultsTexts, m_pPopup.get_ptr());
    if (!texts)
        return;
    const CCar* car = InGame::PlayerCar();
    m_pOwner->SetText(m_pOwner->Find("txtCompletionTime", texts),
                      InGame::FinishTimeText(car ? car->m_nRaceTime : 0).c_str(), true);
    const MissionManager* missions = g_pMissionManager;
    const struct
    {
        const char* number;
        const char* label;
        int limit;
    } medals[] = {
        {"txtGoldNbr", "txtGold", missions ? missions->m_nGoldTime : 0},
        {"txtSilverNbr", "txtSilver", missions ? missions->m_nSilverTime : 0},
        {"txtBronzeNbr", "txtBronze", missions ? missions->m_nBronzeTime : 0},
    };
    for (const auto& m : medals)
    {
        m_pOwner->SetText(m_pOwner->Find(m.number, texts), InGame::PreciseTimeText(m.limit).c_str(), true);
        m_pOwner->ShowClip(m_pOwner->Find(m.label, texts), true);
    }
    if (!missions || !missions->IsMissionSuccess())
        return;
    // A medal outside 1..3 has no label, and the prize clip then keeps its frame.
    if (const char* label = InGame::MedalLabel(missions->m_nMedal))
        m_pOwner->GotoFrame(m_pOwner->Find(kResultsPrizes, m_pPopup.get_ptr()), label, false);
    gameswf::character* title = m_pOwner->Find("txtPrizeTitle", texts);
    m_pOwner->ShowClip(title, true);
    SetPlain(title, InGame::MedalName(missions->m_nMedal).c_str());
}

// Fills two fixed rows with no paging. Unlike the ranking list, a car that did not finish gets an
// empty time, even if it was eliminated.
void InGameEndMenu::UpdateRaceEndStats_Drag()
{
    m_nRankOffset = 0;
    const Game* game = g_pMainGameClass;
    if (game && game->m_nOpponents > 1)
        LogFailedCheck();
    for (int r = 1; r <= kDragRanks; ++r)
    {
        const CCar* car = CarOfRank(r);
        if (!car)
        {
            if (r == 1)
                LogFailedCheck();
            // Racing alone leaves place 2 without a car, and the whole second row is hidden
            // instead of blanked.
            if (m_pOwner)
            {
                for (const char* path : kDragRowTwo)
                    m_pOwner->SetVisible(path, false);
            }
            continue;
        }
        SetPlain(PopupField(kRankFormat, r), Number("%i", r).c_str());
        SetCarName(PopupField(kNameFormat, r), *car);
        gameswf::character* time = PopupField(kTimeFormat, r);
        if (car->m_bFinished && time)
            m_pOwner->SetText(time, InGame::FinishTimeText(car->m_nRaceTime).c_str(), true);
        else
            SetPlain(time, "");
    }
}

// Ranks and points must be computed first, as the loop reads those results. Event ranks count from
// 0 and rows from 1, and points are looked up by car slot, not by rank.
void InGameEndMenu::UpdateRaceEndStats_Championship()
{
    EventManager* events = g_pEventManager;
    const Scene* scene = CurrentScene();
    if (!events || !events->IsEventActive())
        return;
    const int event = events->m_nActiveEvent;
    events->ComputeEventRankAndPoints(event);
    for (int i = 1; i <= kRankRows; ++i)
    {
        const int slot = events->GetCarIndexByEventRank(event, i - 1);
        const CCar* car = scene && slot >= 0 && slot < Scene::kMaxCars ? scene->m_cars[slot] : nullptr;
        gameswf::character* rank = PopupField(kChampRankFormat, i);
        gameswf::character* name = PopupField(kChampNameFormat, i);
        gameswf::character* points = PopupField(kChampPointsFormat, i);
        if (!car)
        {
            SetPlain(rank, "");
            SetPlain(name, "");
            SetPlain(points, "");
            continue;
        }
        SetPlain(rank, Number("%i", i).c_str());
        SetCarName(name, *car);
        SetPlain(points, Number("%d", events->GetPreCalculatedEventRankingPoints(event, slot)).c_str());
    }
    UpdateLapStats(kBestLapChampionship);
}

// Decides between a next race, a visit to the rewards, or only quitting. Outside an event or
// licence test both flags stay false, so the next button is hidden and quit is shown.
void InGameEndMenu::UpdateNextEventButton()
{
    const Game* game = g_pMainGameClass;
    gameswf::character* next =
        m_pOwner && m_character ? m_pOwner->Find(kNextButton, m_character.get_ptr()) : nullptr;
    if (!next || !game)
        return;
    const MissionManager* missions = g_pMissionManager;
    const EventManager* events = g_pEventManager;
    const bool licenceTest = game->m_nGameMode == Game::kModeLicence;
    // A loaded licence test is judged by the mission manager alone; everything else follows the
    // race rule.
    const bool success = missions && missions->m_bMissionLoaded && licenceTest ? missions->IsMissionSuccess()
                                                                               : IsRaceSuccess();
    bool hasNext = false;
    bool rewarded = false;
    if (events && events->IsEventActive())
    {
        // Indices count from 0: of three sub-events, index 1 has a successor (2 < 3) and index 2
        // does not (3 < 3 fails).
        hasNext = success && events->m_nActiveSubEvent + 1 < events->GetSubEventCount(events->m_nActiveEvent);
        rewarded = events->IsActiveEventRewarded();
    }
    else if (game->m_nLicenseMenuIndex >= 0 && licenceTest && missions)
    {
        hasNext = success &&
                  game->m_nLicenseMenuIndex + 1 < missions->GetLicenseTestCount(missions->m_nActiveLicense);
        rewarded = missions->m_bLicenseImproved != 0;
    }
    gameswf::character* quit = m_pOwner->Find(kQuitButton, m_character.get_ptr());
    gameswf::character* label = m_pOwner->Find(kNextEventLabel, next);
    // Rewards take priority over a next race: they set the label and hide the quit button, even
    // when another race is available.
    m_pOwner->ShowClip(next, rewarded || hasNext);
    SetPlain(label, GetStringUTF8(rewarded ? kRewardsText : kNextEventText).c_str());
    m_pOwner->ShowClip(quit, !rewarded);
    m_pOwner->GotoFrame(next, "Show", true);
}

void InGameEndMenu::Update()
{
    const Game* game = g_pMainGameClass;
    if (!game)
        return;
    const Scene* scene = CurrentScene();
    if (scene && IsAfterRace(scene->m_nRaceState, Scene::kStateEndMenu))
        UpdateOpenRanks();
    UpdateRankPage();
    if (!m_bDragging)
    {
        // Whole ticks are taken out and the remainder kept, so uneven frame times lose nothing: 10
        // ms left over plus a 60 ms frame gives 2 ticks and leaves 4 ms.
        m_nTickRest += game->m_nFrameTime;
        m_nTicks += m_nTickRest / kTickMs;
        m_nTickRest %= kTickMs;
        UpdateSlide();
    }
    // Brings a frame dragged past either end back into range before it is shown.
    m_nFrame = std::clamp(m_nFrame, PageFrame(0), PageFrame(m_nPages - 1));
    if (m_pOwner && m_pPopup)
        m_pOwner->GotoFrame(m_pPopup.get_ptr(), m_nFrame, false);
}

// Reads the game without a null check; Update calls it only after making that check.
void InGameEndMenu::UpdateRankPage()
{
    const Game* game = g_pMainGameClass;
    const int opponents = game->m_nOpponents;
    if (opponents <= kShownOpponents)
    {
        m_nRankOffset = 0;
        return;
    }
    const uint32_t now = GetCurrentTimeMiliseconds();
    // The first call after a focus that wrote no list only starts the timer and leaves the rows
    // alone.
    if (m_nRankOffset == -1)
    {
        m_nRankOffset = 0;
        m_nRankPageTime = now;
        return;
    }
    // The signed difference stays correct when the 32-bit millisecond clock wraps: from 4294967000
    // to 100 is 396 ms.
    if (static_cast<int32_t>(now - m_nRankPageTime) <= kRankPageMs)
        return;
    // With 11 opponents the offset switches between 0 and 6, so rows 1 to 6 show places 1..6 and
    // then 7..12.
    m_nRankOffset = m_nRankOffset > 0 ? 0 : opponents - kShownOpponents;
    m_nRankPageTime = now;
    for (int r = 1; r <= kRankRows; ++r)
        UpdateRaceEndCarRank(r);
}

// Ends a slide at a resting frame. m_nTicks is not cleared, so the ticks of the slide count
// towards the next idle wait.
void InGameEndMenu::Arrive(int frame)
{
    m_nFrame = frame;
    m_nTickRest = 0;
    m_nSlideState = kIdle;
    m_nPage = PageAtFrame(m_nFrame);
}

// Idle waits, then starts a slide; sliding moves until Arrive returns it to idle; released
// prepares a slide from wherever the finger left the pop-up.
void InGameEndMenu::UpdateSlide()
{
    switch (m_nSlideState)
    {
    case kIdle:
        if (m_nTicks < END_MENU_IDLE[std::clamp(m_nPage, 0, kPages - 1)])
            break;
        m_nTicks = 0;
        // Once touched, the pop-up no longer turns by itself until the next focus; only a release
        // starts a slide.
        if (m_bTouched)
            break;
        m_nSlideState = kSliding;
        // Direction is forced only at the ends. A middle page keeps the old one, so three pages
        // run 0, 1, 2, 1, 0.
        if (m_nPage == 0)
            m_nSlideDir = kForward;
        else if (m_nPage + 1 >= m_nPages)
            m_nSlideDir = kBackward;
        break;
    case kSliding:
        // The step is the number of ticks so far. At one tick per update, 1 + 2 + ... + 11 = 66
        // passes 59, so page 1 is reached on the 11th; Arrive then cuts off the excess.
        if (m_nSlideDir == kForward)
        {
            m_nFrame += m_nTicks; // one frame more per tick: the slide speeds up
            if (m_nPage + 1 >= m_nPages)
                Arrive(PageFrame(m_nPages - 1));
            else if (m_nFrame >= PageFrame(m_nPage + 1))
                Arrive(PageFrame(m_nPage + 1));
        }
        else
        {
            // Going back stops one frame above the page's own: from page 2 it rests at 60, which
            // still counts as page 1.
            m_nFrame -= m_nTicks;
            if (m_nFrame <= 0)
                Arrive(0);
            else if (m_nFrame <= PageFrame(m_nPage - 1) + 1)
                Arrive(PageFrame(m_nPage - 1) + 1);
        }
        break;
    case kReleased:
        m_nSlideState = kSliding;
        m_nTickRest = 0;
        m_nTicks = 0;
        // m_nPage must be the page the slide leaves. At frame 80 of three pages, forward starts
        // from page 1 and runs to 117; backward starts from page 2 and runs down to 60.
        m_nPage = PageAtFrame(m_nFrame) + (m_nSlideDir == kBackward ? 1 : 0);
        break;
    default:
        break;
    }
}

// Converts pointer travel since m_nDragX into frames, positive to the right. Across a 4000-wide
// area, 1000 units over three pages give 1000 / 4000 x 117 = 29.25, cut to 29. With one page the
// result is always 0.
int InGameEndMenu::DragFrames(float x) const
{
    gameswf::character* area = m_pDragBg.get_ptr();
    if (!area)
        return 0;
    const gameswf::rect bound = area->get_bound();
    const float width = bound.m_x_max - bound.m_x_min;
    // The negated comparison also rejects a NaN width, which a plain test for zero or less would
    // let through.
    if (!(width > 0.f) || !std::isfinite(width) || !std::isfinite(x))
        return 0;
    const double d = static_cast<double>(x - static_cast<float>(m_nDragX)) / width * PageFrame(m_nPages - 1);
    // Clamped before the cast, because converting a double outside int's range is undefined.
    return static_cast<int>(
        std::clamp(d, -static_cast<double>(kFrameLimit), static_cast<double>(kFrameLimit)));
}

void InGameEndMenu::OnEvent(RenderFX::Event& event)
{
    // Comes before the drag-area test, so a press on any clip counts.
    if (event.type == RenderFX::PRESS)
        m_bSkipClick = false;
    if (!m_pDragBg || event.character != m_pDragBg.get_ptr())
        return;
    // A non-finite position keeps the last x; the clamp keeps the cast within int's range.
    const int x = std::isfinite(event.x) ? static_cast<int>(std::clamp(event.x, -1.0e9f, 1.0e9f)) : m_nDragX;
    switch (event.type)
    {
    case RenderFX::PRESS:
        m_bTouched = true;
        m_bDragging = true;
        m_nDragX = x;
        m_nTicks = 0;
        // Forward is the default, so a tap without movement slides on to the next page when
        // released.
        m_nSlideDir = kForward;
        break;
    case RenderFX::DRAG:
    {
        m_bDragging = true;
        const int d = DragFrames(event.x);
        // A pull to the right worth 29 frames takes frame 59 back to 30.
        m_nFrame = std::clamp(m_nFrame - d, -kFrameLimit, kFrameLimit); // moving right shows earlier frames
        m_nDragX = x;
        if (d != 0)
            m_nSlideDir = d > 0 ? kBackward : kForward;
        // While dragging, a frame between pages counts as the upper one: 30 is page 1 here but 0
        // in PageAtFrame. The released state works the page out again before sliding.
        if (m_nFrame <= END_MENU_FRAME[0])
            m_nPage = 0;
        else if (m_nFrame <= END_MENU_FRAME[1])
            m_nPage = 1;
        else if (m_nFrame <= END_MENU_FRAME[2])
            m_nPage = 2;
        else
            m_nPage = 3;
        break;
    }
    case RenderFX::RELEASE:
    {
        // The last movement only sets the direction; the frame stays put and the next Update
        // starts the slide. With no movement, the direction of the last drag stands.
        m_nSlideState = kReleased;
        const int d = DragFrames(event.x);
        m_nDragX = x;
        m_bDragging = false;
        if (d != 0)
            m_nSlideDir = d > 0 ? kBackward : kForward;
        m_nTicks = 0;
        break;
    }
    default:
        break;
    }
}
