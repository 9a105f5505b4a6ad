#include "lib/Orvalt/src/Online/Chat/OrvaltMUCRoom.h"

#include "lib/Orvalt/src/Online/Chat/OrvaltInvitorName.h"

#include <gloox/clientbase.h>
#include <gloox/dataform.h>
#include <gloox/message.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace
{
const gloox::DataFormField* Field(const gloox::DataForm* form, const char* name)
{
    return form && form->hasField(name) ? form->field(name) : nullptr;
}

// A decimal count; false for anything else (sign, junk, out of range).
bool ReadCount(const std::string& text, int* count)
{
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value > INT_MAX)
        return false;
    *count = static_cast<int>(value);
    return true;
}
} // namespace

OrvaltMUCRoom::OrvaltMUCRoom(gloox::ClientBase* parent, const gloox::JID& nick,
                             gloox::MUCRoomHandler* roomHandler, gloox::MUCRoomConfigHandler* configHandler)
    : gloox::MUCRoom(parent, nick, roomHandler, configHandler)
{
}

void OrvaltMUCRoom::invite(const gloox::JID& invitee, const std::string& reason, bool cont,
                           const std::string& invitorName)
{
    if (!m_parent || !m_joined)
        return;
    gloox::Message msg(gloox::Message::Normal, m_nick.bareJID());
    // gloox writes the continue element for a continued chat's thread.
    const std::string thread = cont ? m_parent->getID() : std::string();
    msg.addExtension(new MUCUser(OpInviteTo, invitee.bare(), reason, thread));
    if (!invitorName.empty())
        msg.addExtension(new OrvaltInvitorName(invitorName));
    m_parent->send(msg);
}

void OrvaltMUCRoom::SetRoomInfo(int flags, const gloox::DataForm* form)
{
    m_nFlags = flags;
    if (const gloox::DataFormField* subject = Field(form, "muc#roominfo_subject"))
    {
        m_subject = subject->value();
        m_bHasSubject = true;
    }
    if (const gloox::DataFormField* description = Field(form, "muc#roominfo_description"))
    {
        m_description = description->value();
        m_bHasDescription = true;
    }
    int occupants = 0;
    if (const gloox::DataFormField* field = Field(form, "muc#roominfo_occupants"))
    {
        if (ReadCount(field->value(), &occupants))
            m_nOccupants = occupants;
    }
}
