/*
 * Holds the buddies in an address-sorted map and the group names in a separate list. Add and
 * DeleteGroup keep the two in step, while membership itself is stored in each item and is counted
 * by scanning them all. Item pointers handed out stay valid until that item is removed or the
 * roster is destroyed.
 */
#include "lib/Orvalt/src/Online/Chat/OrvaltChatRoster.h"

#include "lib/Orvalt/src/Online/Chat/OrvaltChatRosterItem.h"
#include "lib/Orvalt/src/Online/Chat/internal/ChatText.h"

#include <algorithm>
#include <iterator>

using orvalt_chat::TextOf;

OrvaltChatRoster::OrvaltChatRoster() = default;
OrvaltChatRoster::~OrvaltChatRoster() = default;

OrvaltChatRosterItem* OrvaltChatRoster::Add(const char* address, const char* nickname, const char* group)
{
    // Done before the lookup, so the roster knows the group whether the item is new or not.
    AddGroup(group);
    const std::string key = TextOf(address);
    auto found = m_items.find(key);
    if (found != m_items.end())
    {
        found->second->AddGroup(group);
        return found->second.get();
    }
    auto item = std::make_unique<OrvaltChatRosterItem>(address, nickname, group);
    // Taken before the move below, which leaves item null.
    OrvaltChatRosterItem* added = item.get();
    m_items.emplace(key, std::move(item));
    return added;
}

int OrvaltChatRoster::Remove(const char* address)
{
    return m_items.erase(TextOf(address)) ? 1 : 0;
}

OrvaltChatRosterItem* OrvaltChatRoster::Find(const char* address) const
{
    auto found = m_items.find(TextOf(address));
    return found == m_items.end() ? nullptr : found->second.get();
}

const char* OrvaltChatRoster::GetNickname(const char* address) const
{
    const OrvaltChatRosterItem* item = Find(address);
    // The result points either into the item or at the caller's own text, so it lives no longer
    // than that source.
    return item ? item->GetNickname() : address;
}

OrvaltChatRosterItem* OrvaltChatRoster::Get(int i) const
{
    if (i < 0 || i >= Count())
        return nullptr;
    return std::next(m_items.begin(), i)->second.get();
}

int OrvaltChatRoster::AddGroup(const char* name)
{
    return orvalt_chat::AddName(m_groups, name);
}

bool OrvaltChatRoster::IsGroupExisted(const char* name) const
{
    return orvalt_chat::HasName(m_groups, name);
}

int OrvaltChatRoster::DeleteGroup(const char* name)
{
    auto found = std::find(m_groups.begin(), m_groups.end(), TextOf(name));
    if (found == m_groups.end())
        return 0;
    // The items leave before the erase because name may point into m_groups itself.
    for (auto& entry : m_items)
        entry.second->DeleteGroup(name);
    m_groups.erase(found);
    return 1;
}

const char* OrvaltChatRoster::GetGroupName(int i) const
{
    return orvalt_chat::NameAt(m_groups, i);
}

OrvaltChatRosterItem* OrvaltChatRoster::GetUserInGroup(const char* group, int i) const
{
    if (i < 0)
        return nullptr;
    for (const auto& entry : m_items)
    {
        // i counts down on members only. With A and C in the group, B outside it and i = 1, A
        // lowers i to 0, B leaves it alone and C is returned.
        if (entry.second->IsInGroup(group) && i-- == 0)
            return entry.second.get();
    }
    return nullptr;
}

int OrvaltChatRoster::GetUserCountInGroup(const char* group) const
{
    int count = 0;
    for (const auto& entry : m_items)
        count += entry.second->IsInGroup(group) ? 1 : 0;
    return count;
}
