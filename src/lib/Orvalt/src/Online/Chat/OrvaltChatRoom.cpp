/*
 * Ties a gloox room to a locally kept list of participants. The constructor registers with the
 * chat and builds the gloox room only if a client exists; joining, sending, inviting and
 * information requests then go through that room and do nothing once it is gone. The participant
 * list is separate: it changes only when the owner reports a presence or removes a nick, so
 * leaving or ending the room does not clear it.
 */
#include "lib/Orvalt/src/Online/Chat/OrvaltChatRoom.h"

#include "lib/Orvalt/src/Online/Chat/OrvaltChat.h"
#include "lib/Orvalt/src/Online/Chat/OrvaltChatRoomHandler.h"
#include "lib/Orvalt/src/Online/Chat/OrvaltChatRoomObserver.h"
#include "lib/Orvalt/src/Online/Chat/OrvaltMUCRoom.h"
#include "lib/Orvalt/src/Online/Chat/internal/ChatText.h"
#include "lib/Orvalt/src/Online/Common/QV_API.h"

#include <gloox/client.h>
#include <gloox/message.h>

using orvalt_chat::TextOf;

OrvaltChatRoom::OrvaltChatRoom(OrvaltChat* chat, const char* address, const char* name, const char* nick)
    : m_pChat(chat), m_name(TextOf(name)), m_address(TextOf(address))
{
    if (!m_pChat)
        return;
    // Registration comes before the client check, so a room made without a client is known to the
    // chat too. Such a room never gets a gloox room later, since only this constructor makes one.
    m_pChat->AttachRoom(this);
    if (!m_pChat->GetClient())
        return;
    gloox::JID jid(m_address + "/" + TextOf(nick));
    m_pRoom =
        new OrvaltMUCRoom(m_pChat->GetClient(), jid, m_pChat->GetRoomHandler(), m_pChat->GetRoomHandler());
}

OrvaltChatRoom::~OrvaltChatRoom()
{
    EndRoom();
    if (m_pChat)
        m_pChat->DetachRoom(this);
}

void OrvaltChatRoom::EndRoom()
{
    // Clearing the pointer lets this run twice, as when the chat ends the room and the destructor
    // follows.
    delete m_pRoom;
    m_pRoom = nullptr;
}

void OrvaltChatRoom::Join()
{
    if (m_pRoom)
        m_pRoom->join();
}

void OrvaltChatRoom::Leave()
{
    if (!m_pRoom)
        return;
    // An active leave keeps the gloox room, so Join can be called again; after the other branch
    // Join does nothing.
    if (m_pChat && m_pChat->IsActive())
        m_pRoom->leave("");
    else
        EndRoom();
}

int OrvaltChatRoom::SendChatMessage(const char* text)
{
    if (!m_pRoom)
        return 0;
    // The 1 returned below means the text was handed to gloox, not that it was delivered.
    m_pRoom->send(TextOf(text));
    return 1;
}

void OrvaltChatRoom::Invite(const char* user, const char* reason, const char* invitorName)
{
    if (!m_pRoom || !m_pChat)
        return;
    gloox::JID invitee(TextOf(user) + "@" + m_pChat->GetChatDomain());
    m_pRoom->invite(invitee, TextOf(reason), false, TextOf(invitorName));
}

void OrvaltChatRoom::Decline(const char* room, const char* invitor, const char* text)
{
    // Only the client is needed here, so an invitation can be declined without a gloox room.
    if (!m_pChat || !m_pChat->GetClient())
        return;
    // As gloox's MUCRoom::declineInvitation writes it, but to the invitor's
    // full address: a server that named the invitor by its room nick (as
    // semi-anonymous rooms do) routes a decline to the bare form nowhere.
    gloox::Message decline(gloox::Message::Normal, gloox::JID(gloox::JID(TextOf(room)).bare()));
    // The message takes ownership of the extension and frees it.
    decline.addExtension(
        new gloox::MUCRoom::MUCUser(gloox::MUCRoom::OpDeclineTo, TextOf(invitor), TextOf(text)));
    m_pChat->GetClient()->send(decline);
}

void OrvaltChatRoom::GetRoomInfo()
{
    if (m_pRoom)
        m_pRoom->getRoomInfo();
}

bool OrvaltChatRoom::GetInfoFinish() const
{
    // Flags of 0 count as not yet arrived.
    return m_pRoom && m_pRoom->GetFlags() != 0;
}

const char* OrvaltChatRoom::GetTopic() const
{
    const std::string* subject = m_pRoom ? m_pRoom->GetSubject() : nullptr;
    return subject ? subject->c_str() : nullptr;
}

const char* OrvaltChatRoom::GetDescribe() const
{
    const std::string* description = m_pRoom ? m_pRoom->GetDescription() : nullptr;
    return description ? description->c_str() : nullptr;
}

int OrvaltChatRoom::GetOccupants() const
{
    return m_pRoom ? m_pRoom->GetOccupants() : 0;
}

void OrvaltChatRoom::SetName(const char* name)
{
    m_name = TextOf(name);
}

// Nicks are compared exactly, case included.
std::list<OrvaltChatParticipant>::iterator OrvaltChatRoom::Find(const char* nick)
{
    const std::string wanted = TextOf(nick);
    for (auto it = m_participants.begin(); it != m_participants.end(); ++it)
    {
        if (it->m_nick == wanted)
            return it;
    }
    return m_participants.end();
}

void OrvaltChatRoom::OnParticipantPresence(const char* nick, int state)
{
    auto found = Find(nick);
    switch (static_cast<OrvaltRoomState>(state))
    {
    // Only this state adds a nick, and a repeat just updates the entry, so nicks stay unique:
    // Available, Away, Left for one new nick gives counts 1, 1, 0.
    case OrvaltRoomState::Available:
        if (found != m_participants.end())
            found->m_nState = state;
        else
            m_participants.push_back({TextOf(nick), state});
        break;
    case OrvaltRoomState::Chat:
    case OrvaltRoomState::Away:
    case OrvaltRoomState::DoNotDisturb:
        if (found != m_participants.end())
            found->m_nState = state;
        break;
    case OrvaltRoomState::Left:
        if (found != m_participants.end())
            m_participants.erase(found);
        break;
    default:
        break;
    }
}

const OrvaltChatParticipant* OrvaltChatRoom::GetParticipant(int i) const
{
    // Advancing a list iterator past the end is undefined, so the index is checked first; with 3
    // participants, 0 to 2 pass.
    if (i < 0 || i >= GetParticipantCount())
        return nullptr;
    auto it = m_participants.begin();
    std::advance(it, i);
    // The pointer stays valid while other participants come and go, until this one is erased.
    return &*it;
}

const OrvaltChatParticipant* OrvaltChatRoom::FindParticipant(const char* nick) const
{
    const std::string wanted = TextOf(nick);
    for (const auto& participant : m_participants)
    {
        if (participant.m_nick == wanted)
            return &participant;
    }
    return nullptr;
}

int OrvaltChatRoom::RemoveParticipant(const char* nick)
{
    auto found = Find(nick);
    if (found == m_participants.end())
        return 0;
    m_participants.erase(found);
    return 1;
}
