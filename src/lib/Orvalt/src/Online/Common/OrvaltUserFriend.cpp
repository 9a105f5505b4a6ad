/*
 * Asks the service about the player's friends (count, list, add, delete, confirm) and keeps what
 * the count and list replies say. Requests are built as a text headed by function id, GGI and user
 * id, and go out by GET. A reply arrives in OnUpdateSuccess, which hands the text at the reply
 * cursor to the matching parser. The parsers refill m_friends and m_nCount, and the getters read
 * one friend by index through At. A count reply empties the list, so a caller must read the
 * friends before asking for the count again.
 */
#include "lib/Orvalt/src/Online/Common/OrvaltUserFriend.h"

#include "lib/Orvalt/src/Online/Common/OrvaltFunctionIds.h"
#include "lib/Orvalt/src/Online/Common/OrvaltRequestText.h"
#include "lib/Orvalt/src/Online/Common/QV_API.h"
#include "lib/Orvalt/src/Online/Common/internal/SplitFields.h"
#include "lib/Orvalt/src/Online/Common/internal/UserPair.h"

#include <cstring>

using orvalt_internal::CopyField;
using orvalt_internal::FieldDouble;
using orvalt_internal::FieldInt;
using orvalt_internal::SplitFields;

namespace
{
// The fields before the first friend of a list reply: skipped, count, skipped.
constexpr size_t kListHeadFields = 3;
// ParseFriendList reads indices 0 to 10, so reading a further "^" field needs this raised too.
constexpr size_t kRecordFields = 11;
} // namespace

OrvaltUserFriend::OrvaltUserFriend()
{
    LoadConfig();
    CreateRequester();
}

OrvaltUserFriend::~OrvaltUserFriend()
{
    ReleaseFriends();
}

int OrvaltUserFriend::sendGetUserFriendsCount()
{
    OrvaltRequestText text(OrvaltFid::sendGetUserFriendsCount, GetGGI(), GetUID());
    return SendRequestByGet(text);
}

int OrvaltUserFriend::sendGetUserFriends(int start, int count)
{
    OrvaltRequestText text(OrvaltFid::sendGetUserFriends, GetGGI(), GetUID());
    text.Add("a", start).Add("c", count);
    return SendRequestByGet(text);
}

int OrvaltUserFriend::sendAddUserFriend(const char* user, const char* message, bool byName)
{
    // The limit is in bytes, not characters, and a message of exactly kMaxMessageLength passes. A
    // null message skips the test, as strlen must not see it.
    if (message && std::strlen(message) > static_cast<size_t>(kMaxMessageLength))
        return Refuse(OrvaltFid::sendAddUserFriend, false, "message too long");
    OrvaltRequestText text(OrvaltFid::sendAddUserFriend, GetGGI(), GetUID());
    orvalt_internal::AddUserPair(text, user, byName).AddOptional("m", message);
    return SendRequestByGet(text);
}

int OrvaltUserFriend::sendDelUserFriend(const char* user, bool byName)
{
    OrvaltRequestText text(OrvaltFid::sendDelUserFriend, GetGGI(), GetUID());
    orvalt_internal::AddUserPair(text, user, byName);
    return SendRequestByGet(text);
}

int OrvaltUserFriend::sendConfirmUserFriend(const char* user, bool accept, bool byName)
{
    OrvaltRequestText text(OrvaltFid::sendConfirmUserFriend, GetGGI(), GetUID());
    // Here "c" carries the answer, 1 to accept and 0 to decline; in sendGetUserFriends the same
    // key carries a count.
    orvalt_internal::AddUserPair(text, user, byName).Add("c", accept ? 1 : 0);
    return SendRequestByGet(text);
}

void OrvaltUserFriend::OnUpdateSuccess(int fid)
{
    // The length runs from the cursor to the end of the reply, and is 0 when there is no cursor.
    const size_t length = m_pCursor ? static_cast<size_t>(m_pCursorEnd - m_pCursor) : 0;
    if (fid == OrvaltFid::sendGetUserFriends)
        ParseFriendList(m_pCursor, length);
    else if (fid == OrvaltFid::sendGetUserFriendsCount)
        ParseFriendCount(m_pCursor, length);
    // Comes after the parsing, so that an observer told by the base class already finds the new
    // values in the getters.
    OrvaltWebComponent::OnUpdateSuccess(fid);
}

// Ends the life of the records, so a Friend pointer obtained from At must not be kept across a
// list or count reply.
void OrvaltUserFriend::ReleaseFriends()
{
    m_friends.clear();
    m_friends.shrink_to_fit();
    m_nCount = 0;
}

