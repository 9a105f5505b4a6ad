// The base of every online service component: one request at a time to the
// service script over its own OrvaltHttp, in the pipe-separated protocol.
// A request is a plain text (OrvaltRequestText writes it), sent as the blob
// "b=<blob>" of a GET ("&v=<service version>" appended) or of a form POST; the
// reply "<kind>|<number>|r|<status>|<data>" is parsed here and handed to the
// derived component (OnUpdateSuccess / OnUpdateFailure) and to the observer.
//
// A derived component:
//  - constructs the base, then calls LoadConfig() and CreateRequester() in its
//    own constructor (the server configuration must be loaded before);
//  - writes each request with OrvaltRequestText and sends it with
//    SendRequestByGet (or SendRequestByPost), which refuse an invalid text with
//    OnRequestFailure(fid, -100);
//  - overrides OnUpdateSuccess / OnUpdateFailure to read its reply with the
//    tokenizer below, then calls the base version so that the observer hears
//    of it (with the rest after what the override read).
//
// Every outcome reaches the observer from inside Update (or, for -100, from
// inside the send); the observer may send again from within the call: the
// reply it was handed stays valid until the call returns. Traces carry
// function ids and lengths, never a request text, blob, query or URL.
// Frame thread only.
#pragma once

#include "lib/Orvalt/src/Online/Common/OrvaltComponent.h"

#include <cstdint>
#include <vector>

class OrvaltHttp;
class OrvaltRequestText;

class OrvaltWebComponent : public OrvaltComponent
{
public:
    static constexpr uint32_t kGetTimeoutMs = 18001; // a GET still running this long is given up
    static constexpr int kRequestTextSize = 4096;    // a request text and its terminator
    static constexpr int kTokenSize = 256;           // the tokenizer's default buffer
    static constexpr int kParseTokenSize = 4096;     // the kind, number, "r" and status tokens
    // Local failure codes handed to OnRequestFailure.
    static constexpr int kRefused = -100;       // nothing was sent
    static constexpr int kReplyIncomplete = 40; // a success reply lacked what the component needs

    // Cancels, wipes and releases the texts, deletes the requester.
    ~OrvaltWebComponent() override;

    // The virtual slots, in this order (after the two destructors).
    // One step: the requester runs one socket step; a GET running for
    // kGetTimeoutMs or more is cancelled and reported (OnRequestTimeout); a
    // finished request is parsed (OnUpdateParse) or, when it failed on the
    // way, cancelled and reported (OnNetworkError). Nothing while idle.
    void Update() override;
    // Sends a plain request text: encodes it, replaces any request in flight,
    // records its function id (field 1) and the time (GET only). 1 when sent;
    // 0 when refused (no text, a text of kRequestTextSize characters or more,
    // a GET that does not fit the requester's buffer, no service URL): then
    // the component is idle and the observer has heard OnRequestFailure(fid, -100).
    virtual int SendByGet(const char* request);
    // The same by POST: no time-out (the transport's own failures end it).
    virtual int SendByPost(const char* request);
    // Drops the request in flight; no observer call follows.
    virtual void Cancel();
    // Reads the finished reply: its kind ("f" or "g") and number, "r", the
    // status ("s": OnUpdateSuccess, "e": OnUpdateFailure, else nothing); an
    // empty reply or another kind or third token: OnNetworkError.
    virtual void OnUpdateParse();
    // The observer's OnRequestSuccess(fid, cursor, bytes left).
    virtual void OnUpdateSuccess(int fid);
    // Reads the error code token, then the observer's OnRequestFailure(fid, code).
    virtual void OnUpdateFailure(int fid);
    // Takes the service URL (split into host and path), the service version,
    // the game version and the game id from the server configuration. 1.
    virtual int LoadConfig();

    // The builder's forms of the sends: an invalid text is refused (-100, with
    // its function id) before anything else happens.
    int SendRequestByGet(const OrvaltRequestText& text);
    int SendRequestByPost(const OrvaltRequestText& text);

