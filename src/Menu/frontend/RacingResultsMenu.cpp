#include "Menu/frontend/RacingResultsMenu.h"

#include "Menu/MenuFX.h"
#include "app/AppLog.h"
#include "career/EventManager.h"
#include "career/GameStats.h"
#include "career/StringManager.h"
#include "career/str_utils.h"
#include "game/GameText.h"
#include "gameswf/character.h"

#include <cstring>

namespace
{
constexpr const char* kTitleClip = "GameType.field";
constexpr const char* kBox = "Box";
constexpr const char* kBoxClips[RacingResultsMenu::kClips - 1] = {
    "CompletedEventTitle", "CompletedEventsNbr", "txtGold", "txtSilver", "txtBronze",
};
constexpr const char* kClassButtons[RacingResultsMenu::kClasses] = {"btnCClass", "btnBClass", "btnAClass",
                                                                    "btnSClass"};
constexpr int kTitles[RacingResultsMenu::kPages] = {67790, 67791};
constexpr int kCompletedTitles[RacingResultsMenu::kPages] = {67792, 67793};
// Podium places (event states) and medals, gold first.
constexpr int kPodiumPlaces = 3;
constexpr eEventState kPodium[kPodiumPlaces] = {EVENT_STATE_FIRST, EVENT_STATE_SECOND, EVENT_STATE_THIRD};
constexpr int kMedals[kPodiumPlaces] = {3, 2, 1};
constexpr int kClipPodium = 3; // clips 3..5: gold, silver, bronze
} // namespace

RacingResultsMenu::RacingResultsMenu(const char* clipName) : AbstractMenu(clipName) {}

RacingResultsMenu::~RacingResultsMenu() = default;

void RacingResultsMenu::Create()
{
    AbstractMenu::Create();
    if (!m_pOwner)
        return;
    m_clips[0] = m_pOwner->Find(kTitleClip);
    gameswf::character* box = m_pOwner->Find(kBox);
    for (int n = 1; n < kClips; ++n)
        m_clips[n] = box ? m_pOwner->Find(kBoxClips[n - 1], box) : nullptr;
    for (const auto& clip : m_clips)
        if (!clip.get_ptr())
            LogFailedCheck();
}

void RacingResultsMenu::GotFocus()
{
    AbstractMenu::GotFocus();
    m_nClass = 0;
    m_nPage = 0;
    UpdateInfo();
}

void RacingResultsMenu::OnEvent(RenderFX::Event& event)
{
    AbstractMenu::OnEvent(event);
    if (event.type != RenderFX::RELEASE || !event.name)
        return;
    bool changed = false;
    for (int c = 0; c < kClasses; ++c)
        if (std::strcmp(event.name, kClassButtons[c]) == 0)
        {
            m_nClass = c;
            changed = true;
        }
    if (std::strcmp(event.name, "btnLeftArrow") == 0 || std::strcmp(event.name, "btnRightArrow") == 0)
    {
        m_nPage = (m_nPage + 1) % kPages; // two pages: either arrow turns to the other
        changed = true;
    }
    if (changed)
        UpdateInfo();
}

void RacingResultsMenu::UpdateInfo()
{
    if (!m_pOwner)
        return;
    const GameStats stats; // its career and licence figures come from the managers
    unsigned short texts[kClips][kTextBufferSize] = {};
    strlcpy(texts[0], GetStringShort(kTitles[m_nPage]), kTextBufferSize);
    strlcpy(texts[1], GetStringShort(kCompletedTitles[m_nPage]), kTextBufferSize);
    if (m_nPage == 0)
        snprintf(texts[2], kTextBufferSize, "%d/%d", stats.GameStats_GetEventsWonSingle(-1, m_nClass),
                 stats.GameStats_GetEventsTotalSingle(-1, m_nClass));
    else
        snprintf(texts[2], kTextBufferSize, "%d/%d", stats.GameStats_GetMissionsPassedSingle(m_nClass, -1),
                 stats.GameStats_GetMissionsTotalSingle(m_nClass));
    for (int i = 0; i < kPodiumPlaces; ++i)
    {
        int count = 0;
        if (m_nPage == 1)
            count = stats.GameStats_GetMissionsPassedSingle(m_nClass, kMedals[i]);
        else if (g_pEventManager)
            count = g_pEventManager->GetEventCountByLicenceAndResult(m_nClass, kPodium[i]);
        snprintf(texts[kClipPodium + i], kTextBufferSize, "%d", count);
    }
    for (int n = kClips - 1; n >= 0; --n)
        m_pOwner->SetText(m_clips[n].get_ptr(), UTF16ToUTF8(texts[n]).c_str(), true);
}
