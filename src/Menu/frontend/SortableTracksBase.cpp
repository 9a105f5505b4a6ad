#include "Menu/frontend/SortableTracksBase.h"

#include "Menu/RenderFX.h"
#include "app/AppLog.h"
#include "career/TrackManager.h"
#include "game/GameText.h"
#include "gameswf/character.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
constexpr int kPathSize = SortableTracksBase::kOwnerNameSize + 32;
constexpr const char* kSelected = "Selected";
constexpr const char* kIdle = "Idle";

bool Is(const RenderFX::Event& event, const char* name)
{
    return event.name && std::strcmp(event.name, name) == 0;
}
} // namespace

SortableTracksBase::SortableTracksBase(const char* ownerName)
{
    std::snprintf(m_ownerName, sizeof(m_ownerName), "%s", ownerName ? ownerName : "");
}

SortableTracksBase::~SortableTracksBase() = default;

void SortableTracksBase::OnCreate(RenderFX* movie)
{
    m_pMovie = movie;
    char path[kPathSize];
    std::snprintf(path, sizeof(path), "%s.TrackName.field", m_ownerName);
    m_pTrackName = movie ? movie->Find(path) : nullptr;
    if (!m_pTrackName.get_ptr())
        LogFailedCheck();
}

void SortableTracksBase::OnGotFocus()
{
    m_bReverse = false;
    m_bLocked = false;
    m_nCurrentTrack = g_pTrackManager ? g_pTrackManager->GetNextSortedTrack(-1, true) : -1;
    UpdateTrack();
    ShowDirection();
}

void SortableTracksBase::ShowDirection()
{
    if (!m_pMovie)
        return;
    char path[kPathSize];
    std::snprintf(path, sizeof(path), "%s.btnNormal", m_ownerName);
    m_pMovie->GotoFrame(path, m_bReverse ? kIdle : kSelected, false);
    std::snprintf(path, sizeof(path), "%s.btnReverse", m_ownerName);
    m_pMovie->GotoFrame(path, m_bReverse ? kSelected : kIdle, false);
}

bool SortableTracksBase::UpdateTrackIndex(int step)
{
    if (step == 0 || !g_pTrackManager)
        return false;
    const int track = g_pTrackManager->GetSortedTrack(step, m_nCurrentTrack, true);
    if (track < 0 || track == m_nCurrentTrack)
        return false;
    m_nCurrentTrack = track;
    return true;
}

void SortableTracksBase::OnEvent(RenderFX::Event& event)
{
    if (m_bLocked || event.type != RenderFX::RELEASE)
        return;
    bool changed = false;
    if (Is(event, "btnLeftArrow"))
        changed = UpdateTrackIndex(-1);
    else if (Is(event, "btnRightArrow"))
        changed = UpdateTrackIndex(+1);
    else if (Is(event, "btnNormal") || Is(event, "btnReverse"))
    {
        const bool reverse = Is(event, "btnReverse");
        changed = reverse != m_bReverse;
        m_bReverse = reverse;
        if (changed)
            ShowDirection();
    }
    if (changed)
        UpdateTrack();
}

void SortableTracksBase::UpdateTrack()
{
    if (!m_pMovie)
        return;
    std::string name;
    const TrackManager* tracks = g_pTrackManager;
    if (tracks && m_nCurrentTrack >= 0 && m_nCurrentTrack < tracks->GetTrackCount())
    {
        const TrackDesc& track = tracks->m_tracks[static_cast<size_t>(m_nCurrentTrack)];
        if (track.m_pTexts)
            name = UTF16ToUTF8(track.m_pTexts->GetString(TrackDesc::kNameString));
    }
    m_pMovie->SetText(m_pTrackName.get_ptr(), name.c_str(), true);
}
