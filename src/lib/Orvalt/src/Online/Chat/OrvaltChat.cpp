#include "lib/Orvalt/src/Online/Chat/OrvaltChat.h"

#include "lib/Orvalt/src/Online/Chat/OrvaltChatDiscoverHandler.h"
#include "lib/Orvalt/src/Online/Chat/OrvaltChatObserver.h"
#include "lib/Orvalt/src/Online/Chat/OrvaltChatRoom.h"
#include "lib/Orvalt/src/Online/Chat/OrvaltChatRoomHandler.h"
#include "lib/Orvalt/src/Online/Chat/OrvaltChatRoomObserver.h"
#include "lib/Orvalt/src/Online/Chat/OrvaltChatSessionHandler.h"
#include "lib/Orvalt/src/Online/Chat/OrvaltInvitorName.h"
#include "lib/Orvalt/src/Online/Chat/internal/ChatText.h"
#include "lib/Orvalt/src/Online/Common/OrvaltKeyValueFile.h"
#include "lib/Orvalt/src/Online/Common/OrvaltSereverConfig.h"
#include "lib/Orvalt/src/Online/Common/QV_API.h"
#include "platform/EnvironmentSetting.h"

#include <gloox/client.h>
#include <gloox/disco.h>
#include <gloox/message.h>
#include <gloox/mucroom.h>
#include <gloox/rostermanager.h>
#include <gloox/tlsdefault.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using orvalt_chat::Lowered;
using orvalt_chat::TextOf;

namespace
{
// The address with its user and domain lowered; a resource (a room nick, say)
// is case-sensitive and stays as it is.
std::string LoweredAddress(const std::string& address)
{
    const size_t slash = address.find('/');
    if (slash == std::string::npos)
        return Lowered(address);
    return Lowered(address.substr(0, slash)) + address.substr(slash);
}

// The lower-case bare form of an address, for comparing buddy requests.
std::string BareKey(const std::string& address)
{
    return Lowered(gloox::JID(address).bare());
}

// "name" or "name:port" into host and port (kDefaultPort when none or not a
// port number).
void SplitServer(const std::string& server, std::string* host, int* port)
{
    *host = server;
    *port = OrvaltChat::kDefaultPort;
    const size_t colon = server.rfind(':');
    if (colon == std::string::npos)
        return;
    const std::string digits = server.substr(colon + 1);
    *host = server.substr(0, colon);
    char* end = nullptr;
    const long value = std::strtol(digits.c_str(), &end, 10);
    if (digits.empty() || *end != '\0' || value < 1 || value > 65535)
    {
        QV_DEBUG_OUT("[OrvaltChat] the chat server's port is not a port number: %d used\n",
                     OrvaltChat::kDefaultPort);
        return;
    }
    *port = static_cast<int>(value);
}
} // namespace

_OrvaltBuddyRequest::_OrvaltBuddyRequest(const char* address, const char* name, const char* group)
    : m_address(TextOf(address)), m_name(TextOf(name)), m_group(TextOf(group))
{
}

OrvaltChat::OrvaltChat()
{
    LoadConfig();
    CreateRequester();
}

OrvaltChat::~OrvaltChat()
{
    Logout();
    for (OrvaltChatRoom* room : m_rooms)
        room->ForgetChat();
    m_rooms.clear();
}

int OrvaltChat::LoadConfig()
{
    OrvaltKeyValues lines;
    if (!OrvaltKeyValueFile::ReadOnlineFile(OrvaltSereverConfig::kShippedFileName, &lines))
    {
        QV_DEBUG_OUT("[OrvaltChat] load config - %s not found \n", OrvaltSereverConfig::kShippedFileName);
        return 0;
    }
    if (const std::string* domain = OrvaltKeyValueFile::Find(lines, "PubRoomDomain"))
        m_pubRoomDomain = *domain;
    OrvaltWebComponent::LoadConfig();
    SetServer(OrvaltSereverConfig::GetChatServer());
    SetDomain(OrvaltSereverConfig::GetChatDomain());
    SetConferenceDomain(OrvaltSereverConfig::GetChatRoomDomain());
    return 1;
}

