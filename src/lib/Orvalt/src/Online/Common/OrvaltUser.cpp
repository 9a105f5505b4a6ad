#include "lib/Orvalt/src/Online/Common/OrvaltUser.h"

#include "lib/Orvalt/src/Online/Common/OrvaltFunctionIds.h"
#include "lib/Orvalt/src/Online/Common/OrvaltRequestText.h"
#include "lib/Orvalt/src/Online/Common/QV_API.h"
#include "lib/Orvalt/src/Online/Common/internal/SplitFields.h"
#include "lib/Orvalt/src/Online/Common/internal/UserPair.h"

#include <cstring>

using orvalt_internal::CopyField;
using orvalt_internal::FieldDouble;
using orvalt_internal::FieldInt;
using orvalt_internal::OwnedText;
using orvalt_internal::SplitFields;

namespace
{
constexpr int kNotGiven = -1;
// The values of the user-information reply, at every second field.
constexpr size_t kInfoValues = 15;
// The state values sendSetUserState may set, and the reputation points.
constexpr int kStateAway = 2;
constexpr int kStateBusy = 3;
constexpr int kReputationBad = 1;
constexpr int kReputationGood = 5;

void Keep(OwnedText& slot, std::string_view field, size_t capacity)
{
    slot.Set(field.data(), field.size(), capacity);
}
} // namespace

OrvaltUser::OrvaltUser()
{
    LoadConfig();
    CreateRequester();
}

OrvaltUser::~OrvaltUser() = default;

// ---- Requests --------------------------------------------------------------

int OrvaltUser::sendRetrievalPassword(const char* user)
{
    OrvaltRequestText text(OrvaltFid::sendRetrievalPassword, GetGGI(), user);
    return SendRequestByGet(text);
}

int OrvaltUser::sendChangeEmail(const char* user, const char* password, const char* newEmail)
{
    OrvaltRequestText text(OrvaltFid::sendChangeEmail, GetGGI(), user);
    text.Add("p", password).Add("ne", newEmail);
    return SendRequestByGet(text);
}

int OrvaltUser::sendChangePassword(const char* user, const char* password, const char* newPassword,
                                   const char* verify)
{
    if (newPassword && verify && std::strcmp(newPassword, verify) != 0)
        return Refuse(OrvaltFid::sendChangePassword, false, "new password differs from its verification");
    OrvaltRequestText text(OrvaltFid::sendChangePassword, GetGGI(), user);
    text.Add("p", password).Add("np", newPassword).Add("vp", verify);
    return SendRequestByGet(text);
}

int OrvaltUser::sendChangeUserName(const char* user, const char* password, const char* newName, bool o)
{
    OrvaltRequestText text(OrvaltFid::sendChangeUserName, GetGGI(), user);
    text.Add("p", password).Add("nu", newName).Add("o", o ? 1 : 0);
    return SendRequestByGet(text);
}

int OrvaltUser::sendChangeCountry(const char* user, const char* password, const char* country)
{
    OrvaltRequestText text(OrvaltFid::sendChangeCountry, GetGGI(), user);
    text.Add("p", password).Add("nc", country);
    return SendRequestByGet(text);
}

int OrvaltUser::sendGetCountry(const char* user, const char* number, int nf)
{
    OrvaltRequestText text(OrvaltFid::sendGetCountry, GetGGI(), user);
    if (number)
        text.Add("n", number);
    text.Add("nf", nf);
    return SendRequestByGet(text);
}

int OrvaltUser::sendGetUsedApp(const char* user)
{
    OrvaltRequestText text(OrvaltFid::sendGetUsedApp, GetGGI(), user ? user : GetUID());
    return SendRequestByGet(text);
}

int OrvaltUser::sendGetUserUID(const char* user, bool byName)
{
    OrvaltRequestText text(OrvaltFid::sendGetUserUID, GetGGI(), GetUID());
    orvalt_internal::AddUserPair(text, user, byName);
    return SendRequestByGet(text);
}

