/*
 * Turns a promoted game into a web link and has the module instance open it. The buy and video
 * operations both go through ComposeGameLink and differ in its video argument and in the second
 * argument given to openUrl. Query values pass through AddKey and so through PercentEncode, while
 * the scheme, host and path are joined as they are. No link is kept: each call builds it again
 * from the settings, pages and device globals of that moment.
 */
#include "promotion/src/records/XPRGameLink.h"

#include "promotion/src/XPRAD.h"
#include "promotion/src/cXPR.h"
#include "promotion/src/pages/CatalogViewController.h"
#include "promotion/src/pages/cGameInformation.h"
#include "promotion/src/records/XPRGame.h"
#include "promotion/src/util/XPRSettings.h"

namespace xpr
{
namespace
{
constexpr const char* kRedirectPath = "/redir/";
constexpr const char* kOperation = "KWNL";
constexpr const char* kLinkVersion = "1.4.0";
constexpr const char* kVideoValue = "video";
constexpr int kDefaultPort = 80;
constexpr int kUrlOpenBuy = 1;
constexpr int kUrlOpenVideo = 0;

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// The demo is named while the catalogue shows its demo table, and while the
// information page shows this game's demo (opening it hides the catalogue,
// which returns to its full table until shown again).
bool NamesDemo(const XPRGame& game)
{
    // The catalogue's answer holds for whichever game is passed in. The page check below compares
    // addresses, so a copy of the displayed game does not match.
    if (CatalogShowsDemos())
        return true;
    const cGameInformation* page = s_xprInstance ? s_xprInstance->m_gameInfo.get() : nullptr;
    return page && page->m_visible && page->m_game == &game && page->m_showsDemo;
}

// Only the value is encoded; the key goes in raw and must already be fit for a query. A null or
// empty value still leaves "key=" in the link.
void AddKey(std::string& link, const char* key, const char* value, bool first = false)
{
    link += first ? "?" : "&";
    link += key;
    link += '=';
    link += PercentEncode(value);
}
} // namespace

std::string PercentEncode(const char* value)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char* p = value; p && *p; ++p)
    {
        // Through a signed char, a byte from 0x80 up would give a negative index into kHex.
        // Unsigned, 0xC3 splits into 12 and 3 and becomes "%C3".
        const auto c = static_cast<unsigned char>(*p);
        if (IsUnreserved(c))
        {
            out += static_cast<char>(c);
            continue;
        }
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 0x0F];
    }
    return out;
}

std::string ComposeGameLink(const XPRGame& game, bool video)
{
    const XPRSettings& settings = GetXPRSettings();
    std::string link = settings.scheme + "://" + settings.promotionHost;
    if (settings.port != kDefaultPort)
        link += ":" + std::to_string(settings.port);
    link += kRedirectPath;
    AddKey(link, "from", cXPR::s_xprDataGame, true);
    AddKey(link, "op", kOperation);
    AddKey(link, "game", NamesDemo(game) ? game.GetDemoCode() : game.GetCode());
    AddKey(link, "country", ::country);
    AddKey(link, "lg", cXPR::s_xprDataLang);
    AddKey(link, "udid", ::udid);
    AddKey(link, "ver", kLinkVersion);
    AddKey(link, "d", ::deviceName);
    AddKey(link, "f", ::deviceFW);
    if (video)
        AddKey(link, "t", kVideoValue);
    return link;
}

void XPRGame::OpenBuyLink(const char* from)
{
    (void)from; // where the player came from has no key in the link
    // The composed string is a temporary that lives until openUrl returns, so the pointer is valid
    // for this call only.
    if (s_xprInstance)
        s_xprInstance->openUrl(ComposeGameLink(*this, false).c_str(), kUrlOpenBuy);
}

void XPRGame::OpenVideoLink(const char* from)
{
    (void)from;
    if (s_xprInstance)
        s_xprInstance->openUrl(ComposeGameLink(*this, true).c_str(), kUrlOpenVideo);
}

} // namespace xpr
