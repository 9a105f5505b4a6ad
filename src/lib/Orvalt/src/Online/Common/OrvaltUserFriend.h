// The player's friends on the service: the friend list with each friend's
// country, reputation, trophies, state, language and avatar stamps, the
// friend count, and the requests that add, confirm and delete a friend.
// The results of the last list (or count) reply are kept for the accessors;
// everything else reaches the observer through the web component's handlers.
// Frame thread only.
#pragma once

#include "lib/Orvalt/src/Online/Common/OrvaltWebComponent.h"

#include <cstddef>
#include <vector>

class OrvaltUserFriend : public OrvaltWebComponent
{
public:
    static constexpr int kMaxFriends = 1024;       // a longer list is cut here
    static constexpr int kMaxMessageLength = 250;  // of an invitation's message, in bytes
    static constexpr size_t kTextSize = 128;       // user number, name, country, current game
    static constexpr size_t kLanguageSize = 3;     // two letters
    static constexpr size_t kAvatarStampSize = 32; // avatar key and last update

    // Takes the service from the server configuration, which must be loaded.
    OrvaltUserFriend();
    ~OrvaltUserFriend() override;

    // The requests, each sent by GET with the head "f|<fid>|i|<ggi>|u|<user id>|".
    // 1 when sent; 0 when refused: a missing user (or user id), a value holding
    // "|", or a message longer than kMaxMessageLength: the observer has then
    // heard OnRequestFailure(fid, -100) and nothing was sent.
    // fid 73: the friend count.
    int sendGetUserFriendsCount();
    // fid 61: count friends from start: "a|<start>|c|<count>|".
    int sendGetUserFriends(int start, int count);
    // fid 59: "un|<name>|" (byName) or "n|<number>|", then "m|<message>|" when
    // a message is given (not null, not "").
    int sendAddUserFriend(const char* user, const char* message, bool byName);
    // fid 60: the user pair.
    int sendDelUserFriend(const char* user, bool byName);
    // fid 62: the user pair, then "c|1|" to accept or "c|0|" to refuse.
    int sendConfirmUserFriend(const char* user, bool accept, bool byName);

    // Keeps the list (61) or the count (73), then tells the observer with the
    // whole text.
    void OnUpdateSuccess(int fid) override;

    // The friends of the last list, or the count of the last count reply.
    int GetFriendsCount() const { return m_nCount; }
    // Friend i of the last list (0 .. count - 1); null, -1 or -1.0 for another
    // index, and until a list has been fetched (a count reply holds none).
    const char* GetUserNumber(int i) const;
    const char* GetName(int i) const;
    const char* GetCountry(int i) const;
    double GetReputation(int i) const;
    int GetBadReputationCount(int i) const;
    int GetGoodReputationCount(int i) const;
    int GetState(int i) const;
    const char* GetCurrentGame(int i) const;
    int GetTrophy(int i) const;
    int GetTotalTrophyScore(int i) const;
    const char* GetLanguage(int i) const;
    const char* GetAvatarLastUpdate(int i) const;
    const char* GetAvatarKey(int i) const;

protected:
    // One friend of the list; texts longer than their buffer are cut.
    struct Friend
    {
        char userNumber[kTextSize] = {};
        char name[kTextSize] = {};
        char country[kTextSize] = {};
        double reputation = 0.0;
        int badReputation = 0;
        int goodReputation = 0;
        int state = 0;
        char currentGame[kTextSize] = {};
        int trophy = 0;
        char language[kLanguageSize] = {};
        char avatarKey[kAvatarStampSize] = {};
        char avatarLastUpdate[kAvatarStampSize] = {};
        int totalTrophyScore = 0;
    };

    // The list reply after "f|61|r|s|": field 1 the count, friend i field
    // i + 3. The count is held to the records the text holds and to
    // kMaxFriends; a negative one gives an empty list.
    void ParseFriendList(const char* text, size_t length);
    // The count reply after "f|73|r|s|": field 0 (a negative one counts as 0).
    void ParseFriendCount(const char* text, size_t length);
    // Empties the list and sets the count to 0.
    void ReleaseFriends();
    const Friend* At(int i) const;

    int m_nCount = 0;               // friends of the last list, or the last count reply's number
    std::vector<Friend> m_friends;  // the last list, in its order; empty after a count reply
};
