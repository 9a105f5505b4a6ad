// The track browsing that the best-times and leaderboards screens share: a
// current track stepped through the menu order with the arrow buttons
// (skipping tracks that are never available, wrapping at both ends), the
// normal or reverse direction, and the current track's name on the owning
// screen's "TrackName.field". A mix-in: the owning screen is its second base
// and forwards its Create, GotFocus and events.
#pragma once

#include "Menu/MenuFXState.h"
#include "gameswf/smart_ptr.h"

class RenderFX;
namespace gameswf
{
class character;
}

class SortableTracksBase
{
public:
    static constexpr int kOwnerNameSize = MenuFXState::kNameSize;

    // ownerName: the owning screen's state name, the prefix of its clip paths
    // (copied, at most 63 characters).
    explicit SortableTracksBase(const char* ownerName);
    virtual ~SortableTracksBase();
    SortableTracksBase(const SortableTracksBase&) = delete;
    SortableTracksBase& operator=(const SortableTracksBase&) = delete;

    // Writes the current track's name (string 0 of its texts) into the
    // track-name clip; no track (-1) writes an empty text. Owners call this
    // first and then fill their own fields.
    virtual void UpdateTrack();

    // Keeps the owner's movie and finds "<owner>.TrackName.field"; a missing
    // clip logs the failed-check line and stays null.
    void OnCreate(RenderFX* movie);
    // Normal direction, unlocked, the first available track in menu order,
    // UpdateTrack, then "<owner>.btnNormal" to "Selected" and
    // "<owner>.btnReverse" to "Idle".
    void OnGotFocus();
    // Releases only, and none while locked: "btnLeftArrow" and "btnRightArrow"
    // step the track, "btnNormal" and "btnReverse" choose the direction; a
    // change runs UpdateTrack.
    void OnEvent(RenderFX::Event& event);
    // Steps the current track step places (+1 or -1) in menu order, wrapping
    // and skipping the tracks of availability 2. A step of 0, or no other
    // track to go to, changes nothing; the result says whether it changed.
    bool UpdateTrackIndex(int step);

    int GetCurrentTrack() const { return m_nCurrentTrack; }
    bool IsReverse() const { return m_bReverse; }
    bool IsLocked() const { return m_bLocked; }
    void SetLocked(bool locked) { m_bLocked = locked; }
    const char* GetOwnerName() const { return m_ownerName; }

protected:
    // "<owner>.btnNormal" and "<owner>.btnReverse" to "Selected" or "Idle" by
    // the direction.
    void ShowDirection();

    char m_ownerName[kOwnerNameSize] = {};
    gameswf::weak_ptr<gameswf::character> m_pTrackName; // "<owner>.TrackName.field", null when missing
    int m_nCurrentTrack = -1;                           // track index, -1 none
    bool m_bReverse = false;                            // false normal direction, true reverse
    bool m_bLocked = false;                             // events are ignored while set (the owner waits)
    RenderFX* m_pMovie = nullptr;                       // the owner's movie, not owned
};
