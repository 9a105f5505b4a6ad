/*
 * Keeps one gloox session per peer and fits each with the filters and handlers that report to the
 * chat. A session starts either in Send, when we write first, or in handleMessageSession, when the
 * peer does; both build it through MakeEntry and store it under the same kind of key. Incoming
 * texts then go from the session to OrvaltChatMessageHandler and on to the chat, while events and
 * chat states are only logged. Dispose must run before an entry is dropped or overwritten, because
 * the session still points at the handlers the entry owns.
 */
#include "lib/Orvalt/src/Online/Chat/OrvaltChatSessionHandler.h"

#include "lib/Orvalt/src/Online/Chat/OrvaltChat.h"
#include "lib/Orvalt/src/Online/Chat/internal/ChatText.h"
#include "lib/Orvalt/src/Online/Common/QV_API.h"

#include <gloox/chatstatefilter.h>
#include <gloox/client.h>
#include <gloox/message.h>
#include <gloox/messageeventfilter.h>
#include <gloox/messagesession.h>


using orvalt_chat::Lowered;

void OrvaltChatEventHandler::handleMessageEvent(const gloox::JID& from, gloox::MessageEventType event)
{
    QV_DEBUG_OUT("[OrvaltChatEventHandler] message event %d from %s\n", static_cast<int>(event),
                 from.full().c_str());
}

void OrvaltChatStateHandler::handleChatState(const gloox::JID& from, gloox::ChatStateType state)
{
    QV_DEBUG_OUT("[OrvaltChatStateHandler] chat state %d from %s\n", static_cast<int>(state),
                 from.full().c_str());
}

void OrvaltChatMessageHandler::handleMessage(const gloox::Message& msg, gloox::MessageSession*)
{
    const std::string body = msg.body();
    QV_DEBUG_OUT("[OrvaltChatMessageHandler] type %d, subject %d bytes, body %d bytes\n",
                 static_cast<int>(msg.subtype()), static_cast<int>(msg.subject().size()),
                 static_cast<int>(body.size()));
    // Messages that carry only an event or a chat state have no body and end here.
    if (body.empty())
        return;
    // The chat takes writable char pointers, so it gets local copies. They vanish on return, and
    // the sender is reduced to the bare address.
    std::string from = msg.from().bare();
    std::string text = body;
    m_pChat->OnChatMessageArrived(&from[0], &text[0]);
}

OrvaltChatSessionHandler::OrvaltChatSessionHandler(OrvaltChat* chat) : m_pChat(chat) {}

OrvaltChatSessionHandler::~OrvaltChatSessionHandler()
{
    // Runs before the members are destroyed, so the handlers are still alive while the client
    // frees the sessions that use them.
    for (auto& entry : m_sessions)
        Dispose(entry.second);
}

std::string OrvaltChatSessionHandler::PeerKey(const gloox::JID& peer)
{
    // Dropping the resource lets all of a peer's devices share one entry: "Bob@Host/Phone" gives
    // "bob@host".
    return Lowered(peer.bare());
}

gloox::MessageSession* OrvaltChatSessionHandler::FindSession(const std::string& key) const
{
    // Only the case is evened out here. A key with a resource would not match an entry stored
    // under a bare address.
    auto found = m_sessions.find(Lowered(key));
    return found == m_sessions.end() ? nullptr : found->second.session;
}

OrvaltChatSessionHandler::Entry OrvaltChatSessionHandler::MakeEntry(gloox::MessageSession* session)
{
    Entry entry;
    entry.session = session;
    // The handlers live on the heap because gloox keeps raw pointers to them. Moving the entry
    // into the map then leaves their addresses unchanged.
    entry.messageHandler = std::make_unique<OrvaltChatMessageHandler>(m_pChat);
    entry.eventHandler = std::make_unique<OrvaltChatEventHandler>(m_pChat);
    entry.stateHandler = std::make_unique<OrvaltChatStateHandler>(m_pChat);
    session->registerMessageHandler(entry.messageHandler.get());
    // The event filter asks for the offline, delivered, displayed and composing
    // events on every message it decorates.
    entry.eventFilter = new gloox::MessageEventFilter(session);
    entry.eventFilter->registerMessageEventHandler(entry.eventHandler.get());
    entry.stateFilter = new gloox::ChatStateFilter(session);
    entry.stateFilter->registerChatStateHandler(entry.stateHandler.get());
    return entry;
}

void OrvaltChatSessionHandler::Dispose(Entry& entry)
{
    // The session owns its filters: disposing of it frees them too.
    if (entry.session && m_pChat->GetClient())
        m_pChat->GetClient()->disposeMessageSession(entry.session);
    // Cleared so that a second Dispose of the same entry does nothing. The handlers stay until the
    // entry itself goes.
    entry.session = nullptr;
    entry.eventFilter = nullptr;
    entry.stateFilter = nullptr;
}

void OrvaltChatSessionHandler::Send(const std::string& key, const char* text)
{
    gloox::Client* client = m_pChat->GetClient();
    if (!client)
        return;
    const std::string lowered = Lowered(key);
    auto found = m_sessions.find(lowered);
    if (found == m_sessions.end())
    {
        gloox::JID peer(lowered);
        // The resource goes into the address only, not the key, so a session the peer opens later
        // finds this same entry.
        peer.setResource(kPeerResource);
        auto* session = new gloox::MessageSession(client, peer, true, gloox::Message::Chat);
        found = m_sessions.emplace(lowered, MakeEntry(session)).first;
    }
    Entry& entry = found->second;
    // Both events and the composing state go out before the text, as if the peer's last message
    // had been read and a reply typed.
    entry.eventFilter->raiseMessageEvent(gloox::MessageEventDisplayed);
    entry.eventFilter->raiseMessageEvent(gloox::MessageEventComposing);
    entry.stateFilter->setChatState(gloox::ChatStateComposing);
    entry.session->send(text ? text : "", kSubject);
}

void OrvaltChatSessionHandler::handleMessageSession(gloox::MessageSession* session)
{
    std::string key = PeerKey(session->target());
    QV_DEBUG_OUT("[OrvaltChatSessionHandler] handleMessageSession %s\n", key.c_str());
    auto found = m_sessions.find(key);
    if (found == m_sessions.end())
    {
        m_sessions.emplace(key, MakeEntry(session));
        // Reported only after storing, so the chat can already find or use the session from within
        // this call. key is a local copy, and writing to it cannot disturb the map.
        m_pChat->OnChatSessionCreated(&key[0]);
        return;
    }
    // The old session must go first, since the assignment below destroys the handlers it is
    // registered with.
    Dispose(found->second);
    found->second = MakeEntry(session);
}
