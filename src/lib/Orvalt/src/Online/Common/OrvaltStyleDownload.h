// Fetches any URL with a ranged HTTP GET and hands the whole reply body to
// the observer: OnRequestSuccess(-100, body, bytes) marks a finished style
// download. One download at a time; the requester lives only while one runs,
// so a new download may start after a success or a failure.
//
// A download fails when the transport fails, when it runs kGetTimeoutMs or
// longer, or when the reply's HTTP status is not 200 or 206 (an error page is
// no style): the observer hears OnDownloadError(0), or OnDownloadError(status)
// for a refused status. An empty body gives no callback. Frame thread only.
#pragma once

#include "lib/Orvalt/src/Online/Common/OrvaltWebComponent.h"

#include <vector>

class OrvaltStyleDownload : public OrvaltWebComponent
{
public:
    static constexpr int kStyleDownloadId = -100; // the id of a finished style download

    // No configuration is read and no requester made until a download starts.
    OrvaltStyleDownload();
    ~OrvaltStyleDownload() override;

    // Nothing while a download runs. Otherwise makes a requester for the
    // URL's host (the text between the second and third "/") and sends
    // "GET <url>" with the cookie and referer when given and the Range
    // "bytes=<from>-[<to>]" when from > 0 (to only when from < to). A URL
    // without a host, or a request the requester refuses, is reported as
    // OnDownloadError(0) at once.
    void downloadStyleContent(const char* url, const char* cookie, const char* referer, int from, int to);

    // One step while a download runs: see the class comment.
    void Update() override;
    // Keeps a copy of the reply body, ends the download and, for a non-empty
    // body, runs OnUpdateSuccess(kStyleDownloadId).
    void OnUpdateParse() override;
    // For kStyleDownloadId the observer's OnRequestSuccess with the kept body;
    // nothing for any other id.
    void OnUpdateSuccess(int fid) override;

    // The body of the last finished download (until the next one finishes).
    const char* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    int GetDataLength() const { return m_data.empty() ? 0 : static_cast<int>(m_data.size() - 1); }
    bool IsDownloading() const { return m_pHttp != nullptr; }

private:
    // Ends the download (the requester is deleted) and reports code.
    void Fail(int code);
    void DropRequester();

    std::vector<char> m_data; // the last body and a terminator; empty before any
};
