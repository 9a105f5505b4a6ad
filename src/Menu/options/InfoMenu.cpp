/*
 * Opens a promotion link in the browser and unlocks the debug button after a set sequence of taps
 * on two spots. OnEvent turns releases into tap numbers, and Tap compares them one by one with the
 * sequence parsed from the settings, keeping its place in m_nTapIndex. The unlock itself is a flag
 * on the shared Game, which GotFocus reads to show the button and OnEvent reads to stop counting
 * taps.
 */
#include "Menu/options/InfoMenu.h"

#include "Menu/options/InfoMenuSettings.h"
#include "Menu/options/OptionScreens.h"
#include "app/HostCalls.h"
#include "game/Game.h"
#include "sound/SoundManager.h"

#include <cstdio>
#include <cstring>

namespace
{
// TARMIQ_DEBUG_UNLOCK, defined 0 or 1 for the library's sources (the root
// CMakeLists' option of that name).
constexpr bool kUnlockBuilt = TARMIQ_DEBUG_UNLOCK != 0;
constexpr const char* kDebugButton = "InfoMenu.btnDebug";

bool Unreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}
} // namespace

InfoMenu::InfoMenu(const char* clipName) : AbstractMenu(clipName) {}

InfoMenu::~InfoMenu() = default;

bool InfoMenu::UnlockAvailable()
{
    return kUnlockBuilt;
}

InfoMenu::Sequence InfoMenu::ParseSequence(const std::string& setting)
{
    Sequence taps{};
    size_t n = 0;
    size_t i = 0;
    bool ok = true;
    // The limit includes size() so that an empty last entry is seen: "1,2," ends with "" and is
    // rejected.
    while (ok && i <= setting.size())
    {
        const size_t comma = setting.find(',', i);
        const std::string entry = setting.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
        // The count is tested first, so an entry too many fails before it could be written past
        // the array.
        ok = n < taps.size() && (entry == "1" || entry == "2");
        if (ok)
            taps[n++] = entry[0] - '0';
        if (comma == std::string::npos)
            break;
        i = comma + 1;
    }
    if (ok && n == taps.size())
        return taps;
    // A setting with a bad entry or the wrong length is replaced as a whole. The default must
    // itself parse, or this call would never end.
    return ParseSequence(kDefaultSequence);
}

std::string InfoMenu::UrlEncode(const std::string& value)
{
    std::string out;
    // Unsigned bytes keep UTF-8 values above 127 positive, so each prints as two digits: "é"
    // becomes "%C3%A9".
    for (unsigned char c : value)
    {
        if (Unreserved(c))
        {
            out += static_cast<char>(c);
            continue;
        }
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        out += hex;
    }
    return out;
}

std::string InfoMenu::SocialLink(const InfoMenuSettings& s)
{
    return s.scheme + "://" + s.promotionHost + "/redir/?from=" + UrlEncode(s.fromCode) +
           "&op=" + UrlEncode(s.operatorCode) + "&game=" + UrlEncode(s.gameCode) + "&t=twitter";
}

void InfoMenu::GotFocus()
{
    m_nTapIndex = 0;
    // Shown once unlocked, also when the other movie's screen was unlocked.
    const Game* game = g_pMainGameClass;
    OptionScreens::SetVisible(*this, kDebugButton, game && game->m_bDebugUnlocked);
    AbstractMenu::GotFocus();
}

void InfoMenu::Tap(int tap)
{
    Game* game = g_pMainGameClass;
    const Sequence sequence = ParseSequence(GetInfoMenuSettings().unlockSequence);
    // With a sequence starting 1, 2, the taps 1, 1, 2 get nowhere: the second 1 resets the index,
    // and the 2 then fails against the first entry.
    if (tap != sequence[static_cast<size_t>(m_nTapIndex)])
    {
        m_nTapIndex = 0; // this tap does not start the sequence anew
        return;
    }
    if (++m_nTapIndex < kSequenceTaps)
        return;
    m_nTapIndex = 0;
    // The index has already been reset, so a completed sequence in a build without the unlock
    // simply starts over.
    if (!kUnlockBuilt || !game)
        return;
    game->m_bDebugUnlocked = 1;
    if (game->m_pSoundManager)
        game->m_pSoundManager->play(kUnlockSound, false);
    OptionScreens::SetVisible(*this, kDebugButton, true);
}

void InfoMenu::OnEvent(RenderFX::Event& event)
{
    const Game* game = g_pMainGameClass;
    if (event.type == RenderFX::CLICKED && OptionScreens::IsNamed(event, "btnTwitter"))
        nativeMyOpenBrowser(SocialLink(GetInfoMenuSettings()).c_str());
    else if (event.type == RenderFX::RELEASE && game && !game->m_bDebugUnlocked)
    {
        // A release elsewhere counts as tap 0, which matches no entry and so breaks a sequence in
        // progress.
        int tap = 0;
        if (event.name && std::strstr(event.name, "btnCheat1"))
            tap = 1;
        else if (event.name && std::strstr(event.name, "btnCheat2"))
            tap = 2;
        Tap(tap);
    }
    AbstractMenu::OnEvent(event);
}