void OrvaltChat::SetServer(const char* server)
{
    m_server = TextOf(server);
}

void OrvaltChat::SetDomain(const char* domain)
{
    m_chatDomain = TextOf(domain);
}

void OrvaltChat::SetConferenceDomain(const char* domain)
{
    m_conferenceDomain = TextOf(domain);
}

void OrvaltChat::SetPubRoomDomain(const char* domain)
{
    m_pubRoomDomain = TextOf(domain);
}

bool OrvaltChat::Ready(const char* what) const
{
    if (m_pClient)
        return true;
    QV_DEBUG_OUT("[OrvaltChat] %s before Login: nothing done\n", what);
    return false;
}

int OrvaltChat::Login(const char* user, const char* password)
{
    if (!m_pChatObserver || !m_pRoomObserver)
    {
        QV_DEBUG_OUT("[OrvaltChat] Login refused: no observers\n");
        return 0;
    }
    if (m_pClient)
    {
        QV_DEBUG_OUT("[OrvaltChat] Login refused: logged in already\n");
        return 0;
    }
    if (!user || !user[0] || !password)
    {
        QV_DEBUG_OUT("[OrvaltChat] Login refused: no user or password\n");
        return 0;
    }
    char address[kJidSize];
    const int length = std::snprintf(address, sizeof(address), "%s@%s/%s", Lowered(user).c_str(),
                                     m_chatDomain.c_str(), kResource);
    if (length < 0 || length >= kJidSize)
    {
        QV_DEBUG_OUT("[OrvaltChat] Login refused: the address would be %d bytes, at most %d fit\n", length,
                     kJidSize - 1);
        return 0;
    }
    QV_DEBUG_OUT("Login Jid is: %s\n", address);
    gloox::JID jid(address);
    if (jid.username().empty() || jid.server().empty())
    {
        QV_DEBUG_OUT("[OrvaltChat] Login refused: not a valid address\n");
        return 0;
    }

    m_bActive = true;
    m_nLastActivity = QV_API_GET_TIME();
    m_nLastReceive = gloox::ConnNoError;

    m_pClient = new gloox::Client(jid, password);
    m_pClient->setPresence(gloox::Presence::Available, kPresencePriority, "");
    std::string host;
    int port = kDefaultPort;
    SplitServer(m_server.empty() ? m_chatDomain : m_server, &host, &port);
    m_pClient->setServer(host);
    m_pClient->setPort(port);
    m_pClient->setTls(gloox::TLSRequired);
    std::string caFile = platform::EnvironmentSetting(kCaFileSetting);
    if (caFile.empty())
        caFile = kSystemCaFile;
    QV_DEBUG_OUT("[OrvaltChat] certificate authorities from %s\n", caFile.c_str());
    // gloox's own TLS set-up ignores the client's CA list: the encryption is
    // made here, for the host the certificate must name, with the list added.
    auto* tls = new gloox::TLSDefault(m_pClient, host);
    if (!tls->init())
    {
        QV_DEBUG_OUT("[OrvaltChat] Login refused: no TLS\n");
        delete tls;
        Logout();
        return 0;
    }
    tls->setCACerts(gloox::StringList{caFile});
    m_pClient->setCACerts(gloox::StringList{caFile});
    m_pClient->setEncryptionImpl(tls);

    m_pSessionHandler = new OrvaltChatSessionHandler(this);
    m_pRoomHandler = new OrvaltChatRoomHandler(this);
    m_pDiscoverHandler = new OrvaltChatDiscoverHandler(this);

    m_pClient->registerConnectionListener(this);
    m_pClient->registerMessageSessionHandler(m_pSessionHandler,
                                             gloox::Message::Chat | gloox::Message::Groupchat);
    m_pClient->rosterManager()->registerRosterListener(this, false);
    m_pClient->registerStanzaExtension(new gloox::MUCRoom::MUCUser());
    m_pClient->registerStanzaExtension(new OrvaltInvitorName());
    m_pClient->registerMessageHandler(m_pRoomHandler);
    m_pClient->disco()->setVersion("Chat", gloox::GLOOX_VERSION, "Win32");
    m_pClient->disco()->setIdentity("client", "ostrel");
    m_pClient->disco()->registerDiscoHandler(m_pDiscoverHandler);
    m_bDisconnectReported = false;
    if (m_pClient->connect(false))
        return 1;
    // No stream could be opened (refused, unreachable, or the name unknown):
    // the owner hears it as for every other failure.
    QV_DEBUG_OUT("[OrvaltChat] no connection to %s\n", host.c_str());
    m_nLastReceive = gloox::ConnConnectionRefused;
    if (!m_bDisconnectReported)
        onDisconnect(gloox::ConnConnectionRefused);
    m_bActive = false;
    return 0;
}

