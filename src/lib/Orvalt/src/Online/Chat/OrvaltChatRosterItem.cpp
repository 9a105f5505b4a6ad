#include "lib/Orvalt/src/Online/Chat/OrvaltChatRosterItem.h"

#include <algorithm>
#include <gloox/presence.h>

namespace
{
std::string TextOf(const char* text)
{
    return text ? std::string(text) : std::string();
}
} // namespace

OrvaltChatRosterItem::OrvaltChatRosterItem(const char* address, const char* nickname, const char* group)
    : m_address(TextOf(address)), m_nickname(TextOf(nickname))
{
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
    default:
        break;
    }
    m_nState = static_cast<int>(state);
}

bool OrvaltChatRosterItem::IsInGroup(const char* name) const
{
    const std::string wanted = TextOf(name);
    return std::find(m_groups.begin(), m_groups.end(), wanted) != m_groups.end();
}

int OrvaltChatRosterItem::AddGroup(const char* name)
{
    if (IsInGroup(name))
        return 0;
    m_groups.push_back(TextOf(name));
    return 1;
}

int OrvaltChatRosterItem::DeleteGroup(const char* name)
{
    if (!IsInGroup(name))
        return 0;
    if (IsInGroup(kDefaultGroup))
        return 1;
    m_groups.erase(std::find(m_groups.begin(), m_groups.end(), TextOf(name)));
    m_groups.push_back(kDefaultGroup);
    return 1;
}

const char* OrvaltChatRosterItem::GetGroupName(int i) const
{
    if (i < 0 || i >= GetGroupCount())
        return nullptr;
    return m_groups[static_cast<size_t>(i)].c_str();
}
