// The sound screen's song list: twelve entry clips that scroll with the finger
// and a flick, wrapping to the other end of the window as they leave it, and
// the names of the library's items they show.
#include "Menu/options/SoundsMenu.h"

#include "Menu/MenuFX.h"
#include "Menu/options/OptionScreens.h"
#include "game/GameClock.h"
#include "gameswf/character.h"
#include "sound/MusicLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
constexpr int kTwips = RenderFX::kTwipsPerPixel;
// A wrap moves an entry by this much, 12 x 38 = 456 pixels, a whole number of rows, so it lands on
// another row and not between two.
constexpr int kListSpan = SoundsMenu::kEntries * SoundsMenu::kRowHeight; // rows the entries cover

std::string EntryPath(int k, const char* child)
{
    char path[64];
    std::snprintf(path, sizeof path, "mc_content.SongButton%d%s", k + 1, child);
    return path;
}

// UTF-8 bytes of the form 10xxxxxx continue a character. Skipping them lets TrimTrackName count
// characters and cut only where one begins.
bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}
} // namespace

std::string SoundsMenu::TrimTrackName(const char* text, int max, bool dots)
{
    if (!text)
        return std::string();
    const std::string s(text);
    if (max < 0)
        max = 0;
    // Byte offset after each character.
    int characters = 0;
    size_t cut = s.size();
    // The dots count towards max: with 38, 35 characters of the text are kept and three dots
    // follow. With max 3 or less nothing of the text is kept, so a text that is too long becomes
    // just the dots.
    const int keep = dots ? (max > 3 ? max - 3 : 0) : max;
    for (size_t i = 0; i < s.size(); ++i)
    {
        if (IsContinuation(static_cast<unsigned char>(s[i])))
            continue;
        if (characters == keep)
            cut = i;
        ++characters;
    }
    if (characters <= max)
        return s;
    if (keep >= characters)
        cut = s.size();
    std::string out = s.substr(0, cut);
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    if (dots)
        out += "...";
    return out;
}

void SoundsMenu::ShowEntry(int k)
{
    if (!m_pOwner)
        return;
    const ListEntry& e = m_entries[k];
    gameswf::character* button = OptionScreens::Find(*this, EntryPath(k, "").c_str());
    m_pOwner->SetPosition(button, static_cast<float>(e.x), static_cast<float>(e.y));
    m_pOwner->GotoFrame(button, e.item >= 0 && e.item == m_nSelected ? "Selected" : "Idle", false);
    if (button)
        button->set_visible(e.item >= 0);
    // An empty entry is hidden, so its old label may stay, and the library is not asked for item
    // -1.
    if (e.item < 0)
        return;
    char name[MusicLibrary::kNameSize] = {};
    MusicLibrary::Current().GetCollectionItemName(e.item, name, sizeof name);
    m_pOwner->SetText(OptionScreens::Find(*this, EntryPath(k, ".Music1").c_str()),
                      TrimTrackName(name, kTrackNameChars, true).c_str(), false);
}

void SoundsMenu::InitScrollingList(int count)
{
    m_nItemCount = count > 0 ? count : 0;
    m_nScrollOffset = 0;
    m_nFirstRow = 0;
    m_fVelocity = 0.f;
    m_nLastDelta = 0;
    m_nTotal = 0;
    m_bPressed = false;
    m_bDragged = false;
    m_nSelected = -1;
    // Read once for the whole list: the arrows show while the collection's items are not songs, so
    // the library must already hold the new collection when this runs.
    const bool songs = MusicLibrary::Current().IsCollectionSongs();
    for (int k = 0; k < kEntries; ++k)
    {
        ListEntry& e = m_entries[k];
        e.item = k < m_nItemCount ? k : -1;
        e.x = kEntryX;
        e.y = kFirstEntryY + kRowHeight * k;
        e.wrap = false;
        OptionScreens::SetVisible(*this, EntryPath(k, ".ArrowNextPage").c_str(), !songs);
        ShowEntry(k);
    }
}

void SoundsMenu::RefreshScrollingList(bool down)
{
    for (int k = 0; k < kEntries; ++k)
    {
        ListEntry& e = m_entries[k];
        if (!e.wrap)
            continue;
        // Adding 456 to a y below -162 gives less than 294, and taking 456 from one above 332
        // gives more than -124. A wrapped entry therefore lands inside both limits and does not
        // bounce back.
        e.wrap = false;
        if (down)
            while (e.y < kWrapTop)
                e.y += kListSpan;
        else
            while (e.y > kWrapBottom)
                e.y -= kListSpan;
        // The entries stay on the rows' lattice: the row follows from y.
        const int row = (e.y + m_nScrollOffset - kFirstEntryY) / kRowHeight;
        // At offset 0 an entry wrapped from y 427 to -29 has row (-29 + 0 - 9) / 38 = -1, which is
        // above the first item, so it becomes empty and hidden. Rows past the last item do the
        // same.
        e.item = row >= 0 && row < m_nItemCount ? row : -1;
        ShowEntry(k);
    }
}

