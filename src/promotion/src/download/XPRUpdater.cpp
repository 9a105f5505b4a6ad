/*
 * Downloads the configuration, game records, demo files and link targets, and stores what passes
 * its checks as data files. A request puts its link in m_target and goes through Fetch, which
 * leaves the body in the one m_buffer, so the next download overwrites it; getLinkURL instead runs
 * its own head-only exchange. m_state steers the flow: getFile and connectionDidFinishLoading
 * choose between configuration and record by it, and UpdateGame acts only in the ready state. A
 * saved record is then reported to the controller, which may be told to reload.
 */
#include "promotion/src/download/XPRUpdater.h"

#include "promotion/src/cXPR.h"
#include "promotion/src/download/XPRDownloadChecks.h"
#include "promotion/src/download/XPRHttpExchange.h"
#include "promotion/src/download/XPRHttpReply.h"
#include "promotion/src/download/XPRLinks.h"
#include "promotion/src/files/XPRFiles.h"
#include "promotion/src/images/UIImage.h"
#include "promotion/src/images/XPRImages.h"
#include "promotion/src/records/XPRGame.h"
#include "promotion/src/texts/XPRTextFiles.h"
#include "promotion/src/util/XPRLog.h"
#include "promotion/src/util/XPRSettings.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace xpr
{

int XPRUpdater::s_gamesUpdatedInThisSession = 0;

namespace
{
constexpr const char* kConfigPath = "/redir/palm141.php";
constexpr const char* kDemoFolder = "/XPRPackages/PALM/FREE/";
constexpr const char* kNewSuffix = "_new"; // the configuration being written, before it is put in place
constexpr size_t kNameSize = 64;

// A body that begins with "<!", as an HTML page with a doctype does, is taken for an error page
// even though its status was 200.
bool StartsWithErrorPage(const uint8_t* body, int length)
{
    return length >= 2 && body[0] == '<' && body[1] == '!';
}

bool DataPath(const std::string& name, char (&path)[kPathSize])
{
    return GetFileName(name.c_str(), 0, path, sizeof(path));
}
} // namespace

// The allocation may fail without throwing. m_buffer is then null, Fetch refuses to run, and
// initAndDownloadConfig tries the allocation again.
XPRUpdater::XPRUpdater() : m_buffer(new (std::nothrow) uint8_t[kBufferSize]()) {}

XPRUpdater::~XPRUpdater() = default;

// Changes the state as well as logging, so after any failure UpdateGame does nothing until the
// state is ready again.
void XPRUpdater::Failed(const char* what, const char* cause)
{
    m_state = kStateFailed;
    LogXPR("XPRUpdater: %s: %s", what, cause);
}

std::string XPRUpdater::Request(const std::string& target, const std::string& host) const
{
    const XPRSettings& settings = GetXPRSettings();
    std::string hostValue = host;
    if (settings.port != 80)
        hostValue += ":" + std::to_string(settings.port);
    // The request line carries the whole absolute link. HTTP/1.0 without keep-alive has the server
    // close the connection after the reply, which RunExchange relies on to find the end of the
    // body. The empty line at the end completes the request.
    return "GET " + target + " HTTP/1.0\r\nFrom: XPRClient!\r\nHost: " + hostValue +
           "\r\nUser-Agent: XPRClient\r\n\r\n";
}

// Runs one exchange for m_target and leaves the body in m_buffer and its length in m_received. A
// failure sets the failed state through Failed; success leaves m_state alone, so the callers set
// it themselves.
XPRUpdater::Download XPRUpdater::Fetch(bool packageHost, const char* what)
{
    m_received = 0;
    const XPRSettings& settings = GetXPRSettings();
    if (!settings.downloaderEnabled)
    {
        Failed(what, "the downloader is off");
        return Download::kFailed;
    }
    if (!m_buffer)
    {
        Failed(what, "no receive buffer");
        return Download::kFailed;
    }
    const std::string& host = packageHost ? settings.packageHost : settings.promotionHost;
    // The link is compared with the same host and port that the exchange connects to, so m_target
    // cannot name a different server.
    if (settings.scheme != "http" || !IsAcceptedLink(m_target, host.c_str(), settings.port))
    {
        Failed(what, "link refused");
        return Download::kFailed;
    }
    XPRExchange exchange;
    exchange.host = host.c_str();
    exchange.port = settings.port;
    exchange.request = Request(m_target, host);
    exchange.deadlineMs = settings.downloadDeadlineMs;
    exchange.abort = &m_abort;
    exchange.body = m_buffer.get();
    exchange.bodyCapacity = kMaxReplyBody;
    if (exchange.request.size() > kMaxRequestLength)
    {
        Failed(what, "request too long");
        return Download::kFailed;
    }
    const XPRExchangeResult result = RunExchange(exchange);
    if (result != XPRExchangeResult::kDone)
    {
        Failed(what, exchange.cause);
        return Download::kFailed;
    }
    XPRReplyHead head;
    // Any status other than 200 ends here, redirects included.
    if (!ParseReplyHead(exchange.head.data(), static_cast<int>(exchange.head.size()), head))
    {
        Failed(what, head.lengthMalformed ? "malformed Content-Length" : "not a success reply");
        return Download::kFailed;
    }
    // An empty body is a failure even if the reply announced a length of 0.
    if (exchange.bodyLength == 0)
    {
        Failed(what, "Aborting download, no data received");
        return Download::kFailed;
    }
    // RunExchange takes any end of the stream as the end of the body, so a connection cut short
    // shows up here, provided the reply gave a length.
    if (!ReplyBodyMatches(head, exchange.bodyLength))
    {
        Failed(what, "body shorter or longer than its Content-Length");
        return Download::kFailed;
    }
    m_received = exchange.bodyLength;
    // The body holds at most kMaxReplyBody bytes, so this index is at most 524287, the byte kept
    // free for the zero. getBuyLinkURL depends on it to return the buffer as a string.
    m_buffer[m_received] = 0;
    return Download::kBody;
}

void XPRUpdater::initAndDownloadConfig()
{
    m_state = kStateIdle;
    if (!m_buffer) // the constructor could not have it
        m_buffer.reset(new (std::nothrow) uint8_t[kBufferSize]());
    m_wifiAvailable = true;
    // Fetch does not clear the flag, so without this a pass started after CancelConnection would
    // end as aborted.
    m_abort = false;
    m_game = nullptr;
    char name[kNameSize];
    if (!ConfigFileName(cXPR::s_xprDataLang, cXPR::s_xprDataLocale, false, name, sizeof(name)))
    {
        Failed("configuration", "no language or locale");
        return;
    }
    // Kept as a member because SaveConfig derives its three file names from it after the download.
    m_configName = name;
    const XPRSettings& settings = GetXPRSettings();
    // The values are escaped so that an '&', '=' or blank inside one cannot split or end the
    // query.
    m_target = LinkOrigin(settings.promotionHost.c_str(), settings.port) + kConfigPath +
               "?game=" + QueryEscape(cXPR::s_xprDataGame) + "&op=PALM&country=" +
               QueryEscape(cXPR::s_xprDataLocale) + "&lg=" + QueryEscape(cXPR::s_xprDataLang) +
               "&udid=&ver=" + QueryEscape(cXPR::s_xprDataVersion) + "&d=Palm_Pre&f=1.0";
    if (!m_wifiAvailable && !m_edgeAvailable)
    {
        m_state = kStateFailed;
        return;
    }
    // Must be set before getFile, which reads it to decide what is being downloaded.
    m_state = kStateConfig;
    // The configuration comes from the promotion host. The flag goes back to true afterwards, so
    // that a later getFile asks the package host again.
    m_usePackageHost = false;
    getFile();
    m_usePackageHost = true;
}

void XPRUpdater::UpdateGame(XPRGame* game, int number)
{
    // A call in any other state is dropped without a log entry, so a configuration must have
    // finished well first.
    if (m_state != kStateReady || !game)
        return;
    m_state = kStateBusy;
    m_game = game;
    // Remembered beyond this download: getBuyLinkURL fills its template with the same number.
    m_number = number;
    const XPRSettings& settings = GetXPRSettings();
    // Expanded for the package host, which must agree with m_usePackageHost below, or Fetch would
    // refuse the link.
    if (!ExpandGameLink(game->GetURL(), number, settings.packageHost.c_str(), settings.port, m_target))
    {
        Failed("record", "link refused");
        return;
    }
    m_usePackageHost = true;
    getFile();
}

void XPRUpdater::getFile()
{
    // Read before Fetch, which may change m_state to failed.
    const bool config = m_state == kStateConfig;
    const char* what = config ? "configuration" : "record";
    if (Fetch(m_usePackageHost, what) != Download::kBody)
        return;
    // An error page is not treated as a failed download: the state returns to ready, the files on
    // disk stay as they are, and a record's game is marked unavailable.
    if (StartsWithErrorPage(m_buffer.get(), m_received))
    {
        if (!config && m_game)
            m_game->m_available = false;
        LogXPR("XPRUpdater: %s: error page, nothing saved", what);
        m_state = kStateReady;
        return;
    }
    connectionDidFinishLoading();
}

// Called directly by getFile once a body has arrived, on the same thread. The state still tells
// which kind of body it is.
void XPRUpdater::connectionDidFinishLoading()
{
    if (m_state == kStateConfig)
    {
        if (SaveConfig())
            m_state = kStateReady;
        else
            m_state = kStateFailed;
    }
    else if (m_state == kStateBusy)
    {
        if (SaveRecord())
            FinishRecord();
        else
            m_state = kStateFailed;
        // The controller's pending request is cleared whether or not the record could be saved.
        if (s_xprInstance)
            s_xprInstance->m_updateRequest = -1;
    }
}

// Replaces the configuration in steps, so that the copy in use is not touched until a complete new
// one is on disk. For a file X: the body is written to X_new, X is renamed to X_old, then X_new to
// X.
bool XPRUpdater::SaveConfig()
{
    if (!CheckConfigBody(m_buffer.get(), m_received))
    {
        Failed("configuration", "does not read whole");
        return false;
    }
    const std::string fresh = m_configName + kNewSuffix;
    char path[kPathSize], freshPath[kPathSize], oldPath[kPathSize];
    // The paths are worked out before anything is written, so a missing data folder changes
    // nothing. The renames need full paths, while WriteDataFile takes the bare name.
    if (!DataPath(m_configName, path) || !DataPath(fresh, freshPath) || !DataPath(m_configName + "_old", oldPath))
    {
        Failed("configuration", "no data folder");
        return false;
    }
    if (!WriteDataFile(fresh.c_str(), m_buffer.get(), static_cast<size_t>(m_received)))
    {
        Failed("configuration", "cannot be written");
        return false;
    }
    // The written copy is complete: only now does the current one become the old one.
    const bool hadCurrent = fileExists(m_configName.c_str());
    // On a first download there is no current copy, so there is nothing to keep and the step is
    // skipped.
    if (hadCurrent && std::rename(path, oldPath) != 0)
    {
        std::remove(freshPath);
        Failed("configuration", "the current copy cannot be kept as the old one");
        return false;
    }
    if (std::rename(freshPath, path) != 0)
    {
        // Puts the kept copy back under its own name, as otherwise no configuration would be found
        // there.
        if (hadCurrent)
            std::rename(oldPath, path);
        std::remove(freshPath);
        Failed("configuration", "cannot be put in place");
        return false;
    }
    return true;
}

// Saves the record and then its mark, a small file that holds the record's file name. Both names
// are built from the game's data, so they are validated before any file is written.
bool XPRUpdater::SaveRecord()
{
    XPRGame* game = m_game;
    if (!game || game->m_codeRefused || !IsValidGameCode(game->GetCode()) ||
        !IsValidRecordFileName(game->GetFileName()))
    {
        Failed("record", "the game has no usable file name");
        return false;
    }
    // The body is checked against the digest held by the game before it can replace a record saved
    // earlier.
    if (!CheckRecordBody(m_buffer.get(), m_received, game->GetMD5()))
    {
        Failed("record", "fails its checks (layout or digest)");
        return false;
    }
    char mark[kNameSize];
    if (!MarkFileName(game->GetCode(), cXPR::s_xprDataLang, mark, sizeof(mark)))
    {
        Failed("record", "no mark name");
        return false;
    }
    // The order matters: the mark is written only after the record succeeded, so a failed record
    // write does not produce a mark that points to it.
    if (!WriteDataFile(game->GetFileName(), m_buffer.get(), static_cast<size_t>(m_received)) ||
        !WriteDataFile(mark, game->GetFileName(), std::strlen(game->GetFileName())))
    {
        Failed("record", "cannot be written");
        return false;
    }
    game->m_marked = true;
    return true;
}

void XPRUpdater::FinishRecord()
{
    XPRGame* game = m_game;
    // Counts only games that were not available before, so updating the same available game again
    // does not raise the session count.
    if (!game->m_available)
    {
        game->m_available = true;
        ++s_gamesUpdatedInThisSession;
    }
    // Reset before the controller is called, so that Reinit meets the game with nothing flagged as
    // loaded.
    game->m_packIndex = -1;
    game->m_resLoaded = false;
    game->m_shotsLoaded = false;
    m_state = kStateReady;
    cXPR* controller = s_xprInstance;
    if (!controller)
        return;
    controller->Reinit();
    const bool shown = game->m_priorities[1] != 0 || game->m_priorities[2] != 0 || game->m_priorities[3] != 0;
    // A reload follows at once when one of priorities 1 to 3 is set; index 0 is not considered.
    // Otherwise updates are gathered until the limit or the game count is reached. Were the limit
    // 3, a count of 1 and 2 updated games would add up to 6, so a controller with 6 games or fewer
    // would reload.
    if (shown || controller->m_reinitCount >= kReinitLimit ||
        controller->m_reinitCount + s_gamesUpdatedInThisSession + kReinitLimit >= controller->m_gameCount)
    {
        controller->setState(cXPR::kStateReload);
        // Starts the next batch from zero; the session count is not reset.
        controller->m_reinitCount = 0;
    }
}

// The format serves as a key, compared with three known constants, and is not used for formatting.
// m_demoGame must be set beforehand. The returned pointer leads into m_buffer and holds only until
// the next Fetch.
const uint8_t* XPRUpdater::getDemoFile(const char* format, int& length)
{
    length = 0;
    const XPRGame* game = m_demoGame;
    char name[kNameSize];
    bool named = false;
    if (game && format && std::strcmp(format, kDemoIconFormat) == 0)
        named = DemoIconFileName(game->GetDemoCode(), name, sizeof(name));
    else if (game && format && std::strcmp(format, kDemoTitleFormat) == 0)
        named = DemoTitleFileName(game->GetDemoCode(), cXPR::s_xprDataLang, name, sizeof(name));
    else if (game && format && std::strcmp(format, kDemoDescriptionFormat) == 0)
        named = DemoDescriptionFileName(game->GetDemoCode(), cXPR::s_xprDataLang, name, sizeof(name));
    if (!named)
    {
        Failed("demo file", "no demo or no such file");
        return nullptr;
    }
    const XPRSettings& settings = GetXPRSettings();
    m_target = LinkOrigin(settings.packageHost.c_str(), settings.port) + kDemoFolder + name;
    if (Fetch(true, "demo file") != Download::kBody)
        return nullptr;
    // Fetch does not set the state on success, so a failure left from earlier is cleared here.
    m_state = kStateReady;
    length = m_received;
    return m_buffer.get();
}

// Fetches and checks all three files before writing the first, so a failed download leaves the
// files on disk untouched. A write that fails midway can still leave the earlier ones replaced.
bool XPRUpdater::DownloadDemoFiles(XPRGame* game)
{
    if (!game || !game->hasDemo())
        return false;
    m_demoGame = game;
    const char* formats[3] = {kDemoIconFormat, kDemoTitleFormat, kDemoDescriptionFormat};
    std::vector<uint8_t> files[3];
    for (int i = 0; i < 3; ++i)
    {
        int length = 0;
        const uint8_t* body = getDemoFile(formats[i], length);
        if (!body)
            return false;
        // The first entry is the icon and is checked as an image; the other two are checked as
        // texts.
        const bool good = i == 0 ? CheckDemoIcon(body, length) : CheckDemoText(body, length);
        if (!good)
        {
            Failed("demo file", i == 0 ? "not a usable PNG" : "not a UTF-16 text");
            return false;
        }
        // Copied, because the next getDemoFile call reuses the same receive buffer.
        files[i].assign(body, body + length);
    }
    char names[3][kNameSize];
    if (!DemoIconFileName(game->GetDemoCode(), names[0], kNameSize) ||
        !DemoTitleFileName(game->GetDemoCode(), cXPR::s_xprDataLang, names[1], kNameSize) ||
        !DemoDescriptionFileName(game->GetDemoCode(), cXPR::s_xprDataLang, names[2], kNameSize))
        return false;
    for (int i = 0; i < 3; ++i)
        if (!WriteDataFile(names[i], files[i].data(), files[i].size()))
        {
            Failed("demo file", "cannot be written");
            return false;
        }
    // The loaders are given the game code and not the downloaded bytes, so they are called after
    // the files are written. The status changes last.
    game->m_demoIcon.reset(loadDemoIcon(game->GetDemoCode()));
    game->m_demoTitle.reset(loadDemoTitle(game->GetDemoCode(), cXPR::s_xprDataLang));
    game->m_demoDescription.reset(loadDemoDescription(game->GetDemoCode(), cXPR::s_xprDataLang));
    game->m_demoStatus = XPRGame::kDemoLoaded;
    return true;
}

// Expands the template with the number from the last accepted UpdateGame and returns the reply's
// body as text. The string lives in m_buffer: the caller must not free it and must copy it before
// the next download.
const char* XPRUpdater::getBuyLinkURL(const char* format)
{
    const XPRSettings& settings = GetXPRSettings();
    if (!ExpandGameLink(format, m_number, settings.packageHost.c_str(), settings.port, m_target))
    {
        Failed("buy link", "link refused");
        return nullptr;
    }
    if (Fetch(true, "buy link") != Download::kBody)
        return nullptr;
    m_state = kStateReady;
    return reinterpret_cast<const char*>(m_buffer.get());
}

// Asks the promotion host for the path and returns the Location value of the reply, whatever its
// status code. The result is a new[] array that the caller must release with delete[]. Failures
// return null without logging or changing m_state.
char* XPRUpdater::getLinkURL(const char* path)
{
    const XPRSettings& settings = GetXPRSettings();
    if (!path || path[0] != '/' || !settings.downloaderEnabled)
        return nullptr;
    m_target = LinkOrigin(settings.promotionHost.c_str(), settings.port) + path;
    if (!IsAcceptedLink(m_target, settings.promotionHost.c_str(), settings.port))
        return nullptr;
    XPRExchange exchange;
    exchange.host = settings.promotionHost.c_str();
    exchange.port = settings.port;
    exchange.request = Request(m_target, settings.promotionHost);
    // No body is wanted, so no body buffer is set, and m_buffer and m_received keep the last
    // download.
    exchange.headOnly = true;
    exchange.deadlineMs = settings.downloadDeadlineMs;
    exchange.abort = &m_abort;
    if (exchange.request.size() > kMaxRequestLength || RunExchange(exchange) != XPRExchangeResult::kDone)
        return nullptr;
    // Room for the longest accepted target, 255 characters, and its terminating zero.
    char value[kMaxTargetLength + 1];
    if (!ReplyLocation(exchange.head.data(), static_cast<int>(exchange.head.size()), value, sizeof(value)))
        return nullptr;
    char* copy = new (std::nothrow) char[std::strlen(value) + 1];
    if (copy)
        std::strcpy(copy, value);
    return copy;
}

void XPRUpdater::CancelConnection()
{
    // Only raises the flag and returns without waiting. A running exchange sees it at its next
    // wait for data and ends with the cause "aborted".
    m_abort = true;
}

// Performs one download with the m_target, m_state and host choice set beforehand; m_busy is true
// for exactly that time, whatever the outcome.
void XPRUpdater::Run()
{
    m_busy = true;
    getFile();
    m_usePackageHost = true;
    m_busy = false;
}

} // namespace xpr
