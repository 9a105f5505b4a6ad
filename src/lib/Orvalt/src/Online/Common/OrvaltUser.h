// The player's account and profile on the service, and what it says about
// other users: user information, e-mail, password, country, user name,
// state, mind, reputation, best score, games played and stored key-value
// data. Each reply's values are kept (until the next reply of that kind) for
// the accessors; every reply then reaches the observer through the web
// component's handlers, with its whole text.
//
// Requests about another user name it by name ("un|<name>|", byName) or by
// user number ("n|<number>|"). Replies about another user start with
// "n|<user>|": that user is kept as the other user (getOtherUserName) and the
// values are read two fields further on.
//
// Secrets: passwords, e-mail addresses, names and the birthday travel only in
// the (wiped) request texts and the kept values; none of them is ever written
// to the log. The kept values are wiped when replaced and at destruction.
// Frame thread only.
#pragma once

#include "lib/Orvalt/src/Online/Common/OrvaltWebComponent.h"
#include "lib/Orvalt/src/Online/Common/internal/OwnedText.h"
#include "lib/Orvalt/src/Online/Common/rss.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace orvalt_internal
{
class SplitFields;
}

class OrvaltUser : public OrvaltWebComponent
{
public:
    static constexpr int kMaxGames = 1024;        // a longer game list is cut here
    static constexpr int kMaxMindLength = 255;    // of the text sendSetUserMind sends, in bytes
    // Sizes of the buffers reply fields are kept in (terminator included); a
    // longer field is cut.
    static constexpr size_t kShortTextSize = 16;  // user name, first info value, state text, other user
    static constexpr size_t kStampSize = 32;      // avatar keys and stamps of the media replies
    static constexpr size_t kTextSize = 128;      // e-mail, country, names, birthday, game ids and names
    static constexpr size_t kLongTextSize = 256;  // the last user-information value
    static constexpr size_t kGameIconShortSize = 8;
    static constexpr int kMaxAvatars = 1024;      // a longer avatar list is cut here
    static constexpr int kMaxLiveFeeds = 1024;    // a longer feed list is cut here
    static constexpr int kMaxLiveFeedRequest = 20;

    // Takes the service from the server configuration, which must be loaded.
    OrvaltUser();
    ~OrvaltUser() override;

    // ---- Requests --------------------------------------------------------
    // Each returns 1 when sent, 0 when refused: a required value missing (or
    // out of range), or a value holding "|". A refusal has told the observer
    // OnRequestFailure(fid, -100) with the request's own fid and sent nothing
    // (sendSetUserMind excepted, see there). All go by GET unless marked.
    //
    // Own-account requests carry the user name where the others carry the
    // user id: "f|<fid>|i|<ggi>|u|<user>|".
    // fid 52: asks the service to send the password to the account's e-mail.
    int sendRetrievalPassword(const char* user);
    // fid 51: "p|<password>|ne|<new e-mail>|".
    int sendChangeEmail(const char* user, const char* password, const char* newEmail);
    // fid 50: "p|<password>|np|<new>|vp|<verify>|"; refused unless the new
    // password equals its verification.
    int sendChangePassword(const char* user, const char* password, const char* newPassword, const char* verify);
    // fid 14: "p|<password>|nu|<new name>|o|<0 or 1>|".
    int sendChangeUserName(const char* user, const char* password, const char* newName, bool o);
    // fid 54: "p|<password>|nc|<country>|".
    int sendChangeCountry(const char* user, const char* password, const char* country);
    // fid 53: "n|<number>|nf|<nf>|", or "nf|<nf>|" without a number.
    int sendGetCountry(const char* user, const char* number, int nf);
    // fid 57: "f|57|i|<ggi>|u|<user, or the user id when null>|".
    int sendGetUsedApp(const char* user);

