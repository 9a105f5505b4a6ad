// One buddy of the in-memory buddy list (OrvaltChatRoster): its address,
// nickname, presence state and the groups it is filed under. No network work.
#pragma once

#include <string>
#include <vector>

// A buddy's presence state as the buddy list keeps it.
enum class OrvaltRosterState : int
{
    Offline = 1, // also the initial state
    Available = 2,
    Chat = 3,
    Away = 4, // away or extended away
    DoNotDisturb = 5,
};

class OrvaltChatRosterItem
{
public:
    // The group every item that loses its last named group is filed under.
    static constexpr const char* kDefaultGroup = " ";

    // Copies address and nickname (null counts as ""); state Offline; in the one group.
    OrvaltChatRosterItem(const char* address, const char* nickname, const char* group);
    ~OrvaltChatRosterItem() = default;
    OrvaltChatRosterItem(const OrvaltChatRosterItem&) = delete;
    OrvaltChatRosterItem& operator=(const OrvaltChatRosterItem&) = delete;

    // The state for a gloox presence value (gloox::Presence::PresenceType):
    // Available, Chat, Away / XA, DND; any other value, unavailable included,
    // gives Offline.
    void PresenceStateChanged(int presence);
    bool IsInGroup(const char* name) const;
    // 0 when the item is in the group already, else appends it: 1.
    int AddGroup(const char* name);
    // 0 when the item is not in the group. Otherwise 1: the group is removed
    // and the default group appended, except for an item already in the
    // default group, which keeps all its groups.
    int DeleteGroup(const char* name);

    int GetState() const { return m_nState; }
    const char* GetAddress() const { return m_address.c_str(); }
    const char* GetNickname() const { return m_nickname.c_str(); }
    int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    // The i-th group in insertion order, null past the end.
    const char* GetGroupName(int i) const;

private:
    int m_nState = static_cast<int>(OrvaltRosterState::Offline); // an OrvaltRosterState value
    std::string m_address;
    std::string m_nickname;
    std::vector<std::string> m_groups; // in insertion order, each once
};