void OrvaltChat::Logout()
{
    // Rooms leave through the client, so they end first.
    for (OrvaltChatRoom* room : m_rooms)
        room->EndRoom();
    if (m_pClient)
    {
        m_pClient->removeConnectionListener(this);
        m_pClient->rosterManager()->removeRosterListener();
        m_pClient->removeMessageHandler(m_pRoomHandler);
        m_pClient->registerMessageSessionHandler(nullptr, gloox::Message::Chat | gloox::Message::Groupchat);
        m_pClient->disco()->removeDiscoHandler(m_pDiscoverHandler);
    }
    delete m_pSessionHandler;
    m_pSessionHandler = nullptr;
    delete m_pRoomHandler;
    m_pRoomHandler = nullptr;
    delete m_pDiscoverHandler;
    m_pDiscoverHandler = nullptr;
    delete m_pClient;
    m_pClient = nullptr;
    m_bActive = false;
}

void OrvaltChat::LogoutInMMO()
{
    if (m_pClient)
        m_pClient->disconnect();
    Logout();
}

void OrvaltChat::Update()
{
    if (m_bActive && m_pClient)
    {
        m_nLastReceive = m_pClient->recv(kReceiveWaitUs);
        if (m_bActive && QV_API_GET_TIME() - m_nLastActivity > kKeepAliveMs)
            SendKeepAliveMessage();
    }
    OrvaltWebComponent::Update();
}

bool OrvaltChat::IsError() const
{
    return m_nLastReceive != gloox::ConnNoError;
}

void OrvaltChat::SendKeepAliveMessage()
{
    if (!Ready("SendKeepAliveMessage"))
        return;
    QV_DEBUG_OUT("[OrvaltChat] keep-alive\n");
    m_pClient->whitespacePing();
    m_nLastActivity = QV_API_GET_TIME();
}

int OrvaltChat::SendChatMessage(const char* user, const char* text)
{
    if (!Ready("SendChatMessage") || !user || !user[0])
        return 0;
    m_bActive = true;
    const std::string key = TextOf(user) + "@" + m_chatDomain;
    QV_DEBUG_OUT("[OrvaltChat] Send [%d bytes] to [%s]\n", static_cast<int>(TextOf(text).size()),
                 key.c_str());
    m_pSessionHandler->Send(key, text);
    m_nLastActivity = QV_API_GET_TIME();
    return 1;
}

std::list<_OrvaltBuddyRequest>::iterator OrvaltChat::FindBuddyRequest(const char* address)
{
    const std::string key = BareKey(TextOf(address));
    return std::find_if(m_buddyRequests.begin(), m_buddyRequests.end(),
                        [&key](const _OrvaltBuddyRequest& request)
                        { return BareKey(request.m_address) == key; });
}

