// OrvaltUser's media and news requests and replies: avatars, trophies and
// their icons, the game icon, the advertisement feed and its attachments, the
// live feeds, the chat warning and the general conditions.
#include "lib/Orvalt/src/Online/Common/OrvaltFunctionIds.h"
#include "lib/Orvalt/src/Online/Common/OrvaltRequestText.h"
#include "lib/Orvalt/src/Online/Common/OrvaltUser.h"
#include "lib/Orvalt/src/Online/Common/QV_API.h"
#include "lib/Orvalt/src/Online/Common/internal/SplitFields.h"
#include "lib/Orvalt/src/Online/Common/internal/UserPair.h"
#include "lib/SlimXml/XmlDocument.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

using orvalt_internal::CopyField;
using orvalt_internal::FieldInt;
using orvalt_internal::OwnedText;
using orvalt_internal::SplitFields;

namespace
{
// Page value that leaves the page pair out of a request; other values, 0 and other negatives
// included, are sent as they are.
constexpr int kNoPage = -1;
constexpr int kIconWhole = 0;      // the whole reply is the first icon text
constexpr int kIconWholeSecond = 1; // the whole reply is the second icon text
constexpr int kIconBoth = 2;       // fields 1 and 3: the second and the first icon text
// Enough for the longest piece: a comma, a sign, ten digits and the terminator make 13 bytes for a
// 32-bit int.
constexpr size_t kIdSize = 16;      // one formatted trophy id

// Passes pointer and length together because a view cut out of a reply has no terminator of its
// own at the field's end.
void Keep(OwnedText& slot, std::string_view field, size_t capacity = OwnedText::kUnbounded)
{
    slot.Set(field.data(), field.size(), capacity);
}

// Field n of a zero-terminated text at separator, cut out with the bounded
// splitter (capacity as for OwnedText::Set); cleared when it is empty or missing.
void KeepField(OwnedText& slot, const char* text, int n, char separator,
               size_t capacity = OwnedText::kUnbounded)
{
    // Starts null so that the delete[] below is valid even when the splitter hands back no field.
    char* field = nullptr;
    // The capacity counts the terminator, so the text itself may hold one byte less; the unbounded
    // value becomes INT_MAX because the limit is passed as an int.
    const int maxLength = capacity == OwnedText::kUnbounded ? INT_MAX : static_cast<int>(capacity - 1);
    QV_API_PARSE_DATA_NEW_N(text, &field, maxLength, n, separator);
    slot.SetText(field);
    delete[] field;
}
} // namespace

// ---- Requests --------------------------------------------------------------

int OrvaltUser::sendGetUserAvatar(const char* user, bool byName)
{
    OrvaltRequestText text(OrvaltFid::sendGetUserAvatar, GetGGI(), GetUID());
    orvalt_internal::AddOptionalUserPair(text, user, byName);
    return SendRequestByGet(text);
}

// Sent by POST, so no pending id is kept and the component's own timeout does not watch it, unlike
// the GET requests around it.
int OrvaltUser::sendUploadUserAvatar(const char* data)
{
    OrvaltRequestText text(OrvaltFid::sendUploadUserAvatar, GetGGI(), GetUID());
    text.Add("d", data);
    return SendRequestByPost(text);
}

int OrvaltUser::sendDownloadUserAvatar(const char* key)
{
    OrvaltRequestText text(OrvaltFid::sendDownloadUserAvatar, GetGGI(), GetUID());
    text.Add("d", key);
    return SendRequestByGet(text);
}

int OrvaltUser::sendDelUserAvatar(const char* key)
{
    OrvaltRequestText text(OrvaltFid::sendDelUserAvatar, GetGGI(), GetUID());
    text.Add("d", key);
    return SendRequestByGet(text);
}

int OrvaltUser::sendGetUserAvatarList()
{
    OrvaltRequestText text(OrvaltFid::sendGetUserAvatarList, GetGGI(), GetUID());
    return SendRequestByGet(text);
}

int OrvaltUser::sendGetTrophyIcon(int trophy, int type)
{
    // An unknown type returns 0 quietly: the observer hears nothing and a request in flight goes
    // on, unlike a call that ends in Refuse.
    if (type != kIconWhole && type != kIconWholeSecond && type != kIconBoth)
        return 0;
    // processTrophyIcon picks the slots by this value, not by anything in the reply, so it must be
    // stored before the reply can arrive; a later icon request overwrites it.
    m_nTrophyIconType = type;
    OrvaltRequestText text(OrvaltFid::sendGetTrophyIcon, GetGGI(), GetUID());
    text.Add("t", trophy).Add("rt", type);
    return SendRequestByGet(text);
}

