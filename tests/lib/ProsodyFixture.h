// The chat tests' own XMPP server: Debian's prosody run in the foreground as
// the test's user, with its own config, data, log, pid and certificates in a
// fresh temporary folder, on 127.0.0.1 at a free port, for one test. The
// virtual host is "localhost" (a certificate for that name from the
// fixture's own CA, made with openssl) with two multi-user-chat services of
// public rooms, "conference.localhost" and "public.localhost". Stopped (by
// pid) and removed when the fixture ends.
#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class ProsodyFixture
{
public:
    static constexpr const char* kDomain = "localhost";
    static constexpr const char* kConference = "conference.localhost";
    static constexpr const char* kPublicRooms = "public.localhost";

    struct Options
    {
        bool tls = true;                                        // false: no STARTTLS offered at all
        std::vector<std::pair<std::string, std::string>> users; // name and password
    };

    ProsodyFixture() = default;
    ~ProsodyFixture();
    ProsodyFixture(const ProsodyFixture&) = delete;
    ProsodyFixture& operator=(const ProsodyFixture&) = delete;

    // Makes the folder, the certificates and the config, adds the users, starts
    // prosody and waits (bounded) until its port accepts. False with the cause
    // in Error() (prosody's log appended).
    bool Start(const Options& options);
    void Stop();

    int Port() const { return m_port; }
    // "localhost:<port>", the chat server setting.
    std::string Server() const;
    // The CA file that trusts the server's certificate.
    std::string CaFile() const { return m_root + "/ca.crt"; }
    // A CA of its own (a certificate the server's was not signed by); made on
    // first call. "" when openssl failed.
    std::string OtherCaFile();
    const std::string& Error() const { return m_error; }
    const std::string& Root() const { return m_root; }

private:
    bool MakeCertificates();
    bool WriteConfig(const Options& options);
    bool Launch();
    // Runs argv to its end (at most timeoutMs), output to the fixture's
    // command log. True when it exited with 0.
    bool Run(const std::vector<std::string>& argv, int timeoutMs = 30000);
    std::string ReadLog() const;

    std::string m_root;
    std::string m_config;
    std::string m_error;
    pid_t m_pid = -1;
    int m_port = 0;
};