    // The others carry the user id: "f|<fid>|i|<ggi>|u|<user id>|".
    // fid 58: the user pair (required).
    int sendGetUserUID(const char* user, bool byName);
    // fid 81: "f|81|i|<ggi>|u|<user id>", then "|un|<user>|" or "|n|<user>|"
    // when a user is given (not null, not ""). 64, 67 and 69 are written alike.
    int sendGetUserInfo(const char* user, bool byName);
    // fid 82: "f|82|i|<ggi>|u|<user id>", then "|email|<e>", "|email_flag|<f>",
    // "|country|<c>", "|firstname|<f>", "|lastname|<l>", "|sex|<s>",
    // "|birthday|<b>|", each only when given (a text not null, a number not
    // -1), in this order; at least one must be given.
    int sendUpdateUserInfo(const char* email, int emailFlag, const char* country, const char* firstName,
                           const char* lastName, int sex, const char* birthday);
    // fid 64.
    int sendGetUserState(const char* user, bool byName);
    // fid 97: "a|<state>|"; the state must be 2 or 3.
    int sendSetUserState(int state);
    // fid 110: "mind|<text>|". A text of 0 or more than kMaxMindLength bytes
    // sends nothing and returns 0 without a callback.
    int sendSetUserMind(const char* text);
    // fid 67.
    int sendGetReputation(const char* user, bool byName);
    // fid 68: the user pair (required), then "r|<type>|"; the type must be 1 or 5.
    int sendPointUserReputation(const char* user, int type, bool byName);
    // fid 69.
    int sendGetUserBestScore(const char* user, bool byName);
    // fid 63: "d|<d>|l|<l>", then the optional user pair as for 81; d and l
    // must not be negative.
    int sendGetUserGameList(const char* user, int d, int l, bool byName);
    // fid 65: "k|<key>", then the optional user pair as for 81; key required.
    int sendGetUserStoreData(const char* key, const char* user, bool byName);
    // fid 66, by POST: "k|<key>|d|<data>|" (null data is sent as ""); key required.
    int sendSetUserStoreData(const char* key, const char* data);
    // fid 72: "k|<key>|"; key required.
    int sendDelUserStoreData(const char* key);

    // Keeps a copy of the password (memory only; null forgets it). The old one
    // is wiped.
    void setPassword(const char* text);

    // ---- Avatars, trophies, advertising and feeds --------------------------
    // All carry the user id. "The user pair" is "un|<user>|" (byName) or
    // "n|<user>|".
    // fid 70: the user pair when a user is given (else the own avatar).
    int sendGetUserAvatar(const char* user, bool byName);
    // fid 71, by POST: "d|<data>|"; data required.
    int sendUploadUserAvatar(const char* data);
    // fid 101: "d|<key>|"; key required.
    int sendDownloadUserAvatar(const char* key);
    // fid 102: "d|<key>|"; key required.
    int sendDelUserAvatar(const char* key);
    // fid 103: the head alone.
    int sendGetUserAvatarList();
    // fid 84: "t|<trophy>|rt|<type>|"; a type other than 0, 1 or 2 sends
    // nothing and returns 0 without a callback. The type is kept for the reply.
    int sendGetTrophyIcon(int trophy, int type);
    // fid 85: "t|<id>,<id>,...|": count ids in order; ids and a count above 0
    // required.
    int sendAwardTrophy(const int* ids, int count);
    // fid 86: "p|<p>|", nothing after the head when p is -1.
    int sendGetGameTrophyList(int p);
    // fid 87: the head without its last "|", then "|p|<p>" when p is not -1,
    // then "|un|<user>|" or "|n|<user>|" when a user is given.
    int sendGetUserGameTrophyList(int p, const char* user, bool byName);
    // fid 88, by POST: "p|<p>|", nothing after the head when p is -1.
    int sendGetAdvRSS(int p);
    // fid 89: "a|<a>|"; a required.
    int sendGetAdvAttachment(const char* a);
    // fid 90: "p|<p>|" when p is not -1, then "pn|<pn>|" when pn is given.
    int sendGetGameIcon(int p, const char* pn);
    // fid 98, by POST: "l|<l>|"; l required.
    int sendGetGeneralConditions(const char* l);
    // fid 99: the head alone.
    int sendGetChatWarning();
    // fid 111: "c|<c>|"; a c outside 1 to kMaxLiveFeedRequest sends nothing
    // and returns 0 without a callback.
    int sendGetLiveFeeds(int c);

    // ---- Replies -----------------------------------------------------------
    // Keeps what the replies 53, 58, 63, 64, 65, 67, 69 and 81 hold, then
    // tells the observer with the whole text.
    void OnUpdateSuccess(int fid) override;
    // The trophy count from length bytes of text: after an optional
    // "n|<user>|", the next field. No reply is routed here.
    void processUserTrophy(const char* text, int length);

