// A file from the service's download script (OstrDWURL of the server
// configuration), asked for by game id, user and name. The reply is not in
// the usual grammar: it is "s|" followed by the file's bytes (which may hold
// "|" and zero bytes), or "e|<code>|". The bytes reach the observer as
// OnRequestSuccess(5, bytes, count); a refusal, a time-out (as for every GET)
// and a broken reply reach it as for any web component. Frame thread only.
#pragma once

#include "lib/Orvalt/src/Online/Common/OrvaltWebComponent.h"

class OrvaltDownload : public OrvaltWebComponent
{
public:
    // Reads the download script's address from the server configuration, which
    // must be loaded, and makes the requester for its host.
    OrvaltDownload();
    ~OrvaltDownload() override;

    // The download script's host, path and service version, and the game id;
    // the game version stays unset. 1.
    int LoadConfig() override;
    // fid 5: "f|5|i|<gameId>|u|<user>|p|<name>|" by GET. A user, a name and a
    // game id above 0 are required, else OnRequestFailure(5, -100) and 0.
    int SendDownloadFile(int gameId, const char* user, const char* name);

    // "s|<bytes>": OnUpdateSuccess(5); "e|<code>|": OnRequestFailure(5, code);
    // an empty reply, or "s" without its "|": OnNetworkError; any other first
    // token: nothing.
    void OnUpdateParse() override;
    // For fid 5 the observer's OnRequestSuccess(5, bytes, count) with the
    // file's bytes; nothing for any other id.
    void OnUpdateSuccess(int fid) override;
};
