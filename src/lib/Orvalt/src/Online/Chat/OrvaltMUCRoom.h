// gloox's multi-user-chat room with what the game's rooms add: invitations
// that carry the inviting player's display name, and the room information
// (flags, subject, description, occupants) kept from the last answer.
#pragma once

#include <gloox/mucroom.h>

#include <string>

namespace gloox
{
class DataForm;
}

class OrvaltMUCRoom : public gloox::MUCRoom
{
public:
    OrvaltMUCRoom(gloox::ClientBase* parent, const gloox::JID& nick, gloox::MUCRoomHandler* roomHandler,
                  gloox::MUCRoomConfigHandler* configHandler);

    // Sends nothing unless the room has a client and is joined. A message to
    // the room holding the invite of invitee (with the reason when not empty
    // and a continue element when cont), and, when invitorName is not empty,
    // an <invitorName> element beside it.
    void invite(const gloox::JID& invitee, const std::string& reason, bool cont,
                const std::string& invitorName);
    // Keeps the room flags, and from the form's fields muc#roominfo_subject,
    // muc#roominfo_description and muc#roominfo_occupants (decimal) the
    // subject, description and occupant count; a missing field (or form)
    // leaves the old value.
    void SetRoomInfo(int flags, const gloox::DataForm* form);

    int GetFlags() const { return m_nFlags; }
    const std::string* GetSubject() const { return m_bHasSubject ? &m_subject : nullptr; }
    const std::string* GetDescription() const { return m_bHasDescription ? &m_description : nullptr; }
    int GetOccupants() const { return m_nOccupants; }

private:
    int m_nFlags = 0; // gloox's MUCRoomFlag bits of the last room information, 0 before any
    std::string m_subject;
    bool m_bHasSubject = false;
    std::string m_description;
    bool m_bHasDescription = false;
    int m_nOccupants = 0;
};
