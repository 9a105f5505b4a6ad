// What the owner of the chat client (OrvaltChat) hears about the account,
// its buddies and one-to-one messages. Called on the thread that runs
// OrvaltChat::Update, from inside it; an observer must not Logout or delete
// the chat from inside a call (the client is still working on that stanza).
#pragma once

class OrvaltChatObserver
{
public:
    virtual ~OrvaltChatObserver() = default;

    // The stream is connected and authenticated.
    virtual void OnChatConnected() = 0;
    // The stream ended: reason is gloox's ConnectionError; detail is the
    // stream error for ConnStreamError, the authentication error for
    // ConnAuthenticationFailed, else -1.
    virtual void OnChatDisconnected(int reason, int detail) = 0;
    // Once per buddy when the roster arrives: name is the buddy's name or, when
    // that is empty, its address; group is always "123"; subscription is
    // gloox's SubscriptionType.
    virtual void OnRosterItem(const char* address, const char* name, const char* group, int subscription) = 0;
    // A buddy's presence changed: once per group the buddy is in (never for a
    // buddy without groups); presence is gloox's Presence::PresenceType.
    virtual void OnRosterPresence(const char* address, const char* name, const char* group, int presence) = 0;
    // A peer opened a new one-to-one session; peer is its lower-case bare address.
    virtual void OnSessionCreated(char* peer) = 0;
    // A one-to-one message arrived; from is the sender's bare address.
    virtual void OnMessageArrived(char* from, char* text) = 0;
    // A buddy accepted our subscription.
    virtual void OnBuddySubscribed(const char* address) = 0;
    // A buddy left the roster.
    virtual void OnBuddyRemoved(const char* address) = 0;
    // Someone asks to subscribe to us and none of our own buddy requests is
    // pending for that address: answer with AcceptBuddyRequest or
    // RejectBuddyRequest.
    virtual void OnBuddyRequest(const char* address, const char* message) = 0;
};