int OrvaltUser::sendAwardTrophy(const int* ids, int count)
{
    // Refuse cancels a request in flight and calls the observer before it returns, so even a call
    // with no ids has effects.
    if (!ids || count <= 0)
        return Refuse(OrvaltFid::sendAwardTrophy, false, "no trophy ids");
    std::string list;
    // Builds a comma-separated list: ids 12, 7 and 30 give "12", then "12,7", then "12,7,30". The
    // size test ends the loop once the list alone reaches the request text's capacity, so a huge
    // count cannot grow the string without limit.
    for (int i = 0; i < count && list.size() < static_cast<size_t>(OrvaltRequestText::kCapacity); ++i)
    {
        char id[kIdSize];
        std::snprintf(id, sizeof(id), i == 0 ? "%d" : ",%d", ids[i]);
        list += id;
    }
    OrvaltRequestText text(OrvaltFid::sendAwardTrophy, GetGGI(), GetUID());
    text.Add("t", list.c_str());
    return SendRequestByGet(text);
}

int OrvaltUser::sendGetGameTrophyList(int p)
{
    OrvaltRequestText text(OrvaltFid::sendGetGameTrophyList, GetGGI(), GetUID());
    if (p != kNoPage)
        text.Add("p", p);
    return SendRequestByGet(text);
}

int OrvaltUser::sendGetUserGameTrophyList(int p, const char* user, bool byName)
{
    OrvaltRequestText text(OrvaltFid::sendGetUserGameTrophyList, GetGGI(), GetUID());
    text.Unterminated();
    if (p != kNoPage)
        text.Add("p", p).Unterminated();
    orvalt_internal::AddOptionalUserPair(text, user, byName);
    return SendRequestByGet(text);
}

int OrvaltUser::sendGetAdvRSS(int p)
{
    OrvaltRequestText text(OrvaltFid::sendGetAdvRSS, GetGGI(), GetUID());
    if (p != kNoPage)
        text.Add("p", p);
    return SendRequestByPost(text);
}

int OrvaltUser::sendGetAdvAttachment(const char* a)
{
    OrvaltRequestText text(OrvaltFid::sendGetAdvAttachment, GetGGI(), GetUID());
    text.Add("a", a);
    return SendRequestByGet(text);
}

int OrvaltUser::sendGetGameIcon(int p, const char* pn)
{
    OrvaltRequestText text(OrvaltFid::sendGetGameIcon, GetGGI(), GetUID());
    if (p != kNoPage)
        text.Add("p", p);
    text.AddOptional("pn", pn);
    return SendRequestByGet(text);
}

int OrvaltUser::sendGetGeneralConditions(const char* l)
{
    OrvaltRequestText text(OrvaltFid::sendGetGeneralConditions, GetGGI(), GetUID());
    text.Add("l", l);
    return SendRequestByPost(text);
}

int OrvaltUser::sendGetChatWarning()
{
    OrvaltRequestText text(OrvaltFid::sendGetChatWarning, GetGGI(), GetUID());
    return SendRequestByGet(text);
}

int OrvaltUser::sendGetLiveFeeds(int c)
{
    // A count out of range returns 0 with no observer call and no cancelled request; 1 and
    // kMaxLiveFeedRequest themselves are accepted.
    if (c < 1 || c > kMaxLiveFeedRequest)
        return 0;
    OrvaltRequestText text(OrvaltFid::sendGetLiveFeeds, GetGGI(), GetUID());
    text.Add("c", c);
    return SendRequestByGet(text);
}

// ---- Replies ---------------------------------------------------------------

bool OrvaltUser::processMediaReply(int fid, const char* text, size_t length)
{
    // True means the function id was handled here. False leaves it to the caller, which also
    // happens for media requests whose replies are not stored, such as an avatar upload or a
    // trophy award.
    switch (fid)
    {
    case OrvaltFid::sendGetUserAvatar:
        processUserAvatar(text, length);
        return true;
    case OrvaltFid::sendDownloadUserAvatar:
        processDownloadUserAvatar(text, length);
        return true;
    case OrvaltFid::sendGetUserAvatarList:
        processUserAvatarList(text, length);
        return true;
    case OrvaltFid::sendGetTrophyIcon:
        processTrophyIcon(text, length);
        return true;
    case OrvaltFid::sendGetGameIcon:
        processGameIcon(text);
        return true;
    case OrvaltFid::sendGetAdvRSS:
        processAdvRSS(text, length);
        return true;
    case OrvaltFid::sendGetAdvAttachment:
        // The whole rest of the reply is the attachment; a "|" inside it does not split it.
        Keep(m_advAttachment, std::string_view(text ? text : "", length));
        // An empty reply explicitly clears the slot, so the previous attachment cannot survive it.
        if (length == 0)
            m_advAttachment.Clear();
        return true;
    case OrvaltFid::sendGetGeneralConditions:
        // Passes no text: the handler reads on from the shared reply cursor, which must still
        // stand just after the status token at this point.
        processGeneralConditions();
        return true;
    case OrvaltFid::sendGetChatWarning:
        Keep(m_chatWarning, std::string_view(text ? text : "", length));
        if (length == 0)
            m_chatWarning.Clear();
        return true;
    case OrvaltFid::sendGetLiveFeeds:
        processLiveFeeds(text, length);
        return true;
    default:
        return false;
    }
}

