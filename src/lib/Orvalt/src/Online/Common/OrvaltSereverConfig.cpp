/*
 * Obtains the service configuration and holds it in process-wide statics. LoadConfig supplies the
 * game id, version and endpoint, SendGetServerConfig sends the request, and Update advances it
 * until the reply reaches OnUpdateSuccess or OnUpdateFailure. A good reply is read into s_urlMap
 * and written to the cache; when the endpoint cannot be reached, Update fills the same map from
 * that cache. Both routes go through Insert and set s_isLoadConfig only after IsComplete holds,
 * and from then on no further request is sent. The static getters read the map and never start a
 * fetch.
 */
#include "lib/Orvalt/src/Online/Common/OrvaltSereverConfig.h"

#include "app/StoragePaths.h"
#include "lib/Orvalt/src/Online/Common/OrvaltFunctionIds.h"
#include "lib/Orvalt/src/Online/Common/OrvaltHttp.h"
#include "lib/Orvalt/src/Online/Common/OrvaltKeyValueFile.h"
#include "lib/Orvalt/src/Online/Common/OrvaltRequestText.h"
#include "lib/Orvalt/src/Online/Common/QV_API.h"
#include "lib/Orvalt/src/Online/Common/internal/BoundedText.h"
#include "platform/AtomicFile.h"
#include "platform/EnvironmentSetting.h"
#include "platform/LocalDate.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

using orvalt_internal::BoundedText;

std::map<std::string, std::string> OrvaltSereverConfig::s_urlMap;
unsigned char OrvaltSereverConfig::s_isLoadConfig = 0;
char OrvaltSereverConfig::s_GameVersion[OrvaltSereverConfig::kGameVersionSize] = {};
unsigned int OrvaltSereverConfig::m_webConfig_ggi = 0;
const char OrvaltSereverConfig::s_emptyUrl[1] = {'\0'};

namespace
{
constexpr char kDefaultEndpointPath[] = "/ope/ServerConfig.php";
constexpr int kPathSize = 1024;
constexpr int kServerErrorWithPairs = 101; // an error reply that still carries pairs
constexpr char kKeyGameVersion[] = "GameVer";
constexpr char kKeyGameId[] = "GGI";
constexpr char kKeyDate[] = "Date";
constexpr char kKeyServiceUrl[] = "OstrelURL";
constexpr char kKeyDownloadUrl[] = "OstrDWURL";
constexpr char kKeyLobbyUrl[] = "OStrMPURL";
constexpr char kKeyServiceVersion[] = "QVPHPVerNo";
constexpr char kKeyUrlType[] = "type";
constexpr char kKeyChatServer[] = "ChatServer";
constexpr char kKeyChatDomain[] = "ChatDomain";
constexpr char kKeyChatRoomDomain[] = "ChatRoomDomain";
constexpr char kKeyMinVersion[] = "min";
constexpr char kKeyLatestVersion[] = "latest";
// ": " and "\r\n" around a pair in a cache line, and the terminator.
constexpr size_t kLineOverhead = 5;

void Release(char*& text)
{
    delete[] text;
    text = nullptr;
}

// A plain decimal game id, 0 when the text is not one.
unsigned int ParseGameId(const std::string& text)
{
    // Digits only, because strtoul alone would also take leading blanks and a sign. Ten digits are
    // enough for 4294967295, the largest 32-bit value.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    return value > UINT_MAX ? 0 : static_cast<unsigned int>(value);
}

// Appends one "key: value\r\n" line to file; false when it does not fit a line
// or cannot be written.
bool WriteLine(platform::AtomicFileWriter& file, const char* key, const char* value)
{
    char line[OrvaltSereverConfig::kCacheLineSize];
    BoundedText out(line, sizeof(line));
    out.Put(key).Put(": ").Put(value).Put("\r\n");
    return out.Ok() && file.Write(line, out.Length());
}
} // namespace

