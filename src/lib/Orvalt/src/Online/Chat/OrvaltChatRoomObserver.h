// What the owner of the chat client hears about chat rooms. Rooms are named
// by their bare address unless said otherwise. Same thread and rules as
// OrvaltChatObserver.
#pragma once

// A participant's presence as rooms report it (OnRoomPresence, OrvaltChatRoom).
enum class OrvaltRoomState : int
{
    Available = 1,
    Chat = 2,
    Away = 3, // away or extended away
    DoNotDisturb = 4,
    Left = 5,
};

class OrvaltChatRoomObserver
{
public:
    virtual ~OrvaltChatRoomObserver() = default;

    // An invitation arrived: room and invitor are full addresses; missing
    // parts are empty texts; invitorName is the inviting player's display name.
    virtual void OnRoomInvitation(const char* room, const char* invitor, const char* reason,
                                  const char* password, const char* invitorName) = 0;
    // A room message arrived, history included.
    virtual void OnRoomMessage(const char* room, const char* nick, const char* text) = 0;
    // Once per room of a listing (ListChatRoom, ListPubChatRoom).
    virtual void OnRoomFound(const char* address, const char* name) = 0;
    // A participant's presence changed; state is an OrvaltRoomState value
    // (other presences are not reported).
    virtual void OnRoomPresence(const char* room, const char* nick, int state) = 0;
    // An invitee declined; invitee is its full address.
    virtual void OnRoomInviteDeclined(const char* room, const char* invitee, const char* reason) = 0;
    // The server answered a room configuration request.
    virtual void OnRoomConfigResult(const char* room, bool success) = 0;
};
