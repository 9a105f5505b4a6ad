/*
 * Keeps rooms in a name-sorted map of raw pointers, so each path that drops an entry must delete
 * its room as well. Pointers returned by Find, Get and Remove stay valid only until their room is
 * removed, replaced or cleared.
 */
#include "lib/Orvalt/src/Online/Chat/OrvaltChatRoomList.h"

#include "lib/Orvalt/src/Online/Chat/OrvaltChatRoom.h"

#include <iterator>

OrvaltChatRoomList::~OrvaltChatRoomList()
{
    Clear();
}

int OrvaltChatRoomList::Add(const char* name, OrvaltChatRoom* room)
{
    // A new name gets a null slot, which is harmless to delete. Storing the same room again must
    // not delete it, or the slot would dangle.
    OrvaltChatRoom*& slot = m_rooms[name ? name : ""];
    if (slot != room)
        delete slot;
    slot = room;
    return 1;
}

OrvaltChatRoom* OrvaltChatRoomList::Find(const char* name) const
{
    auto found = m_rooms.find(name ? name : "");
    return found == m_rooms.end() ? nullptr : found->second;
}

OrvaltChatRoom* OrvaltChatRoomList::Remove(const char* name)
{
    auto found = m_rooms.find(name ? name : "");
    if (found == m_rooms.end())
        return nullptr;
    delete found->second;
    // With rooms a, b and c, removing b returns c, and removing c wraps round to a.
    auto next = m_rooms.erase(found);
    if (m_rooms.empty())
        return nullptr;
    return next == m_rooms.end() ? m_rooms.begin()->second : next->second;
}

OrvaltChatRoom* OrvaltChatRoomList::Get(int i) const
{
    if (i < 0 || i >= Count())
        return nullptr;
    return std::next(m_rooms.begin(), i)->second;
}

bool OrvaltChatRoomList::GetAllRoomInfoFinish() const
{
    if (m_rooms.empty())
        return false;
    for (const auto& entry : m_rooms)
    {
        if (!entry.second->GetInfoFinish())
            return false;
    }
    return true;
}

void OrvaltChatRoomList::Clear()
{
    for (auto& entry : m_rooms)
        delete entry.second;
    m_rooms.clear();
}