OrvaltSereverConfig::OrvaltSereverConfig()
{
    // The date is taken once, so SaveServerConfig and isOutOfDate go on using the day of
    // construction when a run passes midnight.
    const platform::LocalDate today = platform::TodayLocal();
    m_nTodayYear = today.yearsSince1900;
    m_nTodayDay = today.dayOfYear;
    // Must come before CreateRequester, because it sets the host, path and URL of the endpoint the
    // requester is for.
    LoadConfig();
    CreateRequester();
}

OrvaltSereverConfig::~OrvaltSereverConfig()
{
    Release(m_pVersion);
    Release(m_pCachedVersion);
}

int OrvaltSereverConfig::LoadConfig()
{
    // The members are emptied before the file is read, so after a failed read SendGetServerConfig
    // finds no id, version or endpoint and sends nothing. The statics keep their values on that
    // path.
    Release(m_pHost);
    Release(m_pPath);
    Release(m_pServiceURL);
    Release(m_pGameVersion);
    Release(m_pVersion);
    SetGGI(0);

    OrvaltKeyValues lines;
    if (!OrvaltKeyValueFile::ReadOnlineFile(kShippedFileName, &lines))
    {
        QV_DEBUG_OUT("OrvaltSereverConfig::LoadConfig(): %s not read\n", kShippedFileName);
        return 0;
    }
    const std::string* ggi = OrvaltKeyValueFile::Find(lines, kKeyGameId);
    const std::string* version = OrvaltKeyValueFile::Find(lines, kKeyGameVersion);
    SetGGI(ggi ? ParseGameId(*ggi) : 0);
    m_webConfig_ggi = GetGGI();
    // At most 49 characters, so that the copy into s_GameVersion below, terminator included, stays
    // within its 50 bytes. A longer version is treated like a missing one.
    if (version && !version->empty() && version->size() < static_cast<size_t>(kGameVersionSize))
    {
        // Two separate copies, because m_pVersion and m_pGameVersion are each released on their
        // own.
        m_pVersion = QV_API_STRNEW(version->c_str());
        m_pGameVersion = QV_API_STRNEW(version->c_str());
        std::memcpy(s_GameVersion, version->c_str(), version->size() + 1);
    }
    else
    {
        QV_DEBUG_OUT("OrvaltSereverConfig::LoadConfig(): no usable GameVer\n");
        s_GameVersion[0] = '\0';
    }

    // An unset or unusable setting does not change the return value of 1: it leaves m_pServiceURL
    // null, and SendGetServerConfig refuses on that.
    const std::string endpoint = platform::EnvironmentSetting(kConfigUrlSetting);
    std::string host;
    std::string endpointPath;
    if (endpoint.empty())
    {
        QV_DEBUG_OUT("OrvaltSereverConfig::LoadConfig(): %s is not set: the configuration is never fetched\n",
                     kConfigUrlSetting);
    }
    else if (endpoint.size() >= static_cast<size_t>(OrvaltHttp::kUrlBufferSize) ||
             !OrvaltHttp::SplitUrl(endpoint.c_str(), &host, &endpointPath))
    {
        QV_DEBUG_OUT("OrvaltSereverConfig::LoadConfig(): %s is not a usable URL\n", kConfigUrlSetting);
    }
    else
    {
        std::string url = endpoint;
        // When the setting names just a host, the default path goes into both the path and the
        // full URL, so that m_pPath and m_pServiceURL name the same script.
        if (endpointPath.empty())
        {
            endpointPath = kDefaultEndpointPath;
            url += endpointPath;
        }
        m_pServiceURL = QV_API_STRNEW(url.c_str());
        m_pHost = QV_API_STRNEW(host.c_str());
        m_pPath = QV_API_STRNEW(endpointPath.c_str());
    }
    return 1;
}