int OrvaltChat::AddBuddy(const char* address, const char* name, const char* group, const char* message)
{
    if (!Ready("AddBuddy") || !address || !address[0])
        return 0;
    auto found = FindBuddyRequest(address);
    if (found != m_buddyRequests.end())
    {
        found->m_name = TextOf(name);
        found->m_group = TextOf(group);
    }
    else
    {
        m_buddyRequests.emplace_back(address, name, group);
    }
    m_pClient->rosterManager()->subscribe(gloox::JID(address), TextOf(name), gloox::StringList{TextOf(group)},
                                          TextOf(message));
    return 1;
}

int OrvaltChat::RemoveBuddy(const char* address)
{
    if (!Ready("RemoveBuddy") || !address || !address[0])
        return 0;
    m_pClient->rosterManager()->remove(gloox::JID(address));
    return 1;
}

int OrvaltChat::AcceptBuddyRequest(const char* address, const char* name, const char* group)
{
    if (!Ready("AcceptBuddyRequest") || !address || !address[0])
        return 0;
    const gloox::JID jid(address);
    m_pClient->rosterManager()->ackSubscriptionRequest(jid, true);
    m_pClient->rosterManager()->subscribe(jid, TextOf(name), gloox::StringList{TextOf(group)}, "");
    return 1;
}

int OrvaltChat::RejectBuddyRequest(const char* address)
{
    if (!Ready("RejectBuddyRequest") || !address || !address[0])
        return 0;
    m_pClient->rosterManager()->ackSubscriptionRequest(gloox::JID(address), false);
    return 1;
}

int OrvaltChat::AddGroup(const char* user, const char* group)
{
    if (!Ready("AddGroup") || !user || !user[0])
        return 0;
    std::string address = TextOf(user);
    if (address.find('@') == std::string::npos)
        address += "@" + m_chatDomain;
    const gloox::JID jid(address);
    gloox::RosterItem* item = m_pClient->rosterManager()->getRosterItem(jid);
    if (!item)
    {
        QV_DEBUG_OUT("[OrvaltChat] AddGroup: %s is not in the roster\n", jid.bare().c_str());
        return 0;
    }
    gloox::StringList groups = item->groups();
    if (std::find(groups.begin(), groups.end(), TextOf(group)) == groups.end())
        groups.push_back(TextOf(group));
    m_pClient->rosterManager()->add(jid, item->name(), groups);
    return 1;
}

int OrvaltChat::ListRooms(const std::string& domain)
{
    if (!Ready("ListChatRoom"))
        return 0;
    m_pClient->disco()->getDiscoItems(gloox::JID(domain), "", m_pDiscoverHandler, 0);
    return 1;
}

int OrvaltChat::ListChatRoom()
{
    return ListRooms(m_conferenceDomain);
}

int OrvaltChat::ListPubChatRoom()
{
    return ListRooms(m_pubRoomDomain);
}

OrvaltChatRoom* OrvaltChat::CreateChatRoom(const char* name, const char* nick)
{
    if (!Ready("CreateChatRoom") || !name || !name[0])
        return nullptr;
    const std::string lowered = Lowered(name);
    const std::string address = lowered + "@" + m_conferenceDomain;
    auto* room = new OrvaltChatRoom(this, address.c_str(), lowered.c_str(), nick);
    room->Join();
    return room;
}

OrvaltChatRoom* OrvaltChat::AcceptRoomInvitation(const char* room, const char* nick)
{
    if (!Ready("AcceptRoomInvitation") || !room || !room[0])
        return nullptr;
    const std::string address = Lowered(room);
    const std::string name = address.substr(0, address.find('@'));
    auto* joined = new OrvaltChatRoom(this, address.c_str(), name.c_str(), nick);
    joined->Join();
    return joined;
}

int OrvaltChat::RejectRoomInvitation(const char* room, const char* invitor, const char* text)
{
    if (!Ready("RejectRoomInvitation") || !room || !room[0])
        return 0;
    const std::string address = Lowered(room);
    const std::string from = LoweredAddress(TextOf(invitor));
    OrvaltChatRoom declining(this, address.c_str(), address.substr(0, address.find('@')).c_str(), "decline");
    declining.Decline(address.c_str(), from.c_str(), text);
    return 1;
}

