// The promotion downloader: fetches, over plain HTTP/1.0, a newer
// configuration from the promotion host, a promoted game's own record file
// and a demo's three files from the package host, and hands them to the
// controller. Hosts, port and the switch are the module's settings
// (XPRSettings.h); with the switch off (the default) nothing is sent and
// every download fails at once. Over plain HTTP the checks catch corruption,
// not forgery.
//
// Every download is bounded by the settings' deadline and can be cut with
// CancelConnection (from another thread too). Whatever arrives is checked in
// memory before it is used or written: a reply that is not "HTTP/1.x 200",
// whose head has no blank line or is longer than 16 KB, whose body is longer
// than 524,287 bytes or shorter than its Content-Length, or whose contents
// fail their checks (XPRDownloadChecks.h) leaves state -1 and every file as
// it was. Files go through the atomic writer into the data folder, under
// names that pass the module's name checks. Links and requests carry the
// device's identity and are never logged.
//
// States (getState): -1 failed, 0 idle, 1 fetching the configuration, 2 ready,
// 3 busy with a request. Blocks the calling thread; renderer thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace xpr
{

class XPRGame;

class XPRUpdater
{
public:
    static constexpr int kStateFailed = -1;
    static constexpr int kStateIdle = 0;
    static constexpr int kStateConfig = 1;
    static constexpr int kStateReady = 2;
    static constexpr int kStateBusy = 3;

    static constexpr size_t kBufferSize = 524288; // the receive buffer; a body holds at most one byte less
    static constexpr size_t kMaxRequestLength = 2047;
    static constexpr int kReinitLimit = 5;

    // The demo files' names on the package host (demo code, language code).
    static constexpr const char* kDemoIconFormat = "%s_icon.png";
    static constexpr const char* kDemoTitleFormat = "%s_gametitle_%s.txt";
    static constexpr const char* kDemoDescriptionFormat = "%s_gamedescription_%s.txt";

    // Idle, with its receive buffer (check HasBuffer).
    XPRUpdater();
    ~XPRUpdater();
    XPRUpdater(const XPRUpdater&) = delete;
    XPRUpdater& operator=(const XPRUpdater&) = delete;

    bool HasBuffer() const { return m_buffer != nullptr; }

    // Fetches "XPRCFG_<lang>_<locale>" from the promotion host and, when it
    // reads whole, saves it (the previous copy becomes "<name>_old"): state 2
    // on success, else -1.
    void initAndDownloadConfig();
    // Only in state 2: fetches the game's record from its link (number and 3
    // in its two "%d"), checks it against the game's digest and writes it
    // under the game's own file name with its mark file; then the game is
    // available and the controller reloads by the reload rules. Any failure
    // leaves state -1.
    void UpdateGame(XPRGame* game, int number);
    // Fetches the demo's icon, title and description, checks all three, then
    // writes them, loads them into the game and sets its demo status to 1.
    // False (nothing written) when one fails.
    bool DownloadDemoFiles(XPRGame* game);

    // One download of the current target from the host the host choice
    // picks; the result goes to connectionDidFinishLoading. A body starting
    // with "<!" (an error page) marks the game's record as missing and leaves
    // state 2 without saving.
    void getFile();
    // One demo file of the demo game (set by DownloadDemoFiles): format is one
    // of the three demo formats. The body, zero-terminated, in the receive
    // buffer (valid until the next download), its length in length, state 2;
    // null and state -1 on a failure or another format.
    const uint8_t* getDemoFile(const char* format, int& length);
    // The body of the link (a template as a game's link: the number of the
    // last UpdateGame and 3 in its two "%d"), zero-terminated, in the receive
    // buffer; null and state -1 on a failure or a refused link.
    const char* getBuyLinkURL(const char* format);
    // The "Location:" value of the promotion host's reply to path (which
    // starts with '/'), without its CR, as a new text (delete[]); null when
    // there is none, it is longer than 255 characters or the request fails.
    char* getLinkURL(const char* path);

    // The received body in state 1 or 3: saves the configuration or the
    // game's record (state 2), or sets state -1.
    void connectionDidFinishLoading();

    // Sets the abort flag: a running download ends at its next read as failed,
    // and so does every later one until initAndDownloadConfig clears it.
    void CancelConnection();
    int getState() const { return m_state; }
    bool iswifiAvailable() const { return m_wifiAvailable; }
    bool isEDGEAvailable() const { return m_edgeAvailable; }
    // Busy, getFile, then the package host and not busy.
    void Run();

    // Games that became available through a download since the process began.
    static int s_gamesUpdatedInThisSession;

    // Read by tests.
    const std::string& ConfigName() const { return m_configName; }
    bool Busy() const { return m_busy; }
    int ReceivedLength() const { return m_received; }

private:
    enum class Download
    {
        kBody,   // a checked reply with a body
        kFailed, // state -1 set
    };
    // One request for the current target to the chosen host; its body in the
    // receive buffer (zero-terminated).
    Download Fetch(bool packageHost, const char* what);
    std::string Request(const std::string& target, const std::string& host) const;
    bool SaveConfig();
    bool SaveRecord();
    void FinishRecord();
    void Failed(const char* what, const char* cause);

    int m_state = kStateIdle;
    std::string m_configName;      // "XPRCFG_<lang>_<locale>"
    XPRGame* m_game = nullptr;     // the game being updated (borrowed)
    XPRGame* m_demoGame = nullptr; // the game whose demo files are fetched (borrowed)
    int m_number = 0;              // the number of the last UpdateGame
    bool m_usePackageHost = false; // the host choice: package host, else promotion host
    std::string m_target;          // the absolute link of the next getFile
    std::unique_ptr<uint8_t[]> m_buffer;
    int m_received = 0;
    std::atomic<bool> m_abort{false};
    bool m_wifiAvailable = true; // no detection here: both always available
    bool m_edgeAvailable = true;
    bool m_busy = false;
};

} // namespace xpr