int OrvaltSereverConfig::SendGetServerConfig(int& status)
{
    // Tested before s_isLoadConfig, so a component without its own id, version or endpoint reports
    // -1 even when the configuration is already loaded.
    if (GetGGI() == 0 || !m_pVersion || !m_pServiceURL)
    {
        QV_DEBUG_OUT("OrvaltSereverConfig::SendGetServerConfig(): no game id, game version or endpoint\n");
        status = -1;
        return 0;
    }
    if (s_isLoadConfig)
    {
        status = 1;
        return 1;
    }
    // Insert keeps the first value of a key, so pairs left by an earlier incomplete reply or error
    // reply would otherwise win over the new ones.
    s_urlMap.clear();
    OrvaltRequestText text(OrvaltFid::SendGetServerConfig);
    text.Add("i", GetGGI()).Add("v", m_pVersion);
    // The text can still be invalid here, for example when the game version holds "|"; it is then
    // refused without being sent.
    const int sent = text.IsValid() ? SendEncoded(text.GetText(), Method::kGetWithoutVersion)
                                    : Refuse(text.GetFunctionID(), false, text.Reason());
    status = sent ? 0 : -1;
    return sent;
}

void OrvaltSereverConfig::Update()
{
    int fid = -1;
    const RequestStep step = AdvanceRequest(&fid);
    // Only a request that got no usable answer may fall back to the cache. An error reply means
    // the service did answer, and it goes through Dispatch to OnUpdateFailure. The id is compared
    // before loadConfigFromLocal is called, so the cache is not read on behalf of another request.
    const bool unreachable = step == RequestStep::kTimedOut || step == RequestStep::kNetworkError;
    if (unreachable && fid == OrvaltFid::SendGetServerConfig && loadConfigFromLocal())
    {
        QV_DEBUG_OUT("OrvaltSereverConfig::Update(): endpoint unreachable, configuration taken from %s\n",
                     kCacheFileName);
        // Reported directly and not through OnUpdateSuccess, which would try to read pairs from a
        // reply that never came. The return keeps the timeout or network error from being reported
        // as well.
        NotifySuccess(OrvaltFid::SendGetServerConfig, nullptr, 0);
        return;
    }
    Dispatch(step, fid);
}

void OrvaltSereverConfig::OnUpdateSuccess(int fid)
{
    if (fid != OrvaltFid::SendGetServerConfig)
    {
        OrvaltWebComponent::OnUpdateSuccess(fid);
        return;
    }
    ReadPairs();
    // On an incomplete reply the pairs stay in the map but s_isLoadConfig stays 0, so the next
    // SendGetServerConfig empties the map and asks again.
    if (!IsComplete())
    {
        QV_DEBUG_OUT("OrvaltSereverConfig: the configuration lacks OstrelURL, type or QVPHPVerNo\n");
        NotifyFailure(fid, kReplyIncomplete);
        return;
    }
    s_isLoadConfig = 1;
    // The result is not needed: the configuration is already in memory, and a failed write only
    // affects what a later fallback can find.
    SaveServerConfig();
    OrvaltWebComponent::OnUpdateSuccess(fid);
}

void OrvaltSereverConfig::OnUpdateFailure(int fid)
{
    if (fid != OrvaltFid::SendGetServerConfig)
    {
        OrvaltWebComponent::OnUpdateFailure(fid);
        return;
    }
    // The code is the first token and has to be taken before ReadPairs, which would otherwise read
    // it as a key. With code 101 followed by "min" and "1.2", GetGameMinVersion() returns "1.2"
    // afterwards, although the observer hears a failure and the configuration does not count as
    // loaded.
    const int code = GetNextResponseIntToken();
    if (code == kServerErrorWithPairs)
        ReadPairs();
    NotifyFailure(fid, code);
}

void OrvaltSereverConfig::ReadPairs()
{
    // One more than a line holds: a token cut to this is too long for the cache.
    char key[kCacheLineSize + 1];
    char value[kCacheLineSize + 1];
    int taken = 0;
    for (;;)
    {
        // An empty key ends the reading, so pairs behind an empty key token are not taken.
        GetNextResponseToken(key, sizeof(key));
        if (key[0] == '\0')
            break;
        // The value is taken before it is judged, so a skipped pair uses up both its tokens and
        // the next token read is a key again.
        GetNextResponseToken(value, sizeof(value));
        if (value[0] == '\0')
            continue; // a pair without a value is skipped
        Insert(key, value);
        ++taken;
    }
    QV_DEBUG_OUT("OrvaltSereverConfig: %d pairs read, %d held\n", taken, static_cast<int>(s_urlMap.size()));
}

