// One chat room of the chat client: the gloox room, its short name and
// address, and the participants the owner tracks from OnRoomPresence. Made by
// OrvaltChat::CreateChatRoom / AcceptRoomInvitation, owned by the caller (or
// an OrvaltChatRoomList). The chat's Logout ends the gloox room (leaving
// through the live client); afterwards, and after the chat is gone, the
// room's network operations do nothing.
#pragma once

#include <list>
#include <string>

class OrvaltChat;
class OrvaltMUCRoom;

// A participant of a room as its owner tracks it.
struct OrvaltChatParticipant
{
    std::string m_nick;
    int m_nState; // an OrvaltRoomState value
};

class OrvaltChatRoom
{
public:
    // Copies address and name; makes the gloox room "<address>/<nick>" (nick
    // is our participant name there) with the chat's room handler. Without a
    // logged-in chat there is no gloox room.
    OrvaltChatRoom(OrvaltChat* chat, const char* address, const char* name, const char* nick);
    // Destroys the gloox room (leaving it when joined) and the participants.
    ~OrvaltChatRoom();
    OrvaltChatRoom(const OrvaltChatRoom&) = delete;
    OrvaltChatRoom& operator=(const OrvaltChatRoom&) = delete;

    void Join();
    // While the chat is active: leaves with an empty status. Otherwise the
    // gloox room is destroyed without traffic (the client is disconnected).
    void Leave();
    // Sends text to the room. 1; 0 without a gloox room.
    int SendChatMessage(const char* text);
    // Invites "<user>@<chat domain>" with reason and our display name, no continuation.
    void Invite(const char* user, const char* reason, const char* invitorName);
    // Declines invitor's invitation to the bare address room, text as the reason.
    void Decline(const char* room, const char* invitor, const char* text);
    // Asks for the room information; GetInfoFinish once it arrived.
    void GetRoomInfo();
    // True once the room information set the room flags.
    bool GetInfoFinish() const;
    // From the last room information: null (or 0) while none held the field.
    const char* GetTopic() const;
    const char* GetDescribe() const;
    int GetOccupants() const;
    void SetName(const char* name);
    const char* GetName() const { return m_name.c_str(); }
    const char* GetAddress() const { return m_address.c_str(); }

    // From the owner's OnRoomPresence: Available adds the nick (or sets its
    // state), Chat / Away / DoNotDisturb set a listed nick's state, Left
    // removes it; anything else does nothing.
    void OnParticipantPresence(const char* nick, int state);
    int GetParticipantCount() const { return static_cast<int>(m_participants.size()); }
    // The i-th participant in arrival order, null past the end.
    const OrvaltChatParticipant* GetParticipant(int i) const;
    const OrvaltChatParticipant* FindParticipant(const char* nick) const;
    // 1 when one was removed, else 0.
    int RemoveParticipant(const char* nick);

    // The gloox room, null before Login, after Leave while inactive or after Logout.
    OrvaltMUCRoom* GetMUCRoom() const { return m_pRoom; }

private:
    friend class OrvaltChat;
    // The chat's Logout: the gloox room ends now, through the live client.
    void EndRoom();
    // The chat's end: no chat to reach any more.
    void ForgetChat() { m_pChat = nullptr; }
    std::list<OrvaltChatParticipant>::iterator Find(const char* nick);

    OrvaltChat* m_pChat;              // not owned; null once the chat is gone
    OrvaltMUCRoom* m_pRoom = nullptr; // owned
    std::string m_name;
    std::string m_address;
    std::list<OrvaltChatParticipant> m_participants; // in arrival order
};
