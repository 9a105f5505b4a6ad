// The loopback online service of the client's tests: tests/lib/orvalt_service.py
// (its docstring gives every command) run through ServerFixture, with one
// method per command. In service mode it speaks the request protocol (decodes
// each request's blob, answers each function id as told, records what came);
// in raw mode it records the bytes and plays a scripted reply (whole, in parts,
// with or without the close, or never).
//
//     OrvaltService service;
//     ASSERT_TRUE(service.Start());
//     service.Answer(73, "f|73|r|s|4|");
//     ... the component sends to service.Url() ...
//     EXPECT_EQ(service.Text(0), "f|73|i|4242|u|8812|");
#pragma once

#include "support/ServerFixture.h"

#include <string>
#include <vector>

class OrvaltService
{
public:
    // Starts the script (10 s for its port line).
    bool Start();
    int Port() const { return m_server.Port(); }
    // "127.0.0.1:<port>": the host of every URL below.
    std::string Host() const { return m_server.Address(); }
    // "http://127.0.0.1:<port>" + path.
    std::string Url(const std::string& path = "/ope/svc.php") const;

    bool Raw();     // "mode raw"
    bool Service(); // "mode service"
    bool Answer(int fid, const std::string& reply);
    bool Silent(int fid);
    // end "close", "keep" or "never"; each part is sent as it is (bytes).
    bool Script(const std::string& end, const std::vector<std::string>& parts = {});
    // A part of n copies of byte, for scripts of large replies.
    static std::string Repeat(char byte, int n);
    bool Next();
    bool Clear();
    bool Unlisten();

    // The service's model (service mode, ids with no answer set).
    struct Account
    {
        std::string uid;    // "" when the command failed
        std::string number; // the account's user number
    };
    Account AddAccount(const std::string& name, const std::string& password,
                       const std::string& country = "fr");
    bool Friend(const std::string& a, const std::string& b);
    bool Score(int l, int t, const std::string& name, int score);
    bool Lobby(const std::string& address);

    int Count();                   // requests recorded; -1 when the command failed
    int Connections();             // connections accepted
    int Open();                    // connections the client has not closed
    std::string RawRequest(int i); // request i's bytes
    std::string Text(int i);       // request i's decoded text
    std::string Field(int i, const std::string& name);

    // Real time, at most timeoutMs: true once Count() reaches n / Open() falls to n.
    bool WaitForCount(int n, int timeoutMs = 10000);
    bool WaitForOpen(int n, int timeoutMs = 10000);

    // Any command line, its answer without "ok " in *reply.
    bool Command(const std::string& line, std::string* reply = nullptr);

private:
    int Number(const std::string& command);

    ServerFixture m_server;
};
