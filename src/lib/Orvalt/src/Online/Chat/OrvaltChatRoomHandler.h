// The chat client's receiver of gloox's room callbacks (one per OrvaltChat,
// owned by it from Login to Logout), and of invitations: it is registered as a
// plain message handler and reads the invite, the password and the
// <invitorName> element itself (gloox's own invitation dispatch has no place
// for that name). Every callback forwards to the chat, which builds the texts
// its room observer hears.
#pragma once

#include <gloox/messagehandler.h>
#include <gloox/mucinvitationhandler.h>
#include <gloox/mucroomconfighandler.h>
#include <gloox/mucroomhandler.h>

class OrvaltChat;

class OrvaltChatRoomHandler : public gloox::MUCInvitationHandler,
                              public gloox::MUCRoomHandler,
                              public gloox::MUCRoomConfigHandler,
                              public gloox::MessageHandler
{
public:
    explicit OrvaltChatRoomHandler(OrvaltChat* chat);

    // An invitation: room and from are the full room and invitor addresses;
    // the last text is the invitor's display name (empty when the invitation
    // had none). The body and the continuation flag go no further; the
    // password is never logged.
    void handleMUCInvitation(const gloox::JID& room, const gloox::JID& from, const std::string& reason,
                             const std::string& body, const std::string& password, bool cont,
                             const std::string& invitorName) override;
    // Messages no session took: an invitation goes to handleMUCInvitation.
    void handleMessage(const gloox::Message& msg, gloox::MessageSession* session) override;

    void handleMUCParticipantPresence(gloox::MUCRoom* room, const gloox::MUCRoomParticipant participant,
                                      const gloox::Presence& presence) override;
    void handleMUCMessage(gloox::MUCRoom* room, const gloox::Message& msg, bool priv) override;
    // A room that did not exist is created with the server's default configuration: true.
    bool handleMUCRoomCreation(gloox::MUCRoom* room) override;
    void handleMUCSubject(gloox::MUCRoom* room, const std::string& nick, const std::string& subject) override;
    void handleMUCInviteDecline(gloox::MUCRoom* room, const gloox::JID& invitee,
                                const std::string& reason) override;
    void handleMUCError(gloox::MUCRoom* room, gloox::StanzaError error) override;
    // Keeps the flags and the information form's fields in the room (OrvaltMUCRoom).
    void handleMUCInfo(gloox::MUCRoom* room, int features, const std::string& name,
                       const gloox::DataForm* infoForm) override;
    void handleMUCItems(gloox::MUCRoom* room, const gloox::Disco::ItemList& items) override;

    void handleMUCConfigList(gloox::MUCRoom* room, const gloox::MUCListItemList& items,
                             gloox::MUCOperation operation) override;
    void handleMUCConfigForm(gloox::MUCRoom* room, const gloox::DataForm& form) override;
    void handleMUCConfigResult(gloox::MUCRoom* room, bool success, gloox::MUCOperation operation) override;
    void handleMUCRequest(gloox::MUCRoom* room, const gloox::DataForm& form) override;

    // The OrvaltRoomState of a gloox presence, 0 for one rooms do not report.
    static int RoomState(gloox::Presence::PresenceType presence);

private:
    OrvaltChat* m_pChat; // not owned
};
