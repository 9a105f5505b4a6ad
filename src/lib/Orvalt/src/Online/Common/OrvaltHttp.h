// One HTTP/1.1 requester of a web component: it owns one socket for the
// service's host, writes the request texts (GET with the encoded query, form
// POST, ranged download GET, multipart video POST), lets the socket send them
// one step per UpdateRequest and keeps the reply body. One request at a time: a
// new send starts over on a fresh connection and drops the previous reply.
//
// Request texts carry the user's secrets (the blob only encodes them), so they
// are never traced (only lengths are) and are wiped as soon as the socket has
// sent them, and on Cancel and destruction.
//
// Frame thread only.
#pragma once

#include "lib/Orvalt/src/Online/Common/OrvaltSocketObserver.h"

#include <string>
#include <vector>

class OrvaltSocket;

class OrvaltHttp : public OrvaltSocketObserver
{
public:
    static constexpr int kRequestBufferSize = 1024; // a GET or download request, terminator included
    static constexpr int kUrlBufferSize = 256;      // a URL has fewer characters than this
    static constexpr int kServicePort = 80;         // unless the host says "name:port"

    // Copies the three texts (null stays null): the host ("name" or
    // "name:port", sent whole in Host headers), the service version (the "v"
    // value sendByGet and the POSTs append) and the path. Makes the socket for
    // the host; no request, no reply.
    OrvaltHttp(const char* host, const char* version, const char* path);
    // Cancels, wipes the request, releases the texts and the reply, deletes the socket.
    virtual ~OrvaltHttp();
    OrvaltHttp(const OrvaltHttp&) = delete;
    OrvaltHttp& operator=(const OrvaltHttp&) = delete;

    // The sends: 1 when the request was written and the socket started (the
    // previous reply is released), 0 when it was refused and nothing changed
    // (traced): a null argument, a URL of kUrlBufferSize characters or more, a
    // GET or download request that does not fit kRequestBufferSize with its
    // terminator, a URL, query or path holding a blank, CR or LF, a header
    // value holding CR or LF.
    //
    // "GET <url>?<query>&v=<version> HTTP/1.1\r\nHost: <host of url>\r\n\r\n"
    int sendByGet(const char* url, const char* query);
    // The same without "&v=<version>".
    int sendByGetWithNoVer(const char* url, const char* query);
    // A form POST of "<body>&v=<version>" (the caller's body is not changed).
    int sendByPost(const char* url, const char* body);
    // "GET <path> HTTP/1.1", "Host:<host>", "Referer:<referer>" (when given),
    // "Accept:*/*", the user agent, "Connection:Keep-Alive", "Set Cookie:0<cookie>"
    // (when given), "Range: bytes=<from>-[<to>]" (when from > 0; to only when
    // from < to), each ending "\r\n", then an empty line.
    int downloadFile(const char* host, const char* path, const char* cookie, const char* referer, int from,
                     int to);
    // A multipart POST of length bytes of data as the file filename to
    // "<url>?<query>&v=<version>"; length receives the whole request's length.
    // A file name holding '"', CR or LF is refused.
    int sendVideoByPost(const char* url, const char* query, const char* data, int& length,
                        const char* filename);

    // One step of the socket; wipes the request once it is sent (or given up).
    void UpdateRequest();
    int IsInProgress();
    int IsErrorOccurred();
    // The last reply body, zero-terminated, owned here until the next send, a
    // Cancel or destruction; null until a request has finished.
    char* GetResponse() { return m_pResponse; }
    // Its length; while receiving, the body bytes received so far.
    int GetResponseLen() { return m_nResponseLen; }
    // The HTTP status code of the last reply (200, 206, 404, ...), 0 while
    // none has come or when its status line was unreadable.
    int GetStatusCode();
    // Cancels the socket, wipes the request, releases the reply (length 0).
    void Cancel();

    // The socket's side (OrvaltSocketObserver).
    char* GetRequestData() override;
    int GetRequestLength() override;
    void SetResponseData(char* data, int length) override;
    void SetResponseLen(int length) override;

    // The socket, for diagnostics and tests (owned here).
    OrvaltSocket* GetSocket() { return m_pSocket; }

    // Splits "scheme://host/path" at the "/" after "//": host between them
    // ("name" or "name:port"), path from that "/" on ("" when there is none).
    // False (both empty) when the text has no "//" or no host.
    static bool SplitUrl(const char* url, std::string* host, std::string* path);

private:
    // Checks url (and its host), writes the GET into the request buffer and starts.
    int SendGet(const char* url, const char* query, bool withVersion, const char* operation);
    // Starts the socket on the request just written (m_longRequest, or the
    // text in m_request) and releases the previous reply.
    void Begin(bool longRequest);
    void ReleaseResponse();
    void WipeRequest();

    OrvaltSocket* m_pSocket; // owned
    char m_request[kRequestBufferSize];
    char* m_pHost;                   // owned copy, or null
    char* m_pVersion;                // owned copy, or null (sent as "")
    char* m_pPath;                   // owned copy, or null
    std::vector<char> m_longRequest; // a POST's whole request; its size is the long-request length
    int m_bLongRequest;              // 1: the request is m_longRequest, 0: the text in m_request
    char* m_pResponse;               // owned (new[]), zero-terminated; null before a reply
    int m_nResponseLen;
    bool m_bRequestHeld; // request bytes not yet wiped
};
