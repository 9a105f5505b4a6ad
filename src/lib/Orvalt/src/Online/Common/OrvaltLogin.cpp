/*
 * Handles the account side of the online service: login, registration, logout, keep-alive, lobby
 * lookup, push settings and the product list. The send methods build a request, and
 * OnUpdateSuccess or OnUpdateFailure later reads the matching reply from the shared reply cursor.
 * A complete login reply stores the user id and the t value and sets m_bLoggedIn, which lets
 * Update send keep-alives; the t value goes into the next login request. Reply data is held in
 * owned buffers, and the matching Release method must run before they are filled again.
 */
#include "lib/Orvalt/src/Online/Common/OrvaltLogin.h"

#include "lib/Orvalt/src/Online/Common/OrvaltFunctionIds.h"
#include "lib/Orvalt/src/Online/Common/OrvaltRequestText.h"
#include "lib/Orvalt/src/Online/Common/OrvaltWipe.h"
#include "lib/Orvalt/src/Online/Common/QV_API.h"
#include "lib/Orvalt/src/Online/Common/internal/OwnedText.h"
#include "lib/Orvalt/src/Online/Common/internal/ReplyFields.h"

#include <cstring>

using orvalt_internal::CopyField;
using orvalt_internal::FieldInt;
using orvalt_internal::FieldReader;
using orvalt_internal::FieldSpan;
using orvalt_internal::Given;
using orvalt_internal::Release;

namespace
{
// Wipes a buffer of size bytes before releasing it.
void Forget(char*& buffer, size_t size)
{
    // size must be the one given to NewBuffer for this buffer, since it decides how many bytes are
    // overwritten.
    if (buffer)
        OrvaltWipe(buffer, size);
    Release(buffer);
}

// A new zeroed buffer of size bytes holding the field, cut to size - 1 characters.
char* NewBuffer(const FieldSpan& field, size_t size)
{
    char* buffer = new char[size]();
    CopyField(field, buffer, size);
    return buffer;
}

// Measures with strlen, so token must be non-null and terminated.
FieldSpan TokenSpan(const char* token)
{
    FieldSpan span;
    span.data = token;
    span.length = std::strlen(token);
    return span;
}
} // namespace

OrvaltLogin::OrvaltLogin()
{
    LoadConfig();
    CreateRequester();
}

OrvaltLogin::~OrvaltLogin()
{
    ReleasePushSettings();
    ReleaseProducts();
    ReleaseLoginFields();
    // Released apart from the login fields, because each complete login reply drops those while
    // the language has to outlast it.
    Release(m_pLanguage);
    m_nTValue = 0;
}

void OrvaltLogin::Update()
{
    // Runs before the base update, so a keep-alive that is due is requested in the same call.
    KeepAlive();
    OrvaltWebComponent::Update();
}

int OrvaltLogin::SendLogin(const char* user, const char* password, const char* udid, int o, const char* d,
                           const char* language, bool serviceFlag)
{
    if (!Given(user) || !Given(password))
        return Refuse(OrvaltFid::SendLogin, false, "user or password missing");
    // The user argument takes the place of GetUID() here, as the user id is only learnt from the
    // reply to this request.
    OrvaltRequestText text(OrvaltFid::SendLogin, GetGGI(), user);
    text.Add("p", password);
    if (o > 0)
        text.Add("o", o);
    text.AddOptional("d", d).Add("un", 1).Add("n", 1).AddOptional("l", language);
    // Sent only once a reply has brought a positive t value; a first login goes out without it.
    if (m_nTValue > 0)
        text.Add("t", m_nTValue);
    text.AddOptional("udid", udid).Add("vornel", serviceFlag ? 1 : 0).AddOptional("ver", m_pGameVersion);
    const int sent = SendRequestByGet(text);
    // The held language changes only when the request was sent and named one, so a refused login
    // keeps the earlier language.
    if (sent && Given(language))
    {
        Release(m_pLanguage);
        m_pLanguage = QV_API_STRNEW(language);
    }
    return sent;
}

