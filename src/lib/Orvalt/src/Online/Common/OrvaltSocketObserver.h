// What an HTTP exchange of OrvaltSocket asks of its owner: the request bytes to
// send and a place for the reply. OrvaltHttp implements it. The socket calls it
// from Run only, on the frame thread. Never deleted through this interface.
#pragma once

class OrvaltSocketObserver
{
public:
    // The virtual slots, in this order.
    // The request bytes: valid (and unchanged) until the socket has sent them all.
    virtual char* GetRequestData() = 0;
    virtual int GetRequestLength() = 0;
    // The finished reply body: length bytes at data, valid only during the call
    // (the receiver copies them).
    virtual void SetResponseData(char* data, int length) = 0;
    // The body bytes received so far (progress), or 0 after a failed receive.
    virtual void SetResponseLen(int length) = 0;

protected:
    ~OrvaltSocketObserver() = default;
};
