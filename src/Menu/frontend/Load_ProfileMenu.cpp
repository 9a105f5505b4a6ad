#include "Menu/frontend/Load_ProfileMenu.h"

#include "Menu/MenuFX.h"
#include "Menu/frontend/ProfileName.h"
#include "Menu/frontend/ProfileSlots.h"
#include "career/ProfileManager.h"
#include "career/TrackManager.h"
#include "game/GameText.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr const char* kCreatePrefix = "btnCreate_Profile";
constexpr const char* kCheckPrefix = "btnCheck";
constexpr const char* kLoadButton = "btnLoad_Profile";
constexpr const char* kLoadPath = "Load_ProfileMenu.btnLoad_Profile";
constexpr const char* kDeletePath = "Load_ProfileMenu.btnDelete_Profile";
constexpr const char* kNamePath = "Load_ProfileMenu.Cadre.txtProfile%d";
constexpr const char* kPercentPath = "Load_ProfileMenu.Cadre.txtProfile%dpercent";
constexpr const char* kCreatePath = "Load_ProfileMenu.btnCreate_Profile%d";
constexpr const char* kCheckPath = "Load_ProfileMenu.btnCheck%d";
constexpr const char* kSelected = "Selected";
constexpr const char* kUnselected = "Unselected";
constexpr int kPathSize = 64;
constexpr int kPercentSize = 8;
constexpr int kMaxPercent = 100;
constexpr int kMaxButtonDigits = 3; // "btnCreate_Profile001" still names slot 1

// The path for slot 0..2 (numbered 1..3 in the clip names).
std::string SlotPath(const char* format, int slot)
{
    char path[kPathSize];
    std::snprintf(path, sizeof(path), format, slot + 1);
    return path;
}

// The slot named by the digits after prefix (digits only, 1..3), else -1.
int NumberedSlot(const char* name, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    if (!name || std::strncmp(name, prefix, n) != 0)
        return -1;
    const char* digits = name + n;
    const size_t count = std::strlen(digits);
    if (count == 0 || count > kMaxButtonDigits)
        return -1;
    int number = 0;
    for (const char* c = digits; *c; ++c)
    {
        if (*c < '0' || *c > '9')
            return -1;
        number = number * 10 + (*c - '0');
    }
    return number >= 1 && number <= ProfileSlots::kSlots ? number - 1 : -1;
}
} // namespace

Load_ProfileMenu::Load_ProfileMenu(const char* clipName) : AbstractMenu(clipName) {}

Load_ProfileMenu::~Load_ProfileMenu() = default;

int Load_ProfileMenu::CreateButtonSlot(const char* name)
{
    return NumberedSlot(name, kCreatePrefix);
}

int Load_ProfileMenu::CheckButtonSlot(const char* name)
{
    if (!name || std::strlen(name) != std::strlen(kCheckPrefix) + 1)
        return -1;
    return NumberedSlot(name, kCheckPrefix);
}

void Load_ProfileMenu::FillSlot(int slot, const ProfileHeaderInfo& header)
{
    if (!m_pOwner)
        return;
    const bool used = header.m_bUsed == 1;
    const std::string name = SlotPath(kNamePath, slot);
    const std::string percent = SlotPath(kPercentPath, slot);
    if (used)
    {
        char text[kPercentSize];
        const int completion = header.m_nCompletion > kMaxPercent ? kMaxPercent : header.m_nCompletion;
        std::snprintf(text, sizeof(text), "%d%%", completion);
        m_pOwner->SetText(name.c_str(), ProfileName::ToUTF8(header.m_name).c_str(), false);
        m_pOwner->SetText(percent.c_str(), text, false);
    }
    else
    {
        m_pOwner->SetText(name.c_str(), GetStringUTF8(kEmptySlotText).c_str(), false);
        m_pOwner->SetText(percent.c_str(), " ", false);
    }
    m_pOwner->SetVisible(SlotPath(kCreatePath, slot).c_str(), !used);
}

void Load_ProfileMenu::TickSlot(int slot)
{
    if (!m_pOwner)
        return;
    for (int s = 0; s < ProfileSlots::kSlots; ++s)
        m_pOwner->GotoFrame(SlotPath(kCheckPath, s).c_str(), s == slot ? kSelected : kUnselected, false);
}

void Load_ProfileMenu::ShowProfileButtons(bool used)
{
    if (!m_pOwner)
        return;
    m_pOwner->SetVisible(kLoadPath, used);
    m_pOwner->SetVisible(kDeletePath, used);
}

void Load_ProfileMenu::GotFocus()
{
    ProfileManager* profiles = g_pProfileManager;
    m_nPendingSlot = ProfileSlots::ActiveSlot();
    // Slots the file does not hold (missing, damaged or short) read as empty.
    ProfileHeaderInfo headers[ProfileSlots::kSlots];
    if (ProfileHeaderInfo* all = profiles ? profiles->LoadAllProfileHeaderInfo() : nullptr)
    {
        for (int s = 0; s < ProfileSlots::kSlots; ++s)
            headers[s] = all[s];
        delete[] all;
    }
    for (int s = 0; s < ProfileSlots::kSlots; ++s)
        FillSlot(s, headers[s]);

    if (headers[m_nPendingSlot].m_bUsed != 1)
    {
        int first = -1;
        for (int s = 0; s < ProfileSlots::kSlots && first < 0; ++s)
            if (headers[s].m_bUsed == 1)
                first = s;
        m_nPendingSlot = first >= 0 ? first : 0;
        if (profiles)
        {
            profiles->SetActiveProfileIndex(m_nPendingSlot);
            if (first >= 0)
                profiles->LoadOrStartActiveProfile();
        }
    }
    TickSlot(m_nPendingSlot);
    ShowProfileButtons(headers[m_nPendingSlot].m_bUsed == 1);
    ProfileSlots::WriteNoProfile(m_pOwner);
}

void Load_ProfileMenu::LostFocus()
{
    AbstractMenu::LostFocus();
    if (m_nPendingSlot < 0 || !g_pProfileManager)
        return;
    g_pProfileManager->SetActiveProfileIndex(m_nPendingSlot);
    g_pProfileManager->LoadOrStartActiveProfile();
}

void Load_ProfileMenu::OnEvent(RenderFX::Event& event)
{
    ProfileManager* profiles = g_pProfileManager;
    if (event.type == RenderFX::CLICKED && profiles)
    {
        const int slot = CheckButtonSlot(event.name);
        if (slot >= 0)
        {
            profiles->SetActiveProfileIndex(slot);
            m_nPendingSlot = slot;
            TickSlot(slot);
            ShowProfileButtons(!profiles->IsProfileSlotEmpty(slot));
        }
    }
    else if (event.type == RenderFX::RELEASE && profiles)
    {
        if (event.name && std::strcmp(event.name, kLoadButton) == 0)
        {
            m_nPendingSlot = kNoPendingSlot;
            profiles->LoadOrStartActiveProfile();
            if (g_pTrackManager)
                m_nCrtTrackSelection = g_pTrackManager->GetNextSortedTrack(-1, true);
        }
        else
        {
            const int slot = CreateButtonSlot(event.name);
            if (slot >= 0)
            {
                profiles->SetActiveProfileIndex(slot);
                m_nPendingSlot = slot;
                if (g_pTrackManager)
                    g_pTrackManager->ResetTrackAvailabilityToDefault();
            }
        }
    }
    AbstractMenu::OnEvent(event);
}