void OrvaltChat::OnChatSessionCreated(char* peer)
{
    if (m_pChatObserver)
        m_pChatObserver->OnSessionCreated(peer);
}

void OrvaltChat::OnChatMessageArrived(char* from, char* text)
{
    QV_DEBUG_OUT("[OrvaltChat] received [%d bytes] from [%s]\n", static_cast<int>(TextOf(text).size()),
                 from ? from : "");
    if (m_pChatObserver)
        m_pChatObserver->OnMessageArrived(from, text);
}

void OrvaltChat::OnChatMUCInvitation(const char* room, const char* invitor, const char* reason,
                                     const char* password, const char* invitorName)
{
    if (m_pRoomObserver)
        m_pRoomObserver->OnRoomInvitation(room, invitor, reason, password, invitorName);
}

void OrvaltChat::OnChatMUCMessage(const char* room, const char* nick, const char* text)
{
    if (m_pRoomObserver)
        m_pRoomObserver->OnRoomMessage(room, nick, text);
}

void OrvaltChat::OnChatMUCDiscover(const char* address, const char* name)
{
    if (m_pRoomObserver)
        m_pRoomObserver->OnRoomFound(address, name);
}

void OrvaltChat::OnChatMUCParticipantPresence(const char* room, const char* nick, int state)
{
    if (m_pRoomObserver)
        m_pRoomObserver->OnRoomPresence(room, nick, state);
}

void OrvaltChat::OnChatMUCInviteDecline(const char* room, const char* invitee, const char* reason)
{
    if (m_pRoomObserver)
        m_pRoomObserver->OnRoomInviteDeclined(room, invitee, reason);
}

void OrvaltChat::OnChatMUCConfigResult(const char* room, bool success)
{
    if (m_pRoomObserver)
        m_pRoomObserver->OnRoomConfigResult(room, success);
}

void OrvaltChat::onConnect()
{
    QV_DEBUG_OUT("[OrvaltChat] Connected!!!\n");
    if (m_pChatObserver)
        m_pChatObserver->OnChatConnected();
}

void OrvaltChat::onDisconnect(gloox::ConnectionError e)
{
    QV_DEBUG_OUT("[OrvaltChat] disconnected: %d\n", static_cast<int>(e));
    m_bActive = false;
    m_bDisconnectReported = true;
    int detail = -1;
    if (e == gloox::ConnStreamError && m_pClient)
        detail = m_pClient->streamError();
    else if (e == gloox::ConnAuthenticationFailed && m_pClient)
        detail = m_pClient->authError();
    if (m_pChatObserver)
        m_pChatObserver->OnChatDisconnected(e, detail);
}

bool OrvaltChat::onTLSConnect(const gloox::CertInfo& info)
{
    QV_DEBUG_OUT("[OrvaltChat] certificate status %d, chain %d, issuer [%s], peer [%s], protocol %s, mac %s, "
                 "cipher %s, compression %s\n",
                 info.status, info.chain ? 1 : 0, info.issuer.c_str(), info.server.c_str(),
                 info.protocol.c_str(), info.mac.c_str(), info.cipher.c_str(), info.compression.c_str());
    if (info.status != gloox::CertOk)
    {
        QV_DEBUG_OUT("[OrvaltChat] the server's certificate is not trusted: connection refused\n");
        return false;
    }
    return true;
}

void OrvaltChat::handleItemAdded(const gloox::JID& jid)
{
    QV_DEBUG_OUT("[OrvaltChat] item added %s\n", jid.bare().c_str());
}

void OrvaltChat::handleItemSubscribed(const gloox::JID& jid)
{
    QV_DEBUG_OUT("[OrvaltChat] item subscribed %s\n", jid.bare().c_str());
    if (m_pChatObserver)
        m_pChatObserver->OnBuddySubscribed(jid.bare().c_str());
}