    // ---- Kept values (null, or the value given, until a reply fills them) --
    const char* getUserName() const { return m_userName.Get(); }
    const char* getPassword() const { return m_password.Get(); }
    const char* getEmail() const { return m_email.Get(); }
    int getEmailFlag() const { return m_nEmailFlag; }
    const char* getCountry() const { return m_country.Get(); }
    const char* getFirstName() const { return m_firstName.Get(); }
    const char* getLastName() const { return m_lastName.Get(); }
    int getSex() const { return m_nSex; }
    const char* getBirthday() const { return m_birthday.Get(); }
    int getOnlineTime() const { return m_nOnlineTime; }
    int getTotalTrophy() const { return m_nTotalTrophy; }
    // The last value of the user information (up to 255 characters).
    const char* getUserInfoLastValue() const { return m_infoLast.Get(); }
    // The own avatar's key and last update (the user information or the
    // avatar reply), and its data (the avatar download).
    const char* getUserAvatarKey() const { return m_avatarKey.Get(); }
    const char* getUserAvatarLastUpdate() const { return m_avatarLastUpdate.Get(); }
    const char* getUserAvatarData() const { return m_avatarData.Get(); }
    // The same of the other user the last avatar reply was about.
    const char* getOtherUserAvatarKey() const { return m_otherAvatarKey.Get(); }
    const char* getOtherUserAvatarLastUpdate() const { return m_otherAvatarLastUpdate.Get(); }
    const char* getOtherUserAvatarData() const { return m_otherAvatarData.Get(); }
    // The avatar list: count, and for i from 0 to count - 1 the key, last
    // update (null for another index) and status (0 for another index).
    int getAvatarCount() const { return m_nAvatarCount; }
    const char* getAvatarKey(int i) const;
    const char* getAvatarLastUpdate(int i) const;
    int getAvatarStatus(int i) const;
    // The game list: count, and for i from 0 to count - 1 the game id, name
    // and trophy count (null or -1 for another index).
    int getNumberUserGameList() const { return static_cast<int>(m_games.size()); }
    const char* getUserGamePID(int i) const;
    const char* getUserGameName(int i) const;
    int getUserGameTrophy(int i) const;
    // The state reply: current state and value "a" (-1 when none), its text.
    int getCurrentUserState() const { return m_nCurrentState; }
    int getUserStateValue() const { return m_nStateValue; }
    const char* getUserStateText() const { return m_stateText.Get(); }
    double getUserReputation() const { return m_dReputation; }
    int getUserBadReputationCount() const { return m_nBadReputation; }
    int getUserGoodReputationCount() const { return m_nGoodReputation; }
    int getUserTrophy() const { return m_nTrophy; }
    // -1 when none.
    int getUserBestScore() const { return m_nBestScore; }
    const char* getUserData() const { return m_userData.Get(); }
    // The whole text of the last user-id reply.
    const char* getLookedUpUID() const { return m_lookedUpUID.Get(); }
    // The user the last reply was about (cut to 15 characters), null when it
    // was about the player.
    const char* getOtherUserName() const { return m_otherUser.Get(); }

    // ---- Avatars, trophies, advertising and feeds --------------------------
    // Their requests and replies belong to the media part of the component;
    // the values the game reads directly are these.
    struct _LiveFeed
    {
        orvalt_internal::OwnedText first;  // "^" field 0 of a feed record
        orvalt_internal::OwnedText second; // "^" field 1
    };
    int m_nTrophyIconType = -1;                  // the icon type of the last icon request (0, 1, 2)
    orvalt_internal::OwnedText m_trophyIcon;     // first icon text
    orvalt_internal::OwnedText m_trophyIcon2;    // second icon text
    orvalt_internal::OwnedText m_gameIcon;       // the game icon text
    orvalt_internal::OwnedText m_gameIconShort;  // up to kGameIconShortSize - 1 characters
    int m_nGameIconValue = 0;
    OrvaltRss::rss rss;                          // the advertisement feed, read from its "rss" element
    orvalt_internal::OwnedText m_advAttachment;  // the last advertisement attachment
    int m_nLiveFeedCount = -1;                   // feeds of the last reply, -1 before any
    std::vector<_LiveFeed> m_liveFeeds;
    orvalt_internal::OwnedText m_chatWarning;
    orvalt_internal::OwnedText m_conditions;     // the general conditions' text after "d"
    orvalt_internal::OwnedText m_conditions2;    // and after "t"

protected:
    struct UserGame
    {
        char id[kTextSize] = {};
        char name[kTextSize] = {};
        int trophy = 0;
    };
    struct AvatarEntry
    {
        char key[kStampSize] = {};
        char lastUpdate[kStampSize] = {};
        int status = 0;
    };

