// The element <invitorName> that the game's room invitations carry directly
// under the message, beside the multi-user-chat x element: the inviting
// player's display name. Registered with the client so that received
// invitations parse it.
#pragma once

#include <gloox/stanzaextension.h>

#include <string>

class OrvaltInvitorName : public gloox::StanzaExtension
{
public:
    static constexpr int kExtensionType = gloox::ExtUser + 65;
    static constexpr const char* kElement = "invitorName";

    explicit OrvaltInvitorName(const std::string& name = std::string());
    explicit OrvaltInvitorName(const gloox::Tag* tag);

    const std::string& Name() const { return m_name; }

    const std::string& filterString() const override;
    gloox::StanzaExtension* newInstance(const gloox::Tag* tag) const override;
    gloox::Tag* tag() const override;
    gloox::StanzaExtension* clone() const override;

private:
    std::string m_name;
};