void OrvaltUser::processUserAvatar(const char* text, size_t length)
{
    // Six fields hold the longest form: the user pair, "d" with the key and "t" with the last
    // update.
    const SplitFields fields(text, length, '|', 6);
    const size_t at = ReadOtherUser(fields);
    // An index above 0 means that leading user fields were consumed, so the other user's slots are
    // written and the player's own stay untouched.
    OwnedText& key = at > 0 ? m_otherAvatarKey : m_avatarKey;
    OwnedText& lastUpdate = at > 0 ? m_otherAvatarLastUpdate : m_avatarLastUpdate;
    // Cleared first because either pair may be missing: a reply with only "t" would otherwise
    // leave the old key beside a new stamp.
    key.Clear();
    lastUpdate.Clear();
    // next moves past the "d" pair only when there is one. Starting at index 0, "d|K|t|S" has its
    // key in field 1 and "t" is looked for at 2; in "t|S" it is looked for at 0.
    size_t next = at;
    if (fields.Is(at, "d"))
    {
        Keep(key, fields[at + 1], kStampSize);
        next = at + 2;
    }
    if (fields.Is(next, "t"))
        Keep(lastUpdate, fields[next + 1], kStampSize);
}

void OrvaltUser::processDownloadUserAvatar(const char* text, size_t length)
{
    const SplitFields fields(text, length, '|', 3);
    const size_t at = ReadOtherUser(fields);
    // The data is the first field after the user pair, if there is one, and is kept without the
    // length limit that the stamps have.
    Keep(at > 0 ? m_otherAvatarData : m_avatarData, fields[at]);
}

void OrvaltUser::processUserAvatarList(const char* text, size_t length)
{
    // The accessors check only m_nAvatarCount, so it must not exceed the vector's size: it drops
    // to 0 with the list and rises again only after the records are filled.
    m_avatars.clear();
    m_avatars.shrink_to_fit();
    m_nAvatarCount = 0;
    // One record per "|" and one after the last.
    const size_t announced = orvalt_internal::CountSeparators(text, length, '|') + 1;
    const size_t count = std::min(announced, static_cast<size_t>(kMaxAvatars));
    if (count < announced)
        QV_DEBUG_OUT("OrvaltUser: fid 103 reply counts %d avatars, %d kept\n", static_cast<int>(announced),
                     static_cast<int>(count));
    const SplitFields fields(text, length, '|', count);
    m_avatars.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        // Each record is split again at "^": "K^S^2" gives key K, last update S and status 2.
        const SplitFields record(fields[i], '^', 3);
        CopyField(record[0], m_avatars[i].key);
        CopyField(record[1], m_avatars[i].lastUpdate);
        m_avatars[i].status = FieldInt(record[2]);
    }
    m_nAvatarCount = static_cast<int>(count);
}

void OrvaltUser::processTrophyIcon(const char* text, size_t length)
{
    const std::string_view whole(text ? text : "", length);
    switch (m_nTrophyIconType)
    {
    // The single forms fill one slot and leave the other as it was, so two requests can fetch both
    // texts one after the other.
    case kIconWhole:
        Keep(m_trophyIcon, whole);
        break;
    case kIconWholeSecond:
        Keep(m_trophyIcon2, whole);
        break;
    case kIconBoth:
        // Fields count from 0: in "a|B|c|D" the second icon text is B and the first is D.
        m_trophyIcon.Clear();
        m_trophyIcon2.Clear();
        KeepField(m_trophyIcon2, text, 1, '|');
        KeepField(m_trophyIcon, text, 3, '|');
        break;
    default:
        break;
    }
}

void OrvaltUser::processGameIcon(const char* text)
{
    // The text comes without a length, so it must be zero-terminated; OnUpdateParse puts the
    // terminator after its copy of the reply.
    KeepField(m_gameIcon, text, 1, '|');
    KeepField(m_gameIconShort, text, 3, '|', kGameIconShortSize);
    char* value = nullptr;
    // The number is read from at most 15 characters of field 5; a missing field gives 0, so the
    // value of an earlier reply does not remain.
    QV_API_PARSE_DATA_NEW_N(text, &value, 15, 5, '|');
    m_nGameIconValue = value ? FieldInt(std::string_view(value)) : 0;
    delete[] value;
}