int OrvaltLogin::sendRegister(const char* user, const char* password, const char* email, const char* country,
                              bool emailFlag, const char* udid, bool oFlag, const char* d, bool serviceFlag)
{
    // Emptied before the arguments are checked, so even a refused call leaves no suggestion from
    // an earlier registration.
    m_suggestedName[0] = '\0';
    if (!Given(user) || !Given(password) || !Given(email) || !Given(country))
        return Refuse(OrvaltFid::sendRegister, false, "user, password, e-mail or country missing");
    OrvaltRequestText text(OrvaltFid::sendRegister, GetGGI(), user);
    text.Add("p", password).Add("e", email).Add("c", country);
    text.Add("ef", emailFlag ? 1 : 0).Add("o", oFlag ? 1 : 0);
    text.AddOptional("d", d).AddOptional("udid", udid).AddOptional("ver", m_pGameVersion);
    text.Add("vornel", serviceFlag ? 1 : 0);
    return SendRequestByGet(text);
}

int OrvaltLogin::SendKeepAlive()
{
    // Set before sending and whatever the result, so a refused keep-alive waits a full interval
    // instead of being tried again on the next Update.
    m_nKeepAliveTime = QV_API_GET_TIME();
    return SendRequestByGet(OrvaltRequestText(OrvaltFid::SendKeepAlive, GetGGI(), GetUID()));
}

int OrvaltLogin::SendLogout()
{
    // Cleared at once rather than on the reply, so no keep-alive falls due while the logout is
    // under way or if it fails.
    m_bLoggedIn = 0;
    return SendRequestByGet(OrvaltRequestText(OrvaltFid::SendLogout, GetGGI(), GetUID()));
}

int OrvaltLogin::SendGetLobbyServer()
{
    // A lobby request restarts the keep-alive interval, just as a keep-alive does.
    m_nKeepAliveTime = QV_API_GET_TIME();
    return SendRequestByGet(OrvaltRequestText(OrvaltFid::SendGetLobbyServer, GetGGI(), GetUID()));
}

int OrvaltLogin::SendGameInvitationGetLobbyServer(const char* cn)
{
    m_nKeepAliveTime = QV_API_GET_TIME();
    OrvaltRequestText text(OrvaltFid::SendGameInvitationGetLobbyServer, GetGGI(), GetUID());
    text.Add("cn", cn);
    return SendRequestByGet(text);
}

int OrvaltLogin::SendGetProductInfo(const char* language)
{
    OrvaltRequestText text(OrvaltFid::SendGetProductInfo, GetGGI(), GetUID());
    text.AddOptional("l", language);
    return SendRequestByGet(text);
}

int OrvaltLogin::SendGetAPNSInfo(int type)
{
    OrvaltRequestText text(OrvaltFid::SendGetAPNSInfo, GetGGI(), GetUID());
    text.Add("t", type);
    return SendRequestByGet(text);
}

bool OrvaltLogin::ShouldSendKeepAlive() const
{
    // The elapsed time is compared as a signed 32-bit number, so a small negative difference
    // counts as not due. The interval itself must be exceeded, not just reached.
    return m_bLoggedIn && static_cast<int32_t>(QV_API_GET_TIME() - m_nKeepAliveTime) > kKeepAliveIntervalMs;
}

int OrvaltLogin::KeepAlive()
{
    // Returning 0 here leaves m_nKeepAliveTime alone, so a keep-alive that is due but held back by
    // IsEnabled() is tried again on the next Update.
    if (!ShouldSendKeepAlive() || IsEnabled())
        return 0;
    return SendKeepAlive();
}

int OrvaltLogin::getProductGGI(int i) const
{
    // ReleaseProducts sets the count to 0 together with the null arrays, so this range test also
    // covers the time when no list is held.
    return i >= 0 && i < m_nProductCount ? m_pProductGGI[i] : -1;
}

int OrvaltLogin::getProductID(int i) const
{
    return i >= 0 && i < m_nProductCount ? m_pProductID[i] : -1;
}

const char* OrvaltLogin::getProductName(int i) const
{
    return i >= 0 && i < m_nProductCount ? m_pProductName[i] : nullptr;
}