    // The reply tokenizer, for the derived parsers. StartResponseParser points
    // the cursor at length bytes of text (which must outlive the parse).
    void StartResponseParser(char* text, int length);
    // Copies the next token (up to "|" or the end) into buffer, cut to
    // capacity - 1 characters, and moves past it and its "|". Returns buffer,
    // "" at the end.
    char* GetNextResponseToken(char* buffer, int capacity = kTokenSize);
    // The next token as a decimal number (atoi; 0 at the end).
    int GetNextResponseIntToken();
    // Read the next token and compare it; the token is consumed either way.
    bool IsNextResponseIntToken(int value);
    bool IsNextResponseStringToken(const char* text);

    // number for kind "f", number + 500 for kind "g", -1 for any other kind.
    static int GetFunctionID(const char* kind, int number);

    // For the owner and tests: a request is in flight; the id of the last GET
    // (-1 when none or after a POST).
    bool IsEnabled() const { return m_enable != 0; }
    int GetPendingFunctionID() const { return m_nPendingFid; }
    OrvaltHttp* GetRequester() { return m_pHttp; }

protected:
    // All texts null, no requester, idle, pending id -1.
    OrvaltWebComponent() = default;
    // Makes the requester for the host, service version and path LoadConfig set.
    void CreateRequester();
    // What LoadConfig does, for the script at url (null or unusable: no
    // service URL); the game version only when withGameVersion.
    void LoadConfigFrom(const char* url, bool withGameVersion);
    // "b=<blob of request>" (zero-terminated); the caller wipes it after use.
    static std::vector<char> BlobQuery(const char* request);

    // What one request step came to, for Update and the overrides of it.
    enum class RequestStep
    {
        kIdle,         // nothing in flight
        kInFlight,     // still running
        kTimedOut,     // a GET ran too long: cancelled
        kNetworkError, // failed on the way: cancelled
        kReplied,      // finished: m_enable cleared, the reply waits for OnUpdateParse
    };
    // Runs one step; for kTimedOut and kNetworkError *fid receives the pending
    // id the request had.
    RequestStep AdvanceRequest(int* fid);
    // The observer's reaction to a step (what Update does with it).
    void Dispatch(RequestStep step, int fid);
    enum class Method
    {
        kGet,               // "&v=<service version>" appended
        kGetWithoutVersion, // the server configuration's request
        kPost,
    };
    // Encodes request and sends it; see SendByGet.
    int SendEncoded(const char* request, Method method);
    // The refusal of a send: traced, anything in flight dropped, -100 reported. 0.
    int Refuse(int fid, bool post, const char* why);

    // Observer calls that do nothing without an observer.
    void NotifyNetworkError();
    void NotifyTimeout(int fid);
    void NotifySuccess(int fid, char* rest, int length);
    void NotifyFailure(int fid, int code);

    char* m_pHost = nullptr;           // owned: the service URL's host ("name" or "name:port")
    char* m_pPath = nullptr;           // owned: the URL from the "/" after the host on
    char* m_pServiceVersion = nullptr; // owned: QVPHPVerNo, sent as "v"
    char* m_pGameVersion = nullptr;    // owned: "GameVer" of "oconf.bar"
    char* m_pServiceURL = nullptr;     // owned: OstrelURL; null when the configuration has none
    OrvaltHttp* m_pHttp = nullptr;     // owned requester, made by CreateRequester
    char* m_pCursor = nullptr;         // the reply's next token, null when not parsing
    char* m_pCursorEnd = nullptr;      // the end of the reply being parsed
    unsigned char m_enable = 0;        // 1 while a request is in flight
    uint32_t m_nRequestTime = 0;       // ms (QV_API_GET_TIME) when the last GET was sent
    int m_nPendingFid = -1;            // id of the GET in flight, -1 when none
};