void OrvaltSereverConfig::Insert(const std::string& key, const std::string& value)
{
    // The overhead of 5 leaves 250 characters for key and value together: "type" with a value of
    // 246 gives 255 and is taken, with 247 it is not. Without this limit one long pair would make
    // WriteLine fail and with it the whole save.
    if (key.size() + value.size() + kLineOverhead > static_cast<size_t>(kCacheLineSize))
    {
        QV_DEBUG_OUT("OrvaltSereverConfig: a pair of %d bytes is too long and was not taken\n",
                     static_cast<int>(key.size() + value.size()));
        return;
    }
    s_urlMap.emplace(key, value); // a key already there keeps its first value
}

bool OrvaltSereverConfig::IsComplete()
{
    // Presence is enough, because both callers of Insert skip empty values.
    return s_urlMap.count(kKeyServiceUrl) && s_urlMap.count(kKeyUrlType) &&
           s_urlMap.count(kKeyServiceVersion);
}

int OrvaltSereverConfig::SaveServerConfig()
{
    char path[kPathSize];
    if (!GetSaveFilePath_Kst(path, sizeof(path), kCacheFileName))
    {
        QV_DEBUG_OUT("OrvaltSereverConfig::SaveServerConfig(): no path for %s\n", kCacheFileName);
        return 0;
    }
    platform::AtomicFileWriter file;
    bool ok = file.Open(path);
    char gameId[QV_API_ITOA_SIZE];
    char date[2 * QV_API_ITOA_SIZE];
    BoundedText(gameId, sizeof(gameId)).PutInt(m_webConfig_ggi);
    // Day 60 of year 124 is written as "124-60"; loadConfigFromLocal splits it at the dash.
    BoundedText(date, sizeof(date)).PutInt(m_nTodayYear).Put("-").PutInt(m_nTodayDay);
    // After the first failure ok stays false, so nothing more is written, Commit is not reached
    // and the file is aborted below.
    ok = ok && WriteLine(file, kKeyGameVersion, s_GameVersion);
    ok = ok && WriteLine(file, kKeyGameId, gameId);
    ok = ok && WriteLine(file, kKeyDate, date);
    for (const auto& pair : s_urlMap)
        ok = ok && WriteLine(file, pair.first.c_str(), pair.second.c_str());
    ok = ok && file.Commit();
    if (!ok)
    {
        QV_DEBUG_OUT("OrvaltSereverConfig::SaveServerConfig(): %s not written: %s\n", path,
                     file.ErrorText().c_str());
        file.Abort();
        return 0;
    }
    return 1;
}

int OrvaltSereverConfig::loadConfigFromLocal()
{
    if (s_isLoadConfig)
        return 1;
    OrvaltKeyValues lines;
    if (!OrvaltKeyValueFile::ReadOnlineFile(kCacheFileName, &lines))
        return 0;
    // Set to null so that the first "GameVer" line of this read is the one kept, and a cache
    // without such a line fails the version test below.
    Release(m_pCachedVersion);
    for (const auto& line : lines)
    {
        if (line.first == kKeyGameVersion)
        {
            if (!m_pCachedVersion)
                m_pCachedVersion = QV_API_STRNEW(line.second.c_str());
        }
        else if (line.first == kKeyDate)
        {
            // "124-60" gives year 124 and day 60; a date without a dash gets day 0.
            const size_t dash = line.second.find('-');
            m_nCachedYear = QV_API_ATOI(line.second.c_str());
            m_nCachedDay = dash == std::string::npos ? 0 : QV_API_ATOI(line.second.c_str() + dash + 1);
        }
    }
    // Compared before any pair is inserted, so a cache of another version leaves the map
    // untouched. The age of the cache plays no part here; isOutOfDate answers that separately.
    if (!m_pVersion || !m_pCachedVersion || std::strcmp(m_pVersion, m_pCachedVersion) != 0)
    {
        QV_DEBUG_OUT("OrvaltSereverConfig::loadConfigFromLocal(): %s is for another game version: ignored\n",
                     kCacheFileName);
        return 0;
    }
    // The three header lines describe the cache itself and are kept out of the map, so GetValue
    // does not find them. A key already in the map keeps its value over the cached one.
    for (const auto& line : lines)
    {
        const bool header =
            line.first == kKeyGameVersion || line.first == kKeyGameId || line.first == kKeyDate;
        if (!header && !line.second.empty())
            Insert(line.first, line.second);
    }
    if (!IsComplete())
    {
        QV_DEBUG_OUT("OrvaltSereverConfig::loadConfigFromLocal(): %s is incomplete\n", kCacheFileName);
        return 0;
    }
    s_isLoadConfig = 1;
    return 1;
}

