// What the game hears from the online service components: the outcome of every
// request. The game's online transport implements it and registers itself on
// each component it makes. Every call comes from inside a component's Update
// (or, for the local refusal -100, from inside the send), on the frame thread;
// the observer may send the next request from within a call. Never deleted
// through this interface.
#pragma once

class OrvaltObserver
{
public:
    // The virtual slots, in this order.
    // The request failed on the way (lookup, connect, send, receive) or its
    // reply was not understood.
    virtual void OnNetworkError() = 0;
    // A GET got no whole reply in time (18001 ms); the request is cancelled.
    virtual void OnRequestTimeout(int fid) = 0;
    // A success reply: rest points into the reply just after "<kind>|<number>|r|s|"
    // (after what the component itself read), length bytes, zero-terminated.
    // Valid only during the call, also when the call sends another request.
    // The server configuration's cache fallback reports (1, null, 0).
    virtual void OnRequestSuccess(int fid, char* rest, int length) = 0;
    // An error reply with the service's code, -100 for a request refused before
    // it was sent (an argument missing or a text that does not fit), 40 for a
    // success reply that lacked what the component needs.
    virtual void OnRequestFailure(int fid, int code) = 0;
    // A download failed; nothing by default.
    virtual void OnDownloadError(int code) { (void)code; }

protected:
    ~OrvaltObserver() = default;
};