int OrvaltUser::SendAboutUser(OrvaltRequestText& text, const char* user, bool byName)
{
    text.Unterminated();
    orvalt_internal::AddOptionalUserPair(text, user, byName);
    return SendRequestByGet(text);
}

int OrvaltUser::sendGetUserInfo(const char* user, bool byName)
{
    OrvaltRequestText text(OrvaltFid::sendGetUserInfo, GetGGI(), GetUID());
    return SendAboutUser(text, user, byName);
}

int OrvaltUser::sendUpdateUserInfo(const char* email, int emailFlag, const char* country, const char* firstName,
                                   const char* lastName, int sex, const char* birthday)
{
    if (!email && emailFlag == kNotGiven && !country && !firstName && !lastName && sex == kNotGiven && !birthday)
        return Refuse(OrvaltFid::sendUpdateUserInfo, false, "nothing to update");
    OrvaltRequestText text(OrvaltFid::sendUpdateUserInfo, GetGGI(), GetUID());
    text.Unterminated();
    if (email)
        text.Add("email", email);
    if (emailFlag != kNotGiven)
        text.Add("email_flag", emailFlag);
    if (country)
        text.Add("country", country);
    if (firstName)
        text.Add("firstname", firstName);
    if (lastName)
        text.Add("lastname", lastName);
    if (sex != kNotGiven)
        text.Add("sex", sex);
    if (birthday)
        text.Add("birthday", birthday);
    else
        text.Unterminated();
    return SendRequestByGet(text);
}

int OrvaltUser::sendGetUserState(const char* user, bool byName)
{
    OrvaltRequestText text(OrvaltFid::sendGetUserState, GetGGI(), GetUID());
    return SendAboutUser(text, user, byName);
}

int OrvaltUser::sendSetUserState(int state)
{
    if (state != kStateAway && state != kStateBusy)
        return Refuse(OrvaltFid::sendSetUserState, false, "state out of range");
    OrvaltRequestText text(OrvaltFid::sendSetUserState, GetGGI(), GetUID());
    text.Add("a", state);
    return SendRequestByGet(text);
}

int OrvaltUser::sendSetUserMind(const char* mind)
{
    const size_t length = mind ? strnlen(mind, kMaxMindLength + 1) : 0;
    if (length == 0 || length > static_cast<size_t>(kMaxMindLength))
        return 0;
    OrvaltRequestText text(OrvaltFid::sendSetUserMind, GetGGI(), GetUID());
    text.Add("mind", mind);
    return SendRequestByGet(text);
}

int OrvaltUser::sendGetReputation(const char* user, bool byName)
{
    OrvaltRequestText text(OrvaltFid::sendGetReputation, GetGGI(), GetUID());
    return SendAboutUser(text, user, byName);
}

int OrvaltUser::sendPointUserReputation(const char* user, int type, bool byName)
{
    if (type != kReputationBad && type != kReputationGood)
        return Refuse(OrvaltFid::sendPointUserReputation, false, "reputation type out of range");
    OrvaltRequestText text(OrvaltFid::sendPointUserReputation, GetGGI(), GetUID());
    orvalt_internal::AddUserPair(text, user, byName).Add("r", type);
    return SendRequestByGet(text);
}

int OrvaltUser::sendGetUserBestScore(const char* user, bool byName)
{
    OrvaltRequestText text(OrvaltFid::sendGetUserBestScore, GetGGI(), GetUID());
    return SendAboutUser(text, user, byName);
}

int OrvaltUser::sendGetUserGameList(const char* user, int d, int l, bool byName)
{
    if (d < 0 || l < 0)
        return Refuse(OrvaltFid::sendGetUserGameList, false, "negative range");
    OrvaltRequestText text(OrvaltFid::sendGetUserGameList, GetGGI(), GetUID());
    text.Add("d", d).Add("l", l);
    return SendAboutUser(text, user, byName);
}

int OrvaltUser::sendGetUserStoreData(const char* key, const char* user, bool byName)
{
    OrvaltRequestText text(OrvaltFid::sendGetUserStoreData, GetGGI(), GetUID());
    text.Add("k", key);
    return SendAboutUser(text, user, byName);
}