bool OrvaltSereverConfig::isOutOfDate(int days)
{
    // Before a cache date was read m_nCachedYear is 0, which is before today's year, so the answer
    // is true.
    if (m_nCachedYear != m_nTodayYear)
        return m_nCachedYear < m_nTodayYear;
    // Within one year, a cache of day 60 with days = 7 is still current on day 67 and out of date
    // from day 68. The sum is made in long long so that a very large days cannot overflow.
    return static_cast<long long>(m_nCachedDay) + days < m_nTodayDay;
}

const char* OrvaltSereverConfig::GetValue(const char* key)
{
    if (!key)
        return s_emptyUrl;
    // find is used because operator[] would add an empty entry, which IsComplete would then count
    // as present. The pointer returned belongs to the map entry: later inserts leave it valid, but
    // the clear in SendGetServerConfig or ResetStatics ends it.
    const auto found = s_urlMap.find(key);
    return found == s_urlMap.end() ? s_emptyUrl : found->second.c_str();
}

// This getter and those down to GetGameLatestVersion look up one fixed key through GetValue, so
// the same "" for a missing key and the same lifetime of the pointer hold for them.
const char* OrvaltSereverConfig::GetOStrelURL()
{
    return GetValue(kKeyServiceUrl);
}

const char* OrvaltSereverConfig::GetOStrelDWURL()
{
    return GetValue(kKeyDownloadUrl);
}

const char* OrvaltSereverConfig::GetOStrelMPURL()
{
    return GetValue(kKeyLobbyUrl);
}

const char* OrvaltSereverConfig::GetPhpVer()
{
    return GetValue(kKeyServiceVersion);
}

const char* OrvaltSereverConfig::GetwebURLType()
{
    return GetValue(kKeyUrlType);
}

const char* OrvaltSereverConfig::GetChatServer()
{
    return GetValue(kKeyChatServer);
}

const char* OrvaltSereverConfig::GetChatDomain()
{
    return GetValue(kKeyChatDomain);
}

const char* OrvaltSereverConfig::GetChatRoomDomain()
{
    return GetValue(kKeyChatRoomDomain);
}

const char* OrvaltSereverConfig::GetGameMinVersion()
{
    return GetValue(kKeyMinVersion);
}

const char* OrvaltSereverConfig::GetGameLatestVersion()
{
    return GetValue(kKeyLatestVersion);
}

// The static id, set by the last LoadConfig that could read its file; it needs no component,
// unlike GetGGI().
unsigned int OrvaltSereverConfig::GetGgi()
{
    return m_webConfig_ggi;
}

const char* OrvaltSereverConfig::GetGameVersion()
{
    return s_GameVersion;
}

// Components that already exist keep their own id and m_pVersion. The static id and version are
// filled again only by another LoadConfig, as when a new component is made.
void OrvaltSereverConfig::ResetStatics()
{
    s_urlMap.clear();
    s_isLoadConfig = 0;
    s_GameVersion[0] = '\0';
    m_webConfig_ggi = 0;
}