void OrvaltLogin::OnUpdateSuccess(int fid)
{
    switch (fid)
    {
    case OrvaltFid::SendLogin:
        ReadLoginReply();
        // Returns instead of breaking, because ReadLoginReply reports success or failure itself;
        // going on to the base call would report the login twice.
        return;
    case OrvaltFid::SendKeepAlive:
        ReadKeepAliveReply();
        break;
    case OrvaltFid::SendLogout:
        m_bLoggedIn = 0;
        break;
    case OrvaltFid::SendGetAPNSInfo:
        ReadPushSettings();
        break;
    case OrvaltFid::SendGetProductInfo:
        ReadProductList();
        break;
    default:
        break;
    }
    OrvaltWebComponent::OnUpdateSuccess(fid);
}

void OrvaltLogin::OnUpdateFailure(int fid)
{
    // The code must be read first, since it stands before the optional "u" field and reading it
    // moves the cursor on. The suggested name is looked for only when a registration failed with
    // kNameTaken, and a longer name is cut to fit m_suggestedName.
    const int code = GetNextResponseIntToken();
    if (fid == OrvaltFid::sendRegister && code == kNameTaken && IsNextResponseStringToken("u"))
    {
        char token[kTokenSize];
        CopyField(TokenSpan(GetNextResponseToken(token, sizeof(token))), m_suggestedName,
                  sizeof(m_suggestedName));
    }
    NotifyFailure(fid, code);
}

// u|<user id>|t|<t value>| and then the tests for un, n and gct, each of which
// reads one token: a field that is missing makes the ones after it unread.
void OrvaltLogin::ReadLoginReply()
{
    char uid[kTokenSize] = {};
    char tValue[kTokenSize] = {};
    // The && chain stops at the first field that is missing or empty, so t is looked for only
    // after a user id was found.
    bool complete = IsNextResponseStringToken("u") && GetNextResponseToken(uid, sizeof(uid))[0] != '\0';
    complete =
        complete && IsNextResponseStringToken("t") && GetNextResponseToken(tValue, sizeof(tValue))[0] != '\0';
    // An incomplete reply is reported as a failure and leaves the user id, t value, login fields
    // and m_bLoggedIn as they were.
    if (!complete)
    {
        OrvaltWipe(uid, sizeof(uid));
        OrvaltWipe(tValue, sizeof(tValue));
        QV_DEBUG_OUT("OrvaltLogin::OnUpdateSuccess(): fid 15 reply lacks the user id or t\n");
        NotifyFailure(OrvaltFid::SendLogin, kReplyIncomplete);
        return;
    }
    SetUID(uid);
    m_nTValue = FieldInt(TokenSpan(tValue));
    // The local copies are wiped as soon as their values have been taken over.
    OrvaltWipe(uid, sizeof(uid));
    OrvaltWipe(tValue, sizeof(tValue));

    // Dropped before the optional fields are read, so one missing from this reply does not keep
    // its value from an earlier login.
    ReleaseLoginFields();
    char token[kTokenSize];
    // Example: after "t|7|" a rest of "n|5|" gives no user number, because the test for "un" uses
    // up the "n" and the test for "n" then sees "5".
    if (IsNextResponseStringToken("un"))
        m_pUserName = QV_API_STRNEW(GetNextResponseToken(token, sizeof(token)));
    if (IsNextResponseStringToken("n"))
        m_pUserNumber = QV_API_STRNEW(GetNextResponseToken(token, sizeof(token)));
    if (IsNextResponseStringToken("gct"))
        m_pGct = QV_API_STRNEW(GetNextResponseToken(token, sizeof(token)));
    m_bLoggedIn = 1;
    OrvaltWebComponent::OnUpdateSuccess(OrvaltFid::SendLogin);
}

// <skipped>|<t value>|: a reply without the t value keeps the one held.
void OrvaltLogin::ReadKeepAliveReply()
{
    char token[kTokenSize];
    // The first token is read just to move the cursor past it.
    GetNextResponseToken(token, sizeof(token));
    if (GetNextResponseToken(token, sizeof(token))[0] != '\0')
        m_nTValue = FieldInt(TokenSpan(token));
    OrvaltWipe(token, sizeof(token));
}

