/*
 * Keeps one buddy's texts, state and group list, translating gloox presences into
 * OrvaltRosterState numbers and moving the item to the default group when a group is taken away.
 */
#include "lib/Orvalt/src/Online/Chat/OrvaltChatRosterItem.h"

#include "lib/Orvalt/src/Online/Chat/internal/ChatText.h"

#include <algorithm>
#include <gloox/presence.h>

using orvalt_chat::TextOf;

OrvaltChatRosterItem::OrvaltChatRosterItem(const char* address, const char* nickname, const char* group)
    : m_address(TextOf(address)), m_nickname(TextOf(nickname))
{
    // The list is still empty, so no duplicate check is needed. A null group is stored as "".
    m_groups.push_back(TextOf(group));
}

void OrvaltChatRosterItem::PresenceStateChanged(int presence)
{
    OrvaltRosterState state = OrvaltRosterState::Offline;
    switch (presence)
    {
    case gloox::Presence::Available:
        state = OrvaltRosterState::Available;
        break;
    case gloox::Presence::Chat:
        state = OrvaltRosterState::Chat;
        break;
    case gloox::Presence::Away:
    case gloox::Presence::XA:
        state = OrvaltRosterState::Away;
        break;
    case gloox::Presence::DND:
        state = OrvaltRosterState::DoNotDisturb;
        break;
    // Offline, set before the switch, stands for every value not listed.
    default:
        break;
    }
    m_nState = static_cast<int>(state);
}

bool OrvaltChatRosterItem::IsInGroup(const char* name) const
{
    return orvalt_chat::HasName(m_groups, name);
}

int OrvaltChatRosterItem::AddGroup(const char* name)
{
    return orvalt_chat::AddName(m_groups, name);
}

int OrvaltChatRosterItem::DeleteGroup(const char* name)
{
    if (!IsInGroup(name))
        return 0;
    // From groups "A" and "B", deleting "A" leaves "B" and " ". Deleting "B" afterwards stops here
    // and changes nothing, yet still returns 1.
    if (IsInGroup(kDefaultGroup))
        return 1;
    // Relies on the membership check above, since erasing end() is undefined.
    m_groups.erase(std::find(m_groups.begin(), m_groups.end(), TextOf(name)));
    m_groups.push_back(kDefaultGroup);
    return 1;
}

const char* OrvaltChatRosterItem::GetGroupName(int i) const
{
    return orvalt_chat::NameAt(m_groups, i);
}
