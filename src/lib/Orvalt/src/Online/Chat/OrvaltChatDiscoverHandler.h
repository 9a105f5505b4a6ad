// The chat client's receiver of service-discovery answers (one per
// OrvaltChat, owned by it from Login to Logout): every item of a room listing
// goes to OrvaltChat::OnChatMUCDiscover. Errors are only logged.
#pragma once

#include <gloox/discohandler.h>

class OrvaltChat;

class OrvaltChatDiscoverHandler : public gloox::DiscoHandler
{
public:
    explicit OrvaltChatDiscoverHandler(OrvaltChat* chat) : m_pChat(chat) {}

    void handleDiscoInfo(const gloox::JID& from, const gloox::Disco::Info& info, int context) override;
    void handleDiscoItems(const gloox::JID& from, const gloox::Disco::Items& items, int context) override;
    void handleDiscoError(const gloox::JID& from, const gloox::Error* error, int context) override;

    // Each item's address and name to OnChatMUCDiscover.
    void handleDiscoItemsResult(const gloox::JID& from, const gloox::Disco::Items& items);
    void handleDiscoInfoResult(const gloox::JID& from, const gloox::Disco::Info& info);

private:
    OrvaltChat* m_pChat; // not owned
};
