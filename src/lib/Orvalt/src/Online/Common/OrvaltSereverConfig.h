// Where the online service lives and which protocol version to announce: the
// game's id and version from the shipped "oconf.bar", and the server
// configuration (key and value pairs) that the configuration endpoint returns
// for them, kept process-wide, cached in "serverConfig.sav" and taken from that
// cache when the endpoint cannot be reached. Both files are in the asset folder
// (GetSaveFilePath_Kst).
//
// The game makes this component first and sends SendGetServerConfig; every
// other web component reads its service URL, service version and game id from
// the statics here when it is made, so the game makes them (again) once the
// configuration has arrived.
//
// The endpoint's URL is the setting TARMIQ_ONLINE_CONFIG_URL ("http://host[:port]/path");
// there is no built-in host: unset, nothing is ever sent. The configuration
// is not signed: whoever answers for the endpoint decides where every later
// request goes (OstrelURL), passwords included.
//
// Frame thread only (statics included).
#pragma once

#include "lib/Orvalt/src/Online/Common/OrvaltWebComponent.h"

#include <map>
#include <string>

class OrvaltSereverConfig : public OrvaltWebComponent
{
public:
    static constexpr const char* kConfigUrlSetting = "TARMIQ_ONLINE_CONFIG_URL";
    static constexpr const char* kShippedFileName = "oconf.bar";
    static constexpr const char* kCacheFileName = "serverConfig.sav";
    static constexpr int kGameVersionSize = 50; // s_GameVersion, terminator included
    // A cache line ("key: value\r\n") is at most this long; a pair that would
    // not fit one is not taken.
    static constexpr int kCacheLineSize = 255;

    // Reads today's date and "oconf.bar" (LoadConfig), then makes the requester
    // for the endpoint (no service version: the request carries none).
    OrvaltSereverConfig();
    ~OrvaltSereverConfig() override;

    // Runs the request like any web component, and falls back to the cache:
    // when the configuration request (id 1) times out or fails on the way and
    // loadConfigFromLocal succeeds, the observer hears OnRequestSuccess(1, null, 0)
    // in place of OnRequestTimeout(1) / OnNetworkError().
    void Update() override;
    // Reads the game id ("GGI") and version ("GameVer") of "oconf.bar" into the
    // component and the statics, and the endpoint from its setting. 0 when the
    // file cannot be read (game id 0, no version), else 1.
    int LoadConfig() override;
    // Fetches the configuration: status -1 and 0 when there is no game id, no
    // game version or no endpoint (nothing sent, logged); status 1 and 1 when it
    // is loaded already (nothing sent); else the map is emptied, the request
    // "f|1|i|<game id>|v|<game version>|" goes out without "&v=", status 0, 1.
    int SendGetServerConfig(int& status);

    // The value of key, or "" when the configuration has none.
    static const char* GetValue(const char* key);
    static const char* GetOStrelURL();   // OstrelURL: the service script
    static const char* GetOStrelDWURL(); // OstrDWURL: the download script
    static const char* GetOStrelMPURL(); // OStrMPURL: the lobby server
    static const char* GetPhpVer();      // QVPHPVerNo: the service version ("v")
    static const char* GetwebURLType();  // type
    static const char* GetChatServer();
    static const char* GetChatDomain();
    static const char* GetChatRoomDomain();
    static const char* GetGameMinVersion();    // min
    static const char* GetGameLatestVersion(); // latest
    // The game id and version of "oconf.bar" (0 and "" before one was read).
    static unsigned int GetGgi();
    static const char* GetGameVersion();
    // True when the cache's date is more than days before today.
    bool isOutOfDate(int days);

    // Writes the cache through the atomic writer: "GameVer: <version>",
    // "GGI: <game id>", "Date: <years since 1900>-<day of year>" (today), then
    // every pair in key order, each line ending "\r\n". 0 (logged, the old
    // cache kept) when it cannot be written, else 1.
    int SaveServerConfig();
    // 1 when the configuration is loaded already; else reads the cache: its
    // date, its game version (a cache of another game version is ignored: 0)
    // and its pairs into the map; 1 (and loaded) when it holds the three keys
    // a configuration needs, else 0.
    int loadConfigFromLocal();

    // Back to the start of the run: empty map, not loaded, no game id or
    // version. For tests; never while a component uses the values.
    static void ResetStatics();

    static std::map<std::string, std::string> s_urlMap; // the configuration, by key
    static unsigned char s_isLoadConfig;                // 1 once complete (never cleared in a run)
    static char s_GameVersion[kGameVersionSize];        // "GameVer" of "oconf.bar"
    static unsigned int m_webConfig_ggi;                // "GGI" of "oconf.bar"
    static const char s_emptyUrl[1];                    // "": the value of a missing key

protected:
    void OnUpdateSuccess(int fid) override;
    void OnUpdateFailure(int fid) override;

private:
    // Reads key and value tokens into the map to the end of the reply.
    void ReadPairs();
    // True when OstrelURL, type and QVPHPVerNo are all there.
    static bool IsComplete();
    // Inserts a pair unless its key is there already or it would not fit a
    // cache line (logged with its length).
    static void Insert(const std::string& key, const std::string& value);

    int m_nCachedYear = 0;            // years since 1900, from the cache's "Date"
    int m_nCachedDay = 0;             // day of the year (0-based), from the cache
    int m_nTodayYear = 0;             // years since 1900, at construction
    int m_nTodayDay = 0;              // day of the year (0-based), at construction
    char* m_pVersion = nullptr;       // owned: "GameVer" of "oconf.bar"
    char* m_pCachedVersion = nullptr; // owned: "GameVer" of the cache, null before it is read
};
