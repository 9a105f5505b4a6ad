// The online client's instant messaging: an XMPP client (gloox) that logs the
// player's account in to the chat server, keeps the stream alive, exchanges
// one-to-one messages, manages the buddy list (roster subscriptions) and
// lists, creates and joins chat rooms (OrvaltChatRoom). Results go to the
// owner's two observers. The game makes none; the component is part of the
// library's interface.
//
// Addresses: the chat domain (ChatDomain of the server configuration) holds
// every user; ChatRoomDomain the game's rooms; "PubRoomDomain" of "oconf.bar"
// the public rooms. ChatServer is the host to connect to ("name" or
// "name:port", port 5222 when none is given; the name is also the one the
// server's certificate must carry); without it the chat domain is the host.
// No service lookup leaves the machine.
//
// The stream must be encrypted (STARTTLS required) with a certificate that
// the CA list of the setting TARMIQ_CHAT_CA_FILE (default: the system's
// bundle) trusts for that host; otherwise the login ends in
// OnChatDisconnected(ConnTlsFailed or ConnTlsNotAvailable) before the
// password is sent. Passwords and message texts are never logged.
//
// Frame thread only: every operation and callback runs inside the caller's
// Update (gloox does its network work in the receive step).
#pragma once

#include "lib/Orvalt/src/Online/Common/OrvaltWebComponent.h"

#include <gloox/connectionlistener.h>
#include <gloox/rosterlistener.h>

#include <cstdint>
#include <list>
#include <set>
#include <string>

namespace gloox
{
class Client;
}
class OrvaltChatObserver;
class OrvaltChatRoomObserver;
class OrvaltChatSessionHandler;
class OrvaltChatRoomHandler;
class OrvaltChatDiscoverHandler;
class OrvaltChatRoom;

// A buddy we asked for with AddBuddy: when that address asks to subscribe to
// us, it is accepted at once and filed under this name and group.
struct _OrvaltBuddyRequest
{
    _OrvaltBuddyRequest() = default;
    _OrvaltBuddyRequest(const char* address, const char* name, const char* group);

    std::string m_address; // compared as a lower-case bare address
    std::string m_name;
    std::string m_group;
};

class OrvaltChat : public OrvaltWebComponent, public gloox::ConnectionListener, public gloox::RosterListener
{
public:
    static constexpr const char* kCaFileSetting = "TARMIQ_CHAT_CA_FILE";
    static constexpr const char* kSystemCaFile = "/etc/ssl/certs/ca-certificates.crt";
    static constexpr const char* kResource = "OrvaltChat";
    static constexpr const char* kRosterGroup = "123"; // the group OnRosterItem reports
    static constexpr int kDefaultPort = 5222;
    static constexpr int kJidSize = 128;             // the login address and its terminator
    static constexpr int kReceiveWaitUs = 10;        // the longest wait of one receive step
    static constexpr uint32_t kKeepAliveMs = 180000; // idle longer than this: a whitespace keep-alive
    static constexpr int kPresencePriority = 5;

    // Reads the configuration (LoadConfig) and makes the component's requester.
    OrvaltChat();
    // Logs out (rooms first), and leaves the rooms that outlive it without a chat.
    ~OrvaltChat() override;

    // Reads "PubRoomDomain" of "oconf.bar", then the service settings and the
    // chat server and domains from the server configuration. 0 (logged,
    // nothing configured) when "oconf.bar" cannot be read, else 1.
    int LoadConfig() override;
    // A null or empty text leaves no server (the chat domain is the host).
    void SetServer(const char* server);
    void SetDomain(const char* domain);
    void SetConferenceDomain(const char* domain);
    void SetPubRoomDomain(const char* domain);
    // Not owned; both must be set before Login.
    void SetChatObserver(OrvaltChatObserver* observer) { m_pChatObserver = observer; }
    void SetRoomObserver(OrvaltChatRoomObserver* observer) { m_pRoomObserver = observer; }

    // Starts a non-blocking login as "<user lowered>@<chat domain>/OrvaltChat":
    // 1 when the connect started (the result arrives as OnChatConnected or
    // OnChatDisconnected from Update). 0 when no connection could be opened
    // (OnChatDisconnected(ConnConnectionRefused) has been called; Logout
    // before the next Login), or when refused without a client: no
    // observers, already logged in, no user or password, or an address over
    // 127 bytes or not a valid address (logged).
    int Login(const char* user, const char* password);
    // Ends the rooms (leaving through the client), destroys the handlers and
    // the client (closing the stream); inactive. Nothing when logged out.
    void Logout();
    // Disconnects first (OnChatDisconnected follows), then Logout.
    void LogoutInMMO();
    // While active: one receive step (at most kReceiveWaitUs), and a
    // keep-alive after more than kKeepAliveMs without activity. Then the web
    // component's update.
    void Update() override;
    // The last receive step ended with a connection error.
    bool IsError() const;
    // A single space on the stream; the time of last activity is now.
    void SendKeepAliveMessage();

    // Every operation below returns 0 (and does nothing) before Login.
    // Sends text to "<user>@<chat domain>" over that peer's session (made on
    // first use); active again; 1.
    int SendChatMessage(const char* user, const char* text);
    // Files a buddy request (replacing one for the address) and asks to
    // subscribe to address with name, the one group and message. 1.
    int AddBuddy(const char* address, const char* name, const char* group, const char* message);
    int RemoveBuddy(const char* address);
    // Accepts address's subscription request and subscribes back (name, the one group). 1.
    int AcceptBuddyRequest(const char* address, const char* name, const char* group);
    int RejectBuddyRequest(const char* address);
    // Adds group to the groups of user's roster item (user: an address, or a
    // user name of the chat domain). 0 when user is not in the roster.
    int AddGroup(const char* user, const char* group);

