// The request targets of the downloader: absolute links "http://host[:port]
// /path?query" on one of the module's two hosts (settings).
//
// A game's link (from the configuration, or a buy link) is a template: its
// first literal "%d" takes the given number and its second takes 3; nothing
// else is expanded and the text is never used as a format. It is refused,
// before any connection, when it has more than two "%d", a "%d" right before
// a hexadecimal digit (that reads as an escape as well), any other '%' that
// does not start an escape %XX, a CR, LF, blank or other control character,
// another scheme than http, another host or port than the expected ones, or
// when it (or its expansion) is longer than kMaxTargetLength.
#pragma once

#include <cstddef>
#include <string>

namespace xpr
{

constexpr size_t kMaxTargetLength = 255; // characters of a request target

// "http://<host>" with ":<port>" when the port is not 80.
std::string LinkOrigin(const char* host, int port);
// The expansion of the template into out; false (out empty) when refused.
bool ExpandGameLink(const char* linkTemplate, int number, const char* host, int port, std::string& out);
// The link lies on host:port, uses http, and holds only printable characters
// other than the blank, with every '%' starting an escape %XX.
bool IsAcceptedLink(const std::string& link, const char* host, int port);
// Text made safe for a query value: letters, digits and "-._~" as they are,
// every other byte as %XX.
std::string QueryEscape(const char* text);

} // namespace xpr
