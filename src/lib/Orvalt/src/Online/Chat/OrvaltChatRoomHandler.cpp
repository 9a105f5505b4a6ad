/*
 * Turns gloox room events into calls on the OrvaltChat given at construction. Invitations come in
 * as ordinary messages: handleMessage unpacks them and calls handleMUCInvitation, which passes
 * them on. Presences go through RoomState first, and room messages without a body are dropped.
 * Room information goes to the OrvaltMUCRoom itself, while creation, subject, error, item,
 * configuration list, form and request events are only logged. The texts handed to the chat are
 * temporaries or gloox's own strings, so their pointers are good only during the call.
 */
#include "lib/Orvalt/src/Online/Chat/OrvaltChatRoomHandler.h"

#include "lib/Orvalt/src/Online/Chat/OrvaltChat.h"
#include "lib/Orvalt/src/Online/Chat/OrvaltChatRoomObserver.h"
#include "lib/Orvalt/src/Online/Chat/OrvaltInvitorName.h"
#include "lib/Orvalt/src/Online/Chat/OrvaltMUCRoom.h"
#include "lib/Orvalt/src/Online/Common/QV_API.h"

#include <gloox/client.h>
#include <gloox/message.h>

#include <string>

namespace
{
std::string RoomAddress(const gloox::MUCRoom* room)
{
    return room->name() + "@" + room->service();
}
} // namespace

// The client is read from the chat right here for the invitation base class, so the chat must have
// created its client before it makes this handler.
OrvaltChatRoomHandler::OrvaltChatRoomHandler(OrvaltChat* chat)
    : gloox::MUCInvitationHandler(chat->GetClient()), m_pChat(chat)
{
}

// Maps to our own numbers so that gloox's enum values never reach the chat. Away and XA share one
// state. No OrvaltRoomState value is 0, which leaves 0 free to mean "do not report".
int OrvaltChatRoomHandler::RoomState(gloox::Presence::PresenceType presence)
{
    switch (presence)
    {
    case gloox::Presence::Available:
        return static_cast<int>(OrvaltRoomState::Available);
    case gloox::Presence::Chat:
        return static_cast<int>(OrvaltRoomState::Chat);
    case gloox::Presence::Away:
    case gloox::Presence::XA:
        return static_cast<int>(OrvaltRoomState::Away);
    case gloox::Presence::DND:
        return static_cast<int>(OrvaltRoomState::DoNotDisturb);
    case gloox::Presence::Unavailable:
        return static_cast<int>(OrvaltRoomState::Left);
    default:
        return 0;
    }
}

void OrvaltChatRoomHandler::handleMUCInvitation(const gloox::JID& room, const gloox::JID& from,
                                                const std::string& reason, const std::string&,
                                                const std::string& password, bool,
                                                const std::string& invitorName)
{
    QV_DEBUG_OUT("[OrvaltChatMUCHandler] handleMUCInvitation\n");
    // Both addresses are passed in full, with any resource they carry. Absent parts arrive here as
    // empty strings, so none of these pointers is null.
    m_pChat->OnChatMUCInvitation(room.full().c_str(), from.full().c_str(), reason.c_str(), password.c_str(),
                                 invitorName.c_str());
}

void OrvaltChatRoomHandler::handleMessage(const gloox::Message& msg, gloox::MessageSession*)
{
    // gloox returns null when the message has no such element, so ordinary messages end at the
    // check below. That check also drops invitations we send and declines, which use the same
    // element with another operation.
    const auto* user = msg.findExtension<gloox::MUCRoom::MUCUser>(gloox::ExtMUCUser);
    if (!user || user->operation() != gloox::MUCRoom::OpInviteFrom)
        return;
    const auto* name = msg.findExtension<OrvaltInvitorName>(OrvaltInvitorName::kExtensionType);
    // The room relays the invitation, so the sender of the message is the room, and the invitor
    // has to be taken from the element. jid, reason and password are pointers that may be null;
    // each becomes an empty value before it is passed on.
    handleMUCInvitation(msg.from(), user->jid() ? gloox::JID(*user->jid()) : gloox::JID(),
                        user->reason() ? *user->reason() : std::string(), msg.body(),
                        user->password() ? *user->password() : std::string(), user->continued(),
                        name ? name->Name() : std::string());
}

void OrvaltChatRoomHandler::handleMUCParticipantPresence(gloox::MUCRoom* room,
                                                         const gloox::MUCRoomParticipant participant,
                                                         const gloox::Presence& presence)
{
    const std::string nick = participant.nick ? participant.nick->resource() : std::string();
    if (presence.presence() == gloox::Presence::Available)
        QV_DEBUG_OUT("[OrvaltChatRoomHandler] %s is in the room, too\n", nick.c_str());
    else if (presence.presence() == gloox::Presence::Unavailable)
        QV_DEBUG_OUT("[OrvaltChatRoomHandler] %s left the room\n", nick.c_str());
    else
        QV_DEBUG_OUT("[OrvaltChatRoomHandler] presence of %s is %d\n", nick.c_str(),
                     static_cast<int>(presence.presence()));
    // Each presence is logged above, but only mapped ones go on. XA, for example, becomes 3 and is
    // forwarded, while an error or probe presence becomes 0 and stops here.
    const int state = RoomState(presence.presence());
    if (state != 0)
        m_pChat->OnChatMUCParticipantPresence(RoomAddress(room).c_str(), nick.c_str(), state);
}

