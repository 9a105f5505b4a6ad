// The chat tests' players: an OrvaltChat with an observer that records every
// call as one line of text, logged in to the test's prosody, and pumping
// several of them in real time until a condition holds (hard deadline).
#pragma once

#include "OrvaltTestConfig.h"
#include "ProsodyFixture.h"
#include "lib/Orvalt/src/Online/Chat/OrvaltChat.h"
#include "lib/Orvalt/src/Online/Chat/OrvaltChatObserver.h"
#include "lib/Orvalt/src/Online/Chat/OrvaltChatRoomObserver.h"
#include "support/TempFolders.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace chat_test
{

constexpr int kDeadlineMs = 30000;

// Every observer call as a line: "connected", "disconnected <reason> <detail>",
// "item <address> <name> <group> <subscription>", "presence <address> <group> <presence>",
// "session <peer>", "message <from> <text>", "subscribed <address>",
// "removed <address>", "request <address> <message>",
// "invitation <room> <invitor> <reason> <password> <invitorName>",
// "room-message <room> <nick> <text>", "found <address> <name>",
// "room-presence <room> <nick> <state>", "declined <room> <invitee> <reason>",
// "config <room> <success>".
class RecordingChatObserver : public OrvaltChatObserver, public OrvaltChatRoomObserver
{
public:
    void OnChatConnected() override;
    void OnChatDisconnected(int reason, int detail) override;
    void OnRosterItem(const char* address, const char* name, const char* group, int subscription) override;
    void OnRosterPresence(const char* address, const char* name, const char* group, int presence) override;
    void OnSessionCreated(char* peer) override;
    void OnMessageArrived(char* from, char* text) override;
    void OnBuddySubscribed(const char* address) override;
    void OnBuddyRemoved(const char* address) override;
    void OnBuddyRequest(const char* address, const char* message) override;
    void OnRoomInvitation(const char* room, const char* invitor, const char* reason, const char* password,
                          const char* invitorName) override;
    void OnRoomMessage(const char* room, const char* nick, const char* text) override;
    void OnRoomFound(const char* address, const char* name) override;
    void OnRoomPresence(const char* room, const char* nick, int state) override;
    void OnRoomInviteDeclined(const char* room, const char* invitee, const char* reason) override;
    void OnRoomConfigResult(const char* room, bool success) override;

    bool Has(const std::string& line) const;
    // Lines that start with prefix.
    int Count(const std::string& prefix) const;
    std::vector<std::string> lines;
};

struct ChatPeer
{
    ChatPeer();
    OrvaltChat chat;
    RecordingChatObserver observer;
};

// The chat configuration of "oconf.bar" and the server configuration for
// the fixture's server, in scope; chats made meanwhile talk to it.
class ChatConfiguration
{
public:
    explicit ChatConfiguration(const ProsodyFixture& server);
    ~ChatConfiguration();
    ChatConfiguration(const ChatConfiguration&) = delete;
    ChatConfiguration& operator=(const ChatConfiguration&) = delete;

private:
    testsupport::TempFolders m_folders;
};

// A started server with users, its CA as the chat's CA setting and the chat
// configuration pointing at it, for one test (made before its chats).
struct ChatEnvironment
{
    explicit ChatEnvironment(const std::vector<std::pair<std::string, std::string>>& users);
    ProsodyFixture server;
    bool started = false;
    std::unique_ptr<orvalt_test::ScopedSetting> ca;
    std::unique_ptr<ChatConfiguration> config;
};

// Updates every chat about once a millisecond until done() or timeoutMs.
bool PumpUntil(std::initializer_list<OrvaltChat*> chats, const std::function<bool()>& done,
               int timeoutMs = kDeadlineMs);
// Logs peer in as user and pumps until it is connected (or disconnected).
bool LogIn(ChatPeer& peer, const char* user, const char* password);

} // namespace chat_test
