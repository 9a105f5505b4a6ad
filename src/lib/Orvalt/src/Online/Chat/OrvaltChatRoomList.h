// The rooms an owner keeps, by name (exact comparison, name order). The list
// owns the rooms it holds.
#pragma once

#include <map>
#include <string>

class OrvaltChatRoom;

class OrvaltChatRoomList
{
public:
    OrvaltChatRoomList() = default;
    ~OrvaltChatRoomList(); // Clear
    OrvaltChatRoomList(const OrvaltChatRoomList&) = delete;
    OrvaltChatRoomList& operator=(const OrvaltChatRoomList&) = delete;

    // Stores room under name, taking it over; a different room already stored
    // under that name is destroyed. 1.
    int Add(const char* name, OrvaltChatRoom* room);
    OrvaltChatRoom* Find(const char* name) const;
    // Destroys and drops the room stored under name. Returns the room after it
    // in name order, the first room when it was the last, null when none
    // remain or name was not found.
    OrvaltChatRoom* Remove(const char* name);
    int Count() const { return static_cast<int>(m_rooms.size()); }
    // The i-th room in name order, null past the end.
    OrvaltChatRoom* Get(int i) const;
    // False for an empty list; else whether every room's information arrived.
    bool GetAllRoomInfoFinish() const;
    // Destroys every room.
    void Clear();

private:
    std::map<std::string, OrvaltChatRoom*> m_rooms; // owned rooms by name
};