void OrvaltChatRoomHandler::handleMUCMessage(gloox::MUCRoom* room, const gloox::Message& msg, bool priv)
{
    // Only the size of the body is logged, not its text. A message with a timestamp counts as
    // history.
    QV_DEBUG_OUT("[OrvaltChatRoomHandler] room message: history %d, private %d, %d bytes\n",
                 msg.when() ? 1 : 0, priv ? 1 : 0, static_cast<int>(msg.body().size()));
    // Messages without a body, such as a bare subject change, carry nothing for the chat to show.
    if (msg.body().empty())
        return;
    // The sender's nick is the resource of the from address, and is empty when the room itself
    // speaks. The history and private flags are not passed on, so the chat cannot tell such
    // messages from live public ones.
    m_pChat->OnChatMUCMessage(RoomAddress(room).c_str(), msg.from().resource().c_str(), msg.body().c_str());
}

bool OrvaltChatRoomHandler::handleMUCRoomCreation(gloox::MUCRoom* room)
{
    QV_DEBUG_OUT("[OrvaltChatRoomHandler] handleMUCRoomCreation %s didn't exist, beeing created.\n",
                 RoomAddress(room).c_str());
    // False would tell gloox that the room is to be configured first, and this class sends no
    // configuration.
    return true;
}

void OrvaltChatRoomHandler::handleMUCSubject(gloox::MUCRoom* room, const std::string& nick,
                                             const std::string&)
{
    QV_DEBUG_OUT("[OrvaltChatRoomHandler] subject of %s set by %s\n", RoomAddress(room).c_str(),
                 nick.c_str());
}

void OrvaltChatRoomHandler::handleMUCInviteDecline(gloox::MUCRoom* room, const gloox::JID& invitee,
                                                   const std::string& reason)
{
    // The reason goes to the chat but is left out of the log.
    QV_DEBUG_OUT("[OrvaltChatRoomHandler] %s declined the invitation to %s\n", invitee.full().c_str(),
                 RoomAddress(room).c_str());
    m_pChat->OnChatMUCInviteDecline(RoomAddress(room).c_str(), invitee.full().c_str(), reason.c_str());
}

void OrvaltChatRoomHandler::handleMUCError(gloox::MUCRoom* room, gloox::StanzaError error)
{
    // The chat is not told of the error, so a failed join leaves no trace here beyond this log
    // line.
    QV_DEBUG_OUT("[OrvaltChatRoomHandler] error %d in %s\n", static_cast<int>(error),
                 RoomAddress(room).c_str());
}

void OrvaltChatRoomHandler::handleMUCInfo(gloox::MUCRoom* room, int features, const std::string&,
                                          const gloox::DataForm* infoForm)
{
    // gloox hands over its base room type. The cast picks out the rooms that can store the
    // information, and for another type or a null room it yields null and the information is
    // dropped.
    if (auto* ours = dynamic_cast<OrvaltMUCRoom*>(room))
        ours->SetRoomInfo(features, infoForm);
}

void OrvaltChatRoomHandler::handleMUCItems(gloox::MUCRoom* room, const gloox::Disco::ItemList& items)
{
    QV_DEBUG_OUT("[OrvaltChatRoomHandler] %d items of %s\n", static_cast<int>(items.size()),
                 RoomAddress(room).c_str());
}

void OrvaltChatRoomHandler::handleMUCConfigList(gloox::MUCRoom* room, const gloox::MUCListItemList& items,
                                                gloox::MUCOperation operation)
{
    QV_DEBUG_OUT("[OrvaltChatRoomHandler] config list %d of %s: %d items\n", static_cast<int>(operation),
                 RoomAddress(room).c_str(), static_cast<int>(items.size()));
}

void OrvaltChatRoomHandler::handleMUCConfigForm(gloox::MUCRoom* room, const gloox::DataForm&)
{
    QV_DEBUG_OUT("[OrvaltChatRoomHandler] config form of %s\n", RoomAddress(room).c_str());
}

void OrvaltChatRoomHandler::handleMUCConfigResult(gloox::MUCRoom* room, bool success,
                                                  gloox::MUCOperation operation)
{
    QV_DEBUG_OUT("[OrvaltChatRoomHandler] config result %d of %s: %d\n", static_cast<int>(operation),
                 RoomAddress(room).c_str(), success ? 1 : 0);
    // The operation is only logged. The chat receives just the room and the outcome, so it cannot
    // tell which configuration request was answered.
    m_pChat->OnChatMUCConfigResult(RoomAddress(room).c_str(), success);
}

void OrvaltChatRoomHandler::handleMUCRequest(gloox::MUCRoom* room, const gloox::DataForm&)
{
    QV_DEBUG_OUT("[OrvaltChatRoomHandler] request in %s\n", RoomAddress(room).c_str());
}