void OrvaltChat::handleItemRemoved(const gloox::JID& jid)
{
    QV_DEBUG_OUT("[OrvaltChat] item removed %s\n", jid.bare().c_str());
    if (m_pChatObserver)
        m_pChatObserver->OnBuddyRemoved(jid.bare().c_str());
}

void OrvaltChat::handleItemUpdated(const gloox::JID& jid)
{
    QV_DEBUG_OUT("[OrvaltChat] item updated %s\n", jid.bare().c_str());
}

void OrvaltChat::handleItemUnsubscribed(const gloox::JID& jid)
{
    QV_DEBUG_OUT("[OrvaltChat] item unsubscribed %s\n", jid.bare().c_str());
}

void OrvaltChat::handleRoster(const gloox::Roster& roster)
{
    QV_DEBUG_OUT("[OrvaltChat] roster arriving\nitems:\n");
    for (const auto& entry : roster)
    {
        const gloox::RosterItem* item = entry.second;
        const std::string address = item->jidJID().bare();
        const std::string name = item->name().empty() ? address : item->name();
        std::string groups;
        for (const std::string& group : item->groups())
            groups += "[" + group + "]";
        QV_DEBUG_OUT("  %s name [%s] subscription %d groups %s resources %d\n", address.c_str(),
                     item->name().c_str(), static_cast<int>(item->subscription()), groups.c_str(),
                     static_cast<int>(item->resources().size()));
        if (m_pChatObserver)
            m_pChatObserver->OnRosterItem(address.c_str(), name.c_str(), kRosterGroup,
                                          static_cast<int>(item->subscription()));
    }
}

void OrvaltChat::handleRosterPresence(const gloox::RosterItem& item, const std::string& resource,
                                      gloox::Presence::PresenceType presence, const std::string&)
{
    const std::string address = item.jidJID().bare();
    const std::string name = item.name().empty() ? address : item.name();
    QV_DEBUG_OUT("[OrvaltChat] presence of %s/%s: %d\n", address.c_str(), resource.c_str(),
                 static_cast<int>(presence));
    if (!m_pChatObserver)
        return;
    for (const std::string& group : item.groups())
        m_pChatObserver->OnRosterPresence(address.c_str(), name.c_str(), group.c_str(),
                                          static_cast<int>(presence));
}

void OrvaltChat::handleSelfPresence(const gloox::RosterItem& item, const std::string& resource,
                                    gloox::Presence::PresenceType presence, const std::string&)
{
    QV_DEBUG_OUT("[OrvaltChat] own presence %s/%s: %d\n", item.jidJID().bare().c_str(), resource.c_str(),
                 static_cast<int>(presence));
}

bool OrvaltChat::handleSubscriptionRequest(const gloox::JID& jid, const std::string& msg)
{
    const std::string address = jid.bare();
    QV_DEBUG_OUT("[OrvaltChat] subscription request from %s\n", address.c_str());
    auto found = FindBuddyRequest(address.c_str());
    if (found != m_buddyRequests.end())
    {
        const _OrvaltBuddyRequest request = *found;
        m_buddyRequests.erase(found);
        AcceptBuddyRequest(address.c_str(), request.m_name.c_str(), request.m_group.c_str());
        return true;
    }
    if (m_pChatObserver)
        m_pChatObserver->OnBuddyRequest(address.c_str(), msg.c_str());
    return true;
}

bool OrvaltChat::handleUnsubscriptionRequest(const gloox::JID& jid, const std::string&)
{
    QV_DEBUG_OUT("[OrvaltChat] unsubscription request from %s\n", jid.bare().c_str());
    return true;
}

void OrvaltChat::handleNonrosterPresence(const gloox::Presence& presence)
{
    QV_DEBUG_OUT("[OrvaltChat] presence %d from %s, not in the roster\n",
                 static_cast<int>(presence.presence()), presence.from().full().c_str());
}

void OrvaltChat::handleRosterError(const gloox::IQ& iq)
{
    QV_DEBUG_OUT("[OrvaltChat] roster error, id %s\n", iq.id().c_str());
}