void SoundsMenu::UpdateScrollingListPosition(int delta)
{
    m_nScrollOffset += delta;
    for (int k = 0; k < kEntries; ++k)
    {
        ListEntry& e = m_entries[k];
        // The offset grows by delta while y shrinks by it, so y + offset stays the same for an
        // entry until it wraps. RefreshScrollingList depends on that to find the row.
        e.y -= delta;
        if ((delta > 0 && e.y < kWrapTop) || (delta < 0 && e.y > kWrapBottom))
            e.wrap = true;
        if (m_pOwner)
        {
            gameswf::character* button = OptionScreens::Find(*this, EntryPath(k, "").c_str());
            m_pOwner->SetPosition(button, static_cast<float>(e.x), static_cast<float>(e.y));
            if (button)
                button->set_visible(e.item >= 0);
        }
    }
    // Rounds to the nearer row: offset 57 is one row and 19 pixels, so row 1 is first; offset 58
    // leaves 20 and makes it row 2.
    m_nFirstRow = m_nScrollOffset / kRowHeight + (m_nScrollOffset % kRowHeight >= kHalfRow ? 1 : 0);
    RefreshScrollingList(delta > 0);
}

void SoundsMenu::UpdateScrollingList(int delta, int ms)
{
    if (m_fVelocity > 0.f)
    {
        // While a flick runs, its velocity replaces the caller's delta. A frame of 40 ms takes 0.6
        // off it, and the fraction is dropped from the movement, so below 1 the list stands still
        // while the rest decays.
        m_fVelocity -= static_cast<float>(ms) * kVelocityDecay;
        if (m_fVelocity < 0.f)
            m_fVelocity = 0.f;
        delta = static_cast<int>(m_bScrollDown ? m_fVelocity : -m_fVelocity);
    }
    const int next = m_nScrollOffset + delta;
    // With 5 items the offset may go from 0 to 5 x 38 - 142 = 48. A step that would pass either
    // end is dropped whole, not shortened, and ends the flick.
    if (m_nItemCount > kVisibleRows && next >= 0 && next <= m_nItemCount * kRowHeight - kWindowHeight)
    {
        if (delta != 0)
            UpdateScrollingListPosition(delta);
    }
    else
        m_fVelocity = 0.f;
}

int SoundsMenu::GetScrollingListClickedItem(int y) const
{
    int best = -1;
    int bestDistance = 0;
    for (const ListEntry& e : m_entries)
    {
        // Entries outside the four visible rows still have a position, so they are left out before
        // distances are compared.
        if (e.item < 0 || e.item >= m_nItemCount || e.item < m_nFirstRow ||
            e.item >= m_nFirstRow + kVisibleRows)
            continue;
        const int distance = std::abs(e.y + kClickSlack - y);
        if (best < 0 || distance < bestDistance)
        {
            best = e.item;
            bestDistance = distance;
        }
    }
    return best;
}

void SoundsMenu::OnListArea(RenderFX::Event& event)
{
    const int y = static_cast<int>(event.y / kTwips);
    const unsigned now = GetCurrentTimeMiliseconds();
    switch (event.type)
    {
    case RenderFX::PRESS:
        m_fVelocity = 0.f;
        m_nTotal = 0;
        m_nLastDelta = 0;
        m_bDragged = false;
        m_bPressed = true;
        m_nLastY = y;
        m_nTotalTime = now;
        return;
    case RenderFX::DRAG:
    {
        // Positive when the finger moves up, which moves the list down through its items.
        const int movement = m_nLastY - y;
        // A reversal restarts both the total and its clock, so the flick is measured from the last
        // change of direction.
        if ((movement > 0 && m_nTotal < 0) || (movement < 0 && m_nTotal > 0))
        {
            m_nTotal = 0;
            m_nTotalTime = now;
        }
        m_nTotal += movement;
        m_nLastDelta += movement;
        m_nLastY = y;
        if (movement != 0)
            m_bDragged = true;
        return;
    }
    case RenderFX::CLICKED:
    {
        // A click that ends a drag selects nothing.
        if (m_bDragged)
            return;
        const int item = GetScrollingListClickedItem(y);
        if (item < 0)
            return;
        m_nSelected = item;
        for (int k = 0; k < kEntries; ++k)
            if (m_pOwner)
                m_pOwner->GotoFrame(OptionScreens::Find(*this, EntryPath(k, "").c_str()),
                                    m_entries[k].item == item ? "Selected" : "Idle", false);
        MusicLibrary& library = MusicLibrary::Current();
        if (library.IsCollectionSongs())
        {
            library.SetCurrentTrack(item);
            library.Start();
        }
        else
        {
            // The chosen item is itself a collection: it is opened first, then the list is rebuilt
            // from its count, which also clears the selection just made.
            library.SetCollectionItems(item);
            InitScrollingList(library.GetCollectionCount());
            UpdateCurrentMode(false);
        }
        return;
    }
    default:
        break;
    }
    // Event types not handled above end up here. The unsigned difference stays right when the
    // clock wraps, and more than 30 ms must have passed, so the division below cannot be by zero.
    if (!m_bPressed || now - m_nTotalTime <= static_cast<unsigned>(kFlickMs))
        return;
    m_bPressed = false;
    if (std::abs(m_nTotal) > kFlickPixels)
    {
        // 60 pixels in 100 ms give 60 x 14 / 100 = 8.4 pixels per update.
        m_fVelocity =
            static_cast<float>(std::abs(m_nTotal)) * kFlickFactor / static_cast<float>(now - m_nTotalTime);
        m_bScrollDown = m_nTotal > 0;
    }
    m_nTotal = 0;
}
