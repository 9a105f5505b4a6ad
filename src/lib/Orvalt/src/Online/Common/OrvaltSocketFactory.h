// The only way the online client makes a socket.
#pragma once

class OrvaltSocket;
class OrvaltSocketObserver;

class OrvaltSocketFactory
{
public:
    // A new CAndriodSocket for host and port, reporting to observer (not
    // owned); the caller deletes it through OrvaltSocket's virtual destructor.
    // A host written "name:port" (a port 1..65535 after the one colon) is
    // looked up as name and connected at that port; the given port is then
    // unused. Callers that send the host text on (an HTTP Host header) keep
    // their own copy of it whole.
    static OrvaltSocket* GetSocket(const char* host, int port, OrvaltSocketObserver* observer);
};
