// The in-memory buddy list an owner of the chat client fills from the chat
// observer's roster callbacks: buddies by address (exact comparison) and the
// list of group names in insertion order. No network work.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class OrvaltChatRosterItem;

class OrvaltChatRoster
{
public:
    OrvaltChatRoster();
    ~OrvaltChatRoster(); // destroys every item
    OrvaltChatRoster(const OrvaltChatRoster&) = delete;
    OrvaltChatRoster& operator=(const OrvaltChatRoster&) = delete;

    // The group joins the roster's groups when missing. An existing item for
    // the address gets the group and is returned (its nickname is kept);
    // otherwise a new item is made. The roster owns the item.
    OrvaltChatRosterItem* Add(const char* address, const char* nickname, const char* group);
    // 1 when the item existed (it is destroyed), else 0.
    int Remove(const char* address);
    // The item, or null.
    OrvaltChatRosterItem* Find(const char* address) const;
    // The item's nickname, or address itself when there is no such item.
    const char* GetNickname(const char* address) const;
    int Count() const { return static_cast<int>(m_items.size()); }
    // The i-th item in address order, null past the end.
    OrvaltChatRosterItem* Get(int i) const;

    // 0 when the group exists, else appends it: 1.
    int AddGroup(const char* name);
    bool IsGroupExisted(const char* name) const;
    // 0 when the group does not exist; else every item leaves it (see
    // OrvaltChatRosterItem::DeleteGroup), the roster drops it: 1.
    int DeleteGroup(const char* name);
    int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    // The i-th group name, null past the end.
    const char* GetGroupName(int i) const;
    // The i-th item, in address order, among those in group; null past the end.
    OrvaltChatRosterItem* GetUserInGroup(const char* group, int i) const;
    int GetUserCountInGroup(const char* group) const;

private:
    std::map<std::string, std::unique_ptr<OrvaltChatRosterItem>> m_items; // by address
    std::vector<std::string> m_groups;                                    // in insertion order
};
