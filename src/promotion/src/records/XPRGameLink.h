// The links of a promoted game: the redirect endpoint of the promotion host
// ("/redir/") with the host game, the promoted game and the device texts in
// its query, each value percent-encoded. The links carry the device id: they
// are never logged.
#pragma once

#include <string>

namespace xpr
{

class XPRGame;

// The value percent-encoded for a query: letters, digits and "-._~" stay,
// every other byte becomes "%XX" (upper-case hexadecimal). Null gives "".
std::string PercentEncode(const char* value);

// "<scheme>://<promotion host>[:port]/redir/?from=..&op=KWNL&game=..&country=..
// &lg=..&udid=..&ver=1.4.0&d=..&f=.." from the settings, the host game's code,
// the game's code (its demo code while the catalogue shows its demo table), the
// module language and the device texts (the demo code also while the
// information page shows the demo); the video link ends with "&t=video".
// The port is written only when it is not 80.
std::string ComposeGameLink(const XPRGame& game, bool video);

} // namespace xpr