    // The parsers of the replies, each over length bytes after "f|<fid>|r|s|".
    void processCountry(const char* text, size_t length);
    void processUserUID(const char* text, size_t length);
    void processUserGameList(const char* text, size_t length);
    void processUserState(const char* text, size_t length);
    void processUserStoreData(const char* text, size_t length);
    void processReputation(const char* text, size_t length);
    void processUserBestScore(const char* text, size_t length);
    void processUserInfo(const char* text, size_t length);
    // Forgets the other user; when fields start with "n|<user>|" (or, with
    // orUn, "un|<user>|"), keeps that user as the other user. The reading
    // position: 2 with the prefix, else 0.
    size_t ReadOtherUser(const orvalt_internal::SplitFields& fields, bool orUn = false);
    // The optional user pair after a text the caller left unterminated.
    int SendAboutUser(OrvaltRequestText& text, const char* user, bool byName);
    // The media replies (70, 101, 103, 84, 90, 88, 89, 98, 99, 111); false for
    // any other id. 98 moves the reply cursor past the tokens it reads.
    bool processMediaReply(int fid, const char* text, size_t length);
    void processUserAvatar(const char* text, size_t length);
    void processDownloadUserAvatar(const char* text, size_t length);
    void processUserAvatarList(const char* text, size_t length);
    void processTrophyIcon(const char* text, size_t length);
    void processGameIcon(const char* text);
    void processAdvRSS(const char* text, size_t length);
    void processGeneralConditions();
    void processLiveFeeds(const char* text, size_t length);
    // The next reply token whole (not cut at the tokenizer's buffer).
    std::string_view NextWholeToken();

    // User information (81), also the country (53).
    orvalt_internal::OwnedText m_infoFirst;        // the first value (kShortTextSize)
    orvalt_internal::OwnedText m_userName;         // kShortTextSize
    orvalt_internal::OwnedText m_password;         // set by setPassword only
    orvalt_internal::OwnedText m_email;            // kTextSize
    int m_nEmailFlag = 0;                          // 0 or 1
    orvalt_internal::OwnedText m_country;          // kTextSize
    orvalt_internal::OwnedText m_firstName;        // kTextSize
    orvalt_internal::OwnedText m_lastName;         // kTextSize
    int m_nSex = 0;                                // 0 or 1
    orvalt_internal::OwnedText m_birthday;         // kTextSize
    int m_nOnlineTime = 0;
    int m_nTotalTrophy = 0;
    orvalt_internal::OwnedText m_infoLast;         // kLongTextSize
    orvalt_internal::OwnedText m_lookedUpUID;      // the whole user-id reply
    std::vector<UserGame> m_games;                 // the last game list
    int m_nStateValue = -1;                        // "a" of the state reply, -1 when none
    int m_nCurrentState = -1;                      // -1 when none
    orvalt_internal::OwnedText m_stateText;        // kShortTextSize
    double m_dReputation = 0.0;
    int m_nBadReputation = 0;
    int m_nGoodReputation = 0;
    int m_nTrophy = 0;
    int m_nBestScore = -1;                         // -1 when none
    orvalt_internal::OwnedText m_userData;         // the stored value of the last key read
    orvalt_internal::OwnedText m_otherUser;        // kShortTextSize; null when the reply was about the player

    // Avatars (the media part fills them; the user information fills the own
    // key and last update too, cut to kTextSize).
    orvalt_internal::OwnedText m_avatarKey;
    orvalt_internal::OwnedText m_avatarLastUpdate;
    orvalt_internal::OwnedText m_avatarData;
    orvalt_internal::OwnedText m_otherAvatarKey;        // kStampSize
    orvalt_internal::OwnedText m_otherAvatarLastUpdate; // kStampSize
    orvalt_internal::OwnedText m_otherAvatarData;
    int m_nAvatarCount = 0;
    std::vector<AvatarEntry> m_avatars;
};
