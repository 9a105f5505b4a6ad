/*
 * Builds and checks the absolute http links that the downloader requests. ExpandGameLink fills in
 * a template by plain copying and passes the result to IsAcceptedLink, which tests length,
 * characters, scheme, host and port. Links put together from parts start with LinkOrigin and pass
 * their query values through QueryEscape.
 */
#include "promotion/src/download/XPRLinks.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace xpr
{

namespace
{
constexpr const char* kScheme = "http://";

bool IsHex(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool IsLinkCharacter(char c)
{
    // As unsigned, bytes from 0x80 up compare as large values instead of negative ones and are
    // refused by the upper bound.
    const unsigned char u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7F;
}
} // namespace

std::string LinkOrigin(const char* host, int port)
{
    std::string origin = kScheme;
    origin += host ? host : "";
    if (port != 80)
        origin += ":" + std::to_string(port);
    return origin;
}

bool IsAcceptedLink(const std::string& link, const char* host, int port)
{
    if (!host || !*host || link.size() > kMaxTargetLength)
        return false;
    for (size_t i = 0; i < link.size(); ++i)
    {
        if (!IsLinkCharacter(link[i]))
            return false;
        // The length is tested before the digits are read, so a link ending in "%4" is refused.
        if (link[i] == '%' && (i + 2 >= link.size() || !IsHex(link[i + 1]) || !IsHex(link[i + 2])))
            return false;
    }
    const size_t schemeLength = std::strlen(kScheme);
    if (link.size() < schemeLength || strncasecmp(link.c_str(), kScheme, schemeLength) != 0)
        return false;
    const size_t authorityEnd = link.find_first_of("/?#", schemeLength);
    const std::string authority =
        link.substr(schemeLength, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - schemeLength);
    std::string name = authority;
    int linkPort = 80;
    const size_t colon = authority.find(':');
    if (colon != std::string::npos)
    {
        name = authority.substr(0, colon);
        const std::string digits = authority.substr(colon + 1);
        // With one to five digits, std::stoi can neither throw nor overflow.
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        linkPort = std::stoi(digits);
    }
    return strcasecmp(name.c_str(), host) == 0 && linkPort == port;
}

bool ExpandGameLink(const char* linkTemplate, int number, const char* host, int port, std::string& out)
{
    out.clear();
    if (!linkTemplate || std::strlen(linkTemplate) > kMaxTargetLength)
        return false;
    std::string expanded;
    int placeholders = 0;
    for (const char* p = linkTemplate; *p; ++p)
    {
        // With number 7, "id=%d&s=%d" becomes "id=7&s=3". At the end of the template p[2] is the
        // terminating zero, which is not a hex digit, so a final "%d" is expanded too.
        if (p[0] == '%' && p[1] == 'd' && !IsHex(p[2]))
        {
            if (++placeholders > 2)
                return false;
            expanded += std::to_string(placeholders == 1 ? number : 3);
            ++p;
            continue;
        }
        if (p[0] == '%' && !(IsHex(p[1]) && IsHex(p[2])))
            return false; // "%d" before a hex digit lands here too: "%dA" is not taken as either
        // "%dA" passes the test above because 'd' and 'A' are both hex digits; without this line
        // it would be copied as an escape. An upper-case "%DA" is kept.
        if (p[0] == '%' && p[1] == 'd')
            return false;
        expanded += *p;
    }
    // The check runs on the expanded text, since the numbers can change its length. Until it
    // passes, out stays empty.
    if (!IsAcceptedLink(expanded, host, port))
        return false;
    out = expanded;
    return true;
}

std::string QueryEscape(const char* text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char* p = text ? text : ""; *p; ++p)
    {
        const unsigned char c = static_cast<unsigned char>(*p);
        // Anything else is written as two hex digits, high half first: a blank (0x20) becomes
        // "%20" and '/' (0x2F) becomes "%2F". A null text gives an empty result.
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
            escaped += static_cast<char>(c);
        else
        {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 15];
        }
    }
    return escaped;
}

} // namespace xpr