void OrvaltUser::processAdvRSS(const char* text, size_t length)
{
    // Reset before parsing, so that an empty or malformed reply leaves a fresh feed and not the
    // previous one.
    rss = OrvaltRss::rss();
    slim::XmlDocument document;
    if (!text || length == 0 || !document.Parse(text, length))
    {
        QV_DEBUG_OUT("OrvaltUser: fid 88 reply of %d bytes is no XML document\n", static_cast<int>(length));
        return;
    }
    rss.read(document.Child("rss"));
}

// Returns the next "|" field as a view into the reply, with no copy and no length limit, where
// GetNextResponseToken cuts to its buffer. The view is valid only while the reply buffer lives, so
// a caller must copy what it keeps. An empty result means either an empty field or the end.
std::string_view OrvaltUser::NextWholeToken()
{
    if (!m_pCursor || m_pCursor >= m_pCursorEnd)
        return std::string_view();
    const size_t left = static_cast<size_t>(m_pCursorEnd - m_pCursor);
    const char* separator = static_cast<const char*>(std::memchr(m_pCursor, '|', left));
    const std::string_view token(m_pCursor, separator ? static_cast<size_t>(separator - m_pCursor) : left);
    // Steps over the token and its separator: in "d|abc" the cursor first moves 2 bytes to "abc";
    // that token has no separator, so the cursor then goes to the end and later calls return
    // nothing.
    m_pCursor = separator ? m_pCursor + token.size() + 1 : m_pCursorEnd;
    return token;
}

// Reads "d|<text>|t|<text>" in strict order. A comparison consumes its token even when it does not
// match, so parsing stops at the first mismatch: without "t" the first text is kept and the second
// stays empty.
void OrvaltUser::processGeneralConditions()
{
    m_conditions.Clear();
    m_conditions2.Clear();
    if (NextWholeToken() != "d")
        return;
    Keep(m_conditions, NextWholeToken());
    if (NextWholeToken() != "t")
        return;
    Keep(m_conditions2, NextWholeToken());
}

void OrvaltUser::processLiveFeeds(const char* text, size_t length)
{
    const SplitFields fields(text, length, '|', 1 + kMaxLiveFeeds);
    const int announced = FieldInt(fields[0]);
    // The announced number is only an upper bound: a reply that announces 5 feeds but holds 3
    // records gives 3, so the loop below does not ask for records that are not there.
    const size_t count = orvalt_internal::HeldRecordCount(announced, fields, kMaxLiveFeeds);
    // The sign is tested before the cast, since a negative number would become a huge size_t and
    // be logged as lost feeds.
    if (announced > 0 && count < static_cast<size_t>(announced))
        QV_DEBUG_OUT("OrvaltUser: fid 111 reply counts %d feeds, %d kept\n", announced, static_cast<int>(count));
    m_liveFeeds.clear();
    m_liveFeeds.shrink_to_fit();
    m_liveFeeds.resize(count);
    // j counts fields, and field 0 is the number of feeds, so record j fills element j - 1.
    for (size_t j = 1; j <= count; ++j)
    {
        char* record = nullptr;
        // Cuts the record into its own zero-terminated copy first, so that KeepField, which takes
        // no length, cannot run on into the next feed when it splits at "^".
        QV_API_PARSE_DATA_NEW(text, &record, static_cast<int>(j), '|');
        KeepField(m_liveFeeds[j - 1].first, record, 0, '^');
        KeepField(m_liveFeeds[j - 1].second, record, 1, '^');
        delete[] record;
    }
    m_nLiveFeedCount = static_cast<int>(count);
}

// ---- Accessors ---------------------------------------------------------------

const char* OrvaltUser::getAvatarKey(int i) const
{
    // The pointer leads into the list's record, so the next avatar list reply makes it invalid; a
    // caller that needs the key longer must copy it.
    return i >= 0 && i < m_nAvatarCount ? m_avatars[static_cast<size_t>(i)].key : nullptr;
}

const char* OrvaltUser::getAvatarLastUpdate(int i) const
{
    return i >= 0 && i < m_nAvatarCount ? m_avatars[static_cast<size_t>(i)].lastUpdate : nullptr;
}

int OrvaltUser::getAvatarStatus(int i) const
{
    // An index out of range gives 0, which looks the same as a record whose status is 0, so check
    // the index first where that matters.
    return i >= 0 && i < m_nAvatarCount ? m_avatars[static_cast<size_t>(i)].status : 0;
}
