/*
 * Moves a position through a borrowed text and cuts pieces out of it in place.
 * scanUpToCharactersFromSet leaves the position on the stop character and scanString steps over
 * it, so a list is split by alternating the two.
 */
#include "promotion/src/util/NSScanner.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace xpr
{

// The length is measured once, so zeros written later by a cut do not end the scan.
NSScanner::NSScanner(char* text) : m_text(text), m_length(text ? static_cast<int>(std::strlen(text)) : 0) {}

char* NSScanner::scanUpToCharactersFromSet(char stop, bool keep)
{
    if (isAtEnd() || m_text[m_position] == stop)
        return nullptr;
    const int start = m_position;
    while (m_position < m_length && m_text[m_position] != stop)
        ++m_position;
    if (!keep)
        return nullptr;
    m_text[m_position] = '\0'; // the stop character, or the text's own end
    return m_text + start;
}

bool NSScanner::scanString(const char* text, int flag)
{
    (void)text;
    (void)flag;
    if (!isAtEnd())
        ++m_position;
    return false;
}

float NSScanner::scanFloat()
{
    std::string digits;
    bool point = false;
    while (m_position < m_length)
    {
        const char c = m_text[m_position];
        if (c == '.')
        {
            // The position stays on the second point: "1.2.3" gives 0 with the position at 3.
            if (point)
                return 0.f;
            point = true;
        }
        else if (c < '0' || c > '9')
            break;
        digits.push_back(c);
        ++m_position;
    }
    return std::strtof(digits.c_str(), nullptr);
}

int NSScanner::scanInteger()
{
    return 0;
}

} // namespace xpr