// host|port|feedback host|feedback port|certificate path|key path|key password|
void OrvaltLogin::ReadPushSettings()
{
    ReleasePushSettings();
    const size_t left = m_pCursor ? static_cast<size_t>(m_pCursorEnd - m_pCursor) : 0;
    FieldReader fields(m_pCursor, left, '|');
    // Each Next() moves on one field, so these lines must stay in the order of the reply. The
    // buffer sizes must match those in ReleasePushSettings, which wipes by the same constants.
    m_pAPNSIP = NewBuffer(fields.Next(), kHostSize);
    m_nAPNSPort = FieldInt(fields.Next());
    m_pAPNSFeedBackIP = NewBuffer(fields.Next(), kHostSize);
    m_nAPNSFeedBackPort = FieldInt(fields.Next());
    m_pAPNSPublicPemPath = NewBuffer(fields.Next(), kPathSize);
    m_pAPNSPrivateKeyPemPath = NewBuffer(fields.Next(), kPathSize);
    m_pAPNSPrivateKeyPassword = NewBuffer(fields.Next(), kPathSize);
}

// <game id>^<product id>^<name>|... : one record more than there are "|"
// (a last "|" leaves one empty record), at most kMaxProducts.
void OrvaltLogin::ReadProductList()
{
    ReleaseProducts();
    const size_t left = m_pCursor ? static_cast<size_t>(m_pCursorEnd - m_pCursor) : 0;
    // "10^3^A|11^4^B" has one "|" and gives 2 records; an empty reply still gives one record.
    const size_t records = orvalt_internal::CountSeparators(m_pCursor, left, '|') + 1;
    if (records > static_cast<size_t>(kMaxProducts))
        QV_DEBUG_OUT("OrvaltLogin::OnUpdateSuccess(): %d of the products kept\n", kMaxProducts);
    m_nProductCount = records > static_cast<size_t>(kMaxProducts) ? kMaxProducts : static_cast<int>(records);
    m_pProductGGI = new int[static_cast<size_t>(m_nProductCount)]();
    m_pProductID = new int[static_cast<size_t>(m_nProductCount)]();
    m_pProductName = new char*[static_cast<size_t>(m_nProductCount)]();
    FieldReader fields(m_pCursor, left, '|');
    for (int i = 0; i < m_nProductCount; ++i)
    {
        // A second reader splits the record at "^", so a record with too few parts cannot take
        // fields from the next one.
        FieldReader record(fields.Next(), '^');
        m_pProductGGI[i] = FieldInt(record.Next());
        m_pProductID[i] = FieldInt(record.Next());
        m_pProductName[i] = NewBuffer(record.Next(), kPathSize);
    }
}

void OrvaltLogin::ReleasePushSettings()
{
    Forget(m_pAPNSIP, kHostSize);
    Forget(m_pAPNSFeedBackIP, kHostSize);
    Forget(m_pAPNSPublicPemPath, kPathSize);
    Forget(m_pAPNSPrivateKeyPemPath, kPathSize);
    Forget(m_pAPNSPrivateKeyPassword, kPathSize);
    m_nAPNSPort = 0;
    m_nAPNSFeedBackPort = 0;
}

void OrvaltLogin::ReleaseProducts()
{
    // The names go first, while the count and the pointer array are still there to reach them.
    for (int i = 0; i < m_nProductCount; ++i)
        Release(m_pProductName[i]);
    delete[] m_pProductName;
    delete[] m_pProductGGI;
    delete[] m_pProductID;
    m_pProductName = nullptr;
    m_pProductGGI = nullptr;
    m_pProductID = nullptr;
    m_nProductCount = 0;
}

// Covers only the three optional texts of a login reply; the user id, t value and login flag stay
// as they are.
void OrvaltLogin::ReleaseLoginFields()
{
    Release(m_pUserName);
    Release(m_pUserNumber);
    Release(m_pGct);
}