int OrvaltUser::sendSetUserStoreData(const char* key, const char* data)
{
    OrvaltRequestText text(OrvaltFid::sendSetUserStoreData, GetGGI(), GetUID());
    text.Add("k", key).Add("d", data ? data : "");
    return SendRequestByPost(text);
}

int OrvaltUser::sendDelUserStoreData(const char* key)
{
    OrvaltRequestText text(OrvaltFid::sendDelUserStoreData, GetGGI(), GetUID());
    text.Add("k", key);
    return SendRequestByGet(text);
}

void OrvaltUser::setPassword(const char* text)
{
    m_password.SetText(text);
}

// ---- Replies ---------------------------------------------------------------

void OrvaltUser::OnUpdateSuccess(int fid)
{
    const char* text = m_pCursor;
    const size_t length = text ? static_cast<size_t>(m_pCursorEnd - text) : 0;
    switch (fid)
    {
    case OrvaltFid::sendGetCountry:
        processCountry(text, length);
        break;
    case OrvaltFid::sendGetUserUID:
        processUserUID(text, length);
        break;
    case OrvaltFid::sendGetUserGameList:
        processUserGameList(text, length);
        break;
    case OrvaltFid::sendGetUserState:
        processUserState(text, length);
        break;
    case OrvaltFid::sendGetUserStoreData:
        processUserStoreData(text, length);
        break;
    case OrvaltFid::sendGetReputation:
        processReputation(text, length);
        break;
    case OrvaltFid::sendGetUserBestScore:
        processUserBestScore(text, length);
        break;
    case OrvaltFid::sendGetUserInfo:
        processUserInfo(text, length);
        break;
    default:
        processMediaReply(fid, text, length);
        break;
    }
    OrvaltWebComponent::OnUpdateSuccess(fid);
}

size_t OrvaltUser::ReadOtherUser(const SplitFields& fields, bool orUn)
{
    m_otherUser.Clear();
    if (!fields.Is(0, "n") && !(orUn && fields.Is(0, "un")))
        return 0;
    Keep(m_otherUser, fields[1], kShortTextSize);
    return 2;
}

void OrvaltUser::processCountry(const char* text, size_t length)
{
    const SplitFields fields(text, length, '|', 2);
    m_otherUser.Clear();
    Keep(m_country, fields[1], kTextSize);
}

void OrvaltUser::processUserUID(const char* text, size_t length)
{
    m_otherUser.Clear();
    m_lookedUpUID.Set(text ? text : "", length);
}

void OrvaltUser::processUserGameList(const char* text, size_t length)
{
    m_games.clear();
    m_games.shrink_to_fit();
    const SplitFields fields(text, length, '|', 2 + kMaxGames);
    const size_t at = ReadOtherUser(fields);
    // The service's count: one record per "|" and one after the last (one
    // less with the prefix), held to the fields the text holds.
    const size_t announced = orvalt_internal::CountSeparators(text, length, '|') + 1 - (at > 0 ? 1 : 0);
    size_t count = fields.Count() > at ? fields.Count() - at : 0;
    if (count > announced)
        count = announced;
    if (count > static_cast<size_t>(kMaxGames))
        count = kMaxGames;
    if (count < announced)
        QV_DEBUG_OUT("OrvaltUser: fid 63 reply counts %d games, %d kept\n", static_cast<int>(announced),
                     static_cast<int>(count));
    m_games.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const SplitFields record(fields[at + i], '^', 3);
        CopyField(record[0], m_games[i].id);
        CopyField(record[1], m_games[i].name);
        m_games[i].trophy = FieldInt(record[2]);
    }
}

