/*
 * Takes gloox's service-discovery answers and hands a listing to the chat one item at a time,
 * while info and error answers end in the debug output.
 */
#include "lib/Orvalt/src/Online/Chat/OrvaltChatDiscoverHandler.h"

#include "lib/Orvalt/src/Online/Chat/OrvaltChat.h"
#include "lib/Orvalt/src/Online/Common/QV_API.h"

#include <gloox/disco.h>
#include <gloox/error.h>

void OrvaltChatDiscoverHandler::handleDiscoInfo(const gloox::JID& from, const gloox::Disco::Info& info, int)
{
    handleDiscoInfoResult(from, info);
}

// The context number is dropped, so listings of different domains take the same path and only the
// item addresses tell them apart.
void OrvaltChatDiscoverHandler::handleDiscoItems(const gloox::JID& from, const gloox::Disco::Items& items,
                                                 int)
{
    handleDiscoItemsResult(from, items);
}

void OrvaltChatDiscoverHandler::handleDiscoError(const gloox::JID& from, const gloox::Error* error, int)
{
    // Without an error object, -1 is logged.
    QV_DEBUG_OUT("[OrvaltChatDiscoverHandler] discovery error %d from %s\n",
                 error ? static_cast<int>(error->error()) : -1, from.full().c_str());
}

void OrvaltChatDiscoverHandler::handleDiscoItemsResult(const gloox::JID& from,
                                                       const gloox::Disco::Items& items)
{
    QV_DEBUG_OUT("[OrvaltChatDiscoverHandler] %d items from %s\n", static_cast<int>(items.items().size()),
                 from.full().c_str());
    // The text pointers are good only during the call, so a receiver must copy what it keeps.
    for (const gloox::Disco::Item* item : items.items())
        m_pChat->OnChatMUCDiscover(item->jid().full().c_str(), item->name().c_str());
}

void OrvaltChatDiscoverHandler::handleDiscoInfoResult(const gloox::JID& from, const gloox::Disco::Info&)
{
    QV_DEBUG_OUT("[OrvaltChatDiscoverHandler] info from %s\n", from.full().c_str());
}