void OrvaltUserFriend::ParseFriendList(const char* text, size_t length)
{
    ReleaseFriends();
    // The extra field leaves room for the empty rest after the final "|" of a full list.
    const SplitFields fields(text, length, '|', kListHeadFields + kMaxFriends + 1);
    const int announced = FieldInt(fields[1]);
    if (announced <= 0)
    {
        // Zero is an ordinary empty list, while a negative count is logged. Either way m_nCount
        // stays 0 from ReleaseFriends.
        if (announced < 0)
            QV_DEBUG_OUT("OrvaltUserFriend: fid 61 reply counts %d friends: list left empty\n", announced);
        return;
    }
    // The records the text holds: the fields after the head, but for the
    // empty rest after a final "|".
    size_t present = fields.Count() > kListHeadFields ? fields.Count() - kListHeadFields : 0;
    if (present > 0 && fields[fields.Count() - 1].empty())
        --present;
    // The smallest of announced, present and kMaxFriends wins. For "x|3|y|A|B|" the count says 3,
    // but the fields after the head are A, B and an empty rest, so present drops from 3 to 2 and
    // two friends are kept.
    size_t count = static_cast<size_t>(announced);
    if (count > present)
        count = present;
    if (count > static_cast<size_t>(kMaxFriends))
        count = kMaxFriends;
    if (count != static_cast<size_t>(announced))
        QV_DEBUG_OUT("OrvaltUserFriend: fid 61 reply counts %d friends, holds %d\n", announced,
                     static_cast<int>(count));
    m_friends.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const SplitFields record(fields[i + kListHeadFields], '^', kRecordFields);
        Friend& f = m_friends[i];
        CopyField(record[0], f.userNumber);
        CopyField(record[1], f.name);
        CopyField(record[2], f.country);
        // Field 3 packs three values, the bad count before the good one: "4.5,1,9" gives
        // reputation 4.5, 1 bad and 9 good.
        const SplitFields reputation(record[3], ',', 3);
        f.reputation = FieldDouble(reputation[0]);
        f.badReputation = FieldInt(reputation[1]);
        f.goodReputation = FieldInt(reputation[2]);
        f.totalTrophyScore = FieldInt(record[4]);
        f.state = FieldInt(record[5]);
        CopyField(record[6], f.currentGame);
        f.trophy = FieldInt(record[7]);
        CopyField(record[8], f.language);
        CopyField(record[9], f.avatarKey);
        CopyField(record[10], f.avatarLastUpdate);
    }
    // Holds the records kept, not the number announced, so indices below it are valid after a list
    // reply.
    m_nCount = static_cast<int>(count);
}

void OrvaltUserFriend::ParseFriendCount(const char* text, size_t length)
{
    ReleaseFriends();
    const SplitFields fields(text, length, '|', 1);
    const int count = FieldInt(fields[0]);
    // Sets the count without any records, so m_nCount may be 12 while At returns null for index 0.
    m_nCount = count > 0 ? count : 0;
}

// Checks against the size of m_friends rather than m_nCount, because the two differ after a count
// reply.
const OrvaltUserFriend::Friend* OrvaltUserFriend::At(int i) const
{
    return i >= 0 && static_cast<size_t>(i) < m_friends.size() ? &m_friends[static_cast<size_t>(i)] : nullptr;
}

const char* OrvaltUserFriend::GetUserNumber(int i) const
{
    const Friend* f = At(i);
    return f ? f->userNumber : nullptr;
}

const char* OrvaltUserFriend::GetName(int i) const
{
    const Friend* f = At(i);
    return f ? f->name : nullptr;
}

const char* OrvaltUserFriend::GetCountry(int i) const
{
    const Friend* f = At(i);
    return f ? f->country : nullptr;
}

// Numeric getters answer -1 where the text getters answer null, when At finds no record.
double OrvaltUserFriend::GetReputation(int i) const
{
    const Friend* f = At(i);
    return f ? f->reputation : -1.0;
}

int OrvaltUserFriend::GetBadReputationCount(int i) const
{
    const Friend* f = At(i);
    return f ? f->badReputation : -1;
}

int OrvaltUserFriend::GetGoodReputationCount(int i) const
{
    const Friend* f = At(i);
    return f ? f->goodReputation : -1;
}

int OrvaltUserFriend::GetState(int i) const
{
    const Friend* f = At(i);
    return f ? f->state : -1;
}

const char* OrvaltUserFriend::GetCurrentGame(int i) const
{
    const Friend* f = At(i);
    return f ? f->currentGame : nullptr;
}

int OrvaltUserFriend::GetTrophy(int i) const
{
    const Friend* f = At(i);
    return f ? f->trophy : -1;
}

int OrvaltUserFriend::GetTotalTrophyScore(int i) const
{
    const Friend* f = At(i);
    return f ? f->totalTrophyScore : -1;
}

const char* OrvaltUserFriend::GetLanguage(int i) const
{
    const Friend* f = At(i);
    return f ? f->language : nullptr;
}

const char* OrvaltUserFriend::GetAvatarLastUpdate(int i) const
{
    const Friend* f = At(i);
    return f ? f->avatarLastUpdate : nullptr;
}

const char* OrvaltUserFriend::GetAvatarKey(int i) const
{
    const Friend* f = At(i);
    return f ? f->avatarKey : nullptr;
}