void OrvaltUser::processUserState(const char* text, size_t length)
{
    m_nStateValue = -1;
    m_nCurrentState = -1;
    m_stateText.Clear();
    const SplitFields fields(text, length, '|', 8);
    size_t at = ReadOtherUser(fields, true);
    if (at == 0)
    {
        // "t|<current>|<key>|<text>|a|<value>|"
        if (!fields.Is(0, "t"))
            return;
        m_nCurrentState = FieldInt(fields[1]);
        at = 2;
    }
    else if (fields.Is(at, "t"))
    {
        // "n|<user>|t|<current>|<key>|<text>|a|<value>|"
        m_nCurrentState = FieldInt(fields[at + 1]);
        at += 2;
    }
    else
    {
        // "n|<user>|<other>|<key>|<text>|a|<value>|": no current state
        at += 1;
    }
    // "<key>|<text>|a|<value>|"
    Keep(m_stateText, fields[at + 1], kShortTextSize);
    if (fields.Is(at + 2, "a"))
        m_nStateValue = FieldInt(fields[at + 3]);
}

void OrvaltUser::processUserStoreData(const char* text, size_t length)
{
    const SplitFields fields(text, length, '|', 3);
    const size_t at = ReadOtherUser(fields);
    Keep(m_userData, fields[at], OwnedText::kUnbounded);
}

void OrvaltUser::processReputation(const char* text, size_t length)
{
    const SplitFields fields(text, length, '|', 3);
    const size_t at = ReadOtherUser(fields);
    const SplitFields values(fields[at], ',', 3);
    m_dReputation = FieldDouble(values[0]);
    m_nBadReputation = FieldInt(values[1]);
    m_nGoodReputation = FieldInt(values[2]);
}

void OrvaltUser::processUserBestScore(const char* text, size_t length)
{
    const SplitFields fields(text, length, '|', 3);
    const size_t at = ReadOtherUser(fields);
    m_nBestScore = fields[at].empty() ? -1 : FieldInt(fields[at]);
}

void OrvaltUser::processUserTrophy(const char* text, int length)
{
    const SplitFields fields(text, length > 0 ? static_cast<size_t>(length) : 0, '|', 3);
    const size_t at = ReadOtherUser(fields);
    m_nTrophy = FieldInt(fields[at]);
}

void OrvaltUser::processUserInfo(const char* text, size_t length)
{
    m_infoFirst.Clear();
    m_userName.Clear();
    m_email.Clear();
    m_country.Clear();
    m_avatarKey.Clear();
    m_avatarLastUpdate.Clear();
    m_firstName.Clear();
    m_lastName.Clear();
    m_birthday.Clear();
    m_infoLast.Clear();
    const SplitFields fields(text, length, '|', 2 + 2 * kInfoValues);
    const size_t at = ReadOtherUser(fields);
    // Keys at the even positions (not examined), values after them.
    auto value = [&](size_t i) { return fields[at + 2 * i + 1]; };
    Keep(m_infoFirst, value(0), kShortTextSize);
    Keep(m_userName, value(1), kShortTextSize);
    Keep(m_email, value(2), kTextSize);
    m_nEmailFlag = FieldInt(value(3)) != 0 ? 1 : 0;
    Keep(m_country, value(4), kTextSize);
    Keep(m_avatarKey, value(5), kTextSize);
    Keep(m_avatarLastUpdate, value(6), kTextSize);
    m_dReputation = static_cast<double>(FieldInt(value(7)));
    Keep(m_firstName, value(8), kTextSize);
    Keep(m_lastName, value(9), kTextSize);
    m_nSex = FieldInt(value(10)) != 0 ? 1 : 0;
    Keep(m_birthday, value(11), kTextSize);
    m_nOnlineTime = FieldInt(value(12));
    m_nTotalTrophy = FieldInt(value(13));
    Keep(m_infoLast, value(14), kLongTextSize);
}

// ---- Accessors ---------------------------------------------------------------

const char* OrvaltUser::getUserGamePID(int i) const
{
    return i >= 0 && static_cast<size_t>(i) < m_games.size() ? m_games[static_cast<size_t>(i)].id : nullptr;
}

const char* OrvaltUser::getUserGameName(int i) const
{
    return i >= 0 && static_cast<size_t>(i) < m_games.size() ? m_games[static_cast<size_t>(i)].name : nullptr;
}

int OrvaltUser::getUserGameTrophy(int i) const
{
    return i >= 0 && static_cast<size_t>(i) < m_games.size() ? m_games[static_cast<size_t>(i)].trophy : -1;
}
