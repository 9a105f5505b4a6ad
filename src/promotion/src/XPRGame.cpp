#include "promotion/src/XPRGame.h"

#include "promotion/src/XPRMemory.h"

#include <cstring>

namespace xpr
{
namespace
{
constexpr size_t kShortestLink = 2; // shorter URL and file-name texts are not stored
constexpr size_t kCodeLength = XPRGame::kCodeSize - 1;

void CopyCode(char (&field)[XPRGame::kCodeSize], const char* text)
{
    if (!text)
        return;
    std::memset(field, 0, sizeof(field));
    for (size_t i = 0; i < kCodeLength && text[i]; ++i)
        field[i] = text[i];
}

template <size_t N> void CopyCut(char (&field)[N], const char* text)
{
    if (!text || std::strlen(text) < kShortestLink)
        return;
    const size_t n = std::strlen(text) < N - 1 ? std::strlen(text) : N - 1;
    std::memcpy(field, text, n);
    field[n] = '\0';
}

std::unique_ptr<char[]> OwnedCopy(const char* text)
{
    if (!text || !*text)
        return nullptr;
    const size_t n = std::strlen(text);
    std::unique_ptr<char[]> copy(new (NEW_XPR) char[n + 1]);
    if (copy)
        std::memcpy(copy.get(), text, n + 1);
    return copy;
}
} // namespace

int XPRGame::GetPriority(int i) const
{
    if (!m_available || i < 0 || i >= kPriorities)
        return 0;
    return m_priorities[i];
}

void XPRGame::SetPriority(int value, int i)
{
    if (i >= 0 && i < kPriorities)
        m_priorities[i] = value;
}

void XPRGame::SetCode(const char* text)
{
    CopyCode(m_code, text);
}

void XPRGame::SetDemoCode(const char* text)
{
    CopyCode(m_demoCode, text);
}

void XPRGame::SetMD5(const char* text)
{
    if (!text || std::strlen(text) != kMd5Size - 1)
        return;
    std::memcpy(m_md5, text, kMd5Size);
}

void XPRGame::SetURL(const char* text)
{
    CopyCut(m_url, text);
}

void XPRGame::SetFileName(const char* text)
{
    CopyCut(m_fileName, text);
}

void XPRGame::SetPrice(const char* text)
{
    m_price = OwnedCopy(text);
}

void XPRGame::SetDemoPrice(const char* text)
{
    m_demoPrice = OwnedCopy(text);
}

bool XPRGame::hasDemo() const
{
    return std::strcmp(m_demoCode, kNoDemoCode) != 0;
}

} // namespace xpr
