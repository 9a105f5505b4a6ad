// The chat client's one-to-one sessions: one gloox message session per peer
// (keyed by the peer's lower-case bare address) with its message-event and
// chat-state filters and the three handlers registered on them. Owned by the
// OrvaltChat from Login to Logout; frame thread only.
#pragma once

#include <gloox/chatstatehandler.h>
#include <gloox/messageeventhandler.h>
#include <gloox/messagehandler.h>
#include <gloox/messagesessionhandler.h>

#include <map>
#include <memory>
#include <string>

namespace gloox
{
class ChatStateFilter;
class MessageEventFilter;
} // namespace gloox
class OrvaltChat;

// Logs the message events a peer raises.
class OrvaltChatEventHandler : public gloox::MessageEventHandler
{
public:
    explicit OrvaltChatEventHandler(OrvaltChat* chat) : m_pChat(chat) {}
    void handleMessageEvent(const gloox::JID& from, gloox::MessageEventType event) override;

private:
    OrvaltChat* m_pChat; // not owned
};

// Logs the chat states a peer sets.
class OrvaltChatStateHandler : public gloox::ChatStateHandler
{
public:
    explicit OrvaltChatStateHandler(OrvaltChat* chat) : m_pChat(chat) {}
    void handleChatState(const gloox::JID& from, gloox::ChatStateType state) override;

private:
    OrvaltChat* m_pChat; // not owned
};

// Hands a session's messages with a body to OrvaltChat::OnChatMessageArrived.
class OrvaltChatMessageHandler : public gloox::MessageHandler
{
public:
    explicit OrvaltChatMessageHandler(OrvaltChat* chat) : m_pChat(chat) {}
    void handleMessage(const gloox::Message& msg, gloox::MessageSession* session) override;

private:
    OrvaltChat* m_pChat; // not owned
};

class OrvaltChatSessionHandler : public gloox::MessageSessionHandler
{
public:
    static constexpr const char* kPeerResource = "spark"; // the resource our own sessions address
    static constexpr const char* kSubject = "Orvalt";

    explicit OrvaltChatSessionHandler(OrvaltChat* chat);
    // Disposes of every session through the chat's client (still alive).
    ~OrvaltChatSessionHandler() override;
    OrvaltChatSessionHandler(const OrvaltChatSessionHandler&) = delete;
    OrvaltChatSessionHandler& operator=(const OrvaltChatSessionHandler&) = delete;

    // Sends text to the peer key ("user@domain", compared in lower case) over
    // its session, made on first use: displayed and composing events, the
    // composing state, then the body with the subject kSubject.
    void Send(const std::string& key, const char* text);
    // A session a peer opened: a new peer is stored and reported
    // (OnChatSessionCreated); a known peer's old session is disposed of and
    // replaced, without a report.
    void handleMessageSession(gloox::MessageSession* session) override;

    int GetSessionCount() const { return static_cast<int>(m_sessions.size()); }
    // The session of the peer key, or null.
    gloox::MessageSession* FindSession(const std::string& key) const;
    // The lower-case bare address that keys a peer's session.
    static std::string PeerKey(const gloox::JID& peer);

private:
    struct Entry
    {
        gloox::MessageSession* session = nullptr;         // owned by the client; disposed of through it
        gloox::MessageEventFilter* eventFilter = nullptr; // owned by the session
        gloox::ChatStateFilter* stateFilter = nullptr;    // owned by the session
        std::unique_ptr<OrvaltChatEventHandler> eventHandler;
        std::unique_ptr<OrvaltChatStateHandler> stateHandler;
        std::unique_ptr<OrvaltChatMessageHandler> messageHandler;
    };
    // Fits session with its filters and handlers.
    Entry MakeEntry(gloox::MessageSession* session);
    void Dispose(Entry& entry);

    OrvaltChat* m_pChat;                     // not owned
    std::map<std::string, Entry> m_sessions; // by peer key
};