    // Rooms: a discovery of the conference (public room) domain's rooms,
    // answered with OnRoomFound. 1.
    int ListChatRoom();
    int ListPubChatRoom();
    // A new joined room "<name lowered>@<conference domain>" under nick; the
    // caller owns it (null before Login). It must not outlive the chat.
    OrvaltChatRoom* CreateChatRoom(const char* name, const char* nick);
    // Joins the room address (lowered) of an invitation under nick; caller owns it.
    OrvaltChatRoom* AcceptRoomInvitation(const char* room, const char* nick);
    // Declines invitor's invitation to room with text as the reason (both
    // addresses lowered, but for the invitor's resource: a room nick). 1.
    int RejectRoomInvitation(const char* room, const char* invitor, const char* text);

    // Forwarders the handlers call; each reaches the matching observer.
    void OnChatSessionCreated(char* peer);
    void OnChatMessageArrived(char* from, char* text);
    void OnChatMUCInvitation(const char* room, const char* invitor, const char* reason, const char* password,
                             const char* invitorName);
    void OnChatMUCMessage(const char* room, const char* nick, const char* text);
    void OnChatMUCDiscover(const char* address, const char* name);
    void OnChatMUCParticipantPresence(const char* room, const char* nick, int state);
    void OnChatMUCInviteDecline(const char* room, const char* invitee, const char* reason);
    void OnChatMUCConfigResult(const char* room, bool success);

    // gloox's connection listener.
    void onConnect() override;
    void onDisconnect(gloox::ConnectionError e) override;
    // Accepts the stream only when the certificate's status shows no problem.
    bool onTLSConnect(const gloox::CertInfo& info) override;
    // gloox's roster listener (requests answered by the program, not by gloox).
    void handleItemAdded(const gloox::JID& jid) override;
    void handleItemSubscribed(const gloox::JID& jid) override;
    void handleItemRemoved(const gloox::JID& jid) override;
    void handleItemUpdated(const gloox::JID& jid) override;
    void handleItemUnsubscribed(const gloox::JID& jid) override;
    void handleRoster(const gloox::Roster& roster) override;
    void handleRosterPresence(const gloox::RosterItem& item, const std::string& resource,
                              gloox::Presence::PresenceType presence, const std::string& msg) override;
    void handleSelfPresence(const gloox::RosterItem& item, const std::string& resource,
                            gloox::Presence::PresenceType presence, const std::string& msg) override;
    bool handleSubscriptionRequest(const gloox::JID& jid, const std::string& msg) override;
    bool handleUnsubscriptionRequest(const gloox::JID& jid, const std::string& msg) override;
    void handleNonrosterPresence(const gloox::Presence& presence) override;
    void handleRosterError(const gloox::IQ& iq) override;

    // For the handlers, rooms and tests.
    gloox::Client* GetClient() const { return m_pClient; }
    OrvaltChatRoomHandler* GetRoomHandler() const { return m_pRoomHandler; }
    OrvaltChatSessionHandler* GetSessionHandler() const { return m_pSessionHandler; }
    bool IsActive() const { return m_bActive; }
    uint32_t GetLastActivityTime() const { return m_nLastActivity; }
    const char* GetChatDomain() const { return m_chatDomain.c_str(); }
    const char* GetConferenceDomain() const { return m_conferenceDomain.c_str(); }
    const char* GetPubRoomDomain() const { return m_pubRoomDomain.c_str(); }
    const char* GetServer() const { return m_server.empty() ? nullptr : m_server.c_str(); }
    int GetBuddyRequestCount() const { return static_cast<int>(m_buddyRequests.size()); }

private:
    friend class OrvaltChatRoom;
    // Rooms made by this chat register themselves, so that Logout can end
    // their gloox rooms before the client goes, and the chat's end can detach them.
    void AttachRoom(OrvaltChatRoom* room) { m_rooms.insert(room); }
    void DetachRoom(OrvaltChatRoom* room) { m_rooms.erase(room); }
    // The buddy request for address (lower-case bare comparison), or end.
    std::list<_OrvaltBuddyRequest>::iterator FindBuddyRequest(const char* address);
    // A request for the items of domain to the discover handler. 0 before Login.
    int ListRooms(const std::string& domain);
    bool Ready(const char* what) const;

    OrvaltChatObserver* m_pChatObserver = nullptr;     // not owned
    OrvaltChatRoomObserver* m_pRoomObserver = nullptr; // not owned
    std::string m_chatDomain;
    std::string m_conferenceDomain;
    std::string m_pubRoomDomain;
    std::string m_server;                                  // "" when the chat domain is the host
    gloox::Client* m_pClient = nullptr;                    // owned, from Login to Logout
    int m_nLastReceive = 0;                                // gloox::ConnectionError of the last receive step
    OrvaltChatSessionHandler* m_pSessionHandler = nullptr; // owned, from Login to Logout
    OrvaltChatRoomHandler* m_pRoomHandler = nullptr;       // owned, from Login to Logout
    OrvaltChatDiscoverHandler* m_pDiscoverHandler = nullptr; // owned, from Login to Logout
    std::list<_OrvaltBuddyRequest> m_buddyRequests;          // in the order added
    bool m_bActive = false;
    bool m_bDisconnectReported = false; // the observer heard of the end of this login's stream
    uint32_t m_nLastActivity = 0;       // ms (QV_API_GET_TIME) of the login, the last message or keep-alive
    std::set<OrvaltChatRoom*> m_rooms;  // not owned: the live rooms made by this chat
};
