/*
 * Keeps one game's configured values and loaded resources, and finds out where its record is. The
 * setters fill the fields from configuration texts, then CheckForStatus decides on availability,
 * which GetPriority uses to keep a game without a record off the pages. Ownership sits in smart
 * pointers, so replacing a resource frees the old one.
 */
#include "promotion/src/records/XPRGame.h"

#include "promotion/src/cXPR.h"
#include "promotion/src/files/XPRFiles.h"
#include "promotion/src/texts/XPRTextFiles.h"
#include "promotion/src/util/XPRMemory.h"

#include <cstring>

namespace xpr
{
namespace
{
constexpr size_t kShortestLink = 2; // shorter URL and file-name texts are not stored
constexpr size_t kCodeLength = XPRGame::kCodeSize - 1;
constexpr const char* kLocaleRecordFormat = "%s_%s_%s.XPR"; // code, language, locale
constexpr const char* kRecordFormat = "%s_%s.XPR";          // code, language

// Null leaves the old code in place. Otherwise the field is zeroed first, so a shorter code keeps
// no tail of a longer one; "ABCDEF" is stored as "ABCD".
void CopyCode(char (&field)[XPRGame::kCodeSize], const char* text)
{
    if (!text)
        return;
    std::memset(field, 0, sizeof(field));
    for (size_t i = 0; i < kCodeLength && text[i]; ++i)
        field[i] = text[i];
}

// A text that is null or too short changes nothing, so "" does not clear the field. In a field of
// 16, a text of 20 characters keeps its first 15.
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

// Stored whether or not the game is available, so priorities may be set before CheckForStatus has
// run.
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

// Only the exact text "XXXX" means no demo; an empty code also counts as having one.
bool XPRGame::hasDemo() const
{
    return std::strcmp(m_demoCode, kNoDemoCode) != 0;
}

XPRGame::~XPRGame() = default;

bool XPRGame::hasDemoAndFiles() const
{
    return hasDemo() && m_demoStatus == kDemoLoaded;
}

bool XPRGame::hasDemoAndFilesSlow() const
{
    if (!hasDemo())
        return false;
    const char* language = cXPR::s_xprDataLang;
    char icon[kDemoFileNameLength + 1];
    char title[kDemoFileNameLength + 1];
    char description[kDemoFileNameLength + 1];
    return DemoIconFileName(m_demoCode, icon, sizeof(icon)) &&
           DemoTitleFileName(m_demoCode, language, title, sizeof(title)) &&
           DemoDescriptionFileName(m_demoCode, language, description, sizeof(description)) &&
           fileExists(icon) && fileExists(title) && fileExists(description);
}

UIImage* XPRGame::GetScreenshot(int i) const
{
    return i >= 0 && i < kScreenshots ? m_screenshots[i].get() : nullptr;
}

bool XPRGame::IsLandscape(int i) const
{
    const UIImage* shot = GetScreenshot(i);
    // Goes by the texture's size, not the picture's; a square texture counts as portrait.
    return !shot || shot->m_texWidth > shot->m_texHeight;
}

void XPRGame::SetLogo(UIImage* image)
{
    m_logo.reset(image);
}

void XPRGame::SetSplash(XPRTexture* texture)
{
    m_splash.reset(texture);
}

void XPRGame::SetScreenshot(UIImage* image, int i)
{
    // The setter owns the image from the call on, so one with no slot has to be released here or
    // it would leak.
    if (i >= 0 && i < kScreenshots)
        m_screenshots[i].reset(image);
    else if (image)
        image->release();
}

void XPRGame::ReleaseScreenshots()
{
    for (UIImagePtr& shot : m_screenshots)
        shot.reset();
    // Lets LoadScreenshots load them again later.
    m_shotsLoaded = false;
}

void XPRGame::CheckForStatus()
{
    // Both results are reset first, so an early return leaves the game unavailable.
    m_available = false;
    m_packIndex = -1;
    if (m_codeRefused || !IsValidGameCode(m_code))
        return;
    if (m_fileName[0])
    {
        // A file of its own wins over a pack entry of the same name, and the pack index then stays
        // -1.
        if (fileExists(m_fileName))
        {
            m_available = true;
            return;
        }
        m_packIndex = PackIndexForFile(m_fileName);
        m_available = m_packIndex >= 0;
        return;
    }
    char name[kFileNameSize];
    const char* language = cXPR::s_xprDataLang;
    // Code ABCD with language EN and locale US looks for "ABCD_EN_US.XPR" and, if that is not in
    // the pack, for "ABCD_EN.XPR".
    if (FormatPath(name, sizeof(name), kLocaleRecordFormat, m_code, language, cXPR::s_xprDataLocale))
        m_packIndex = PackIndexForFile(name);
    if (m_packIndex < 0 && FormatPath(name, sizeof(name), kRecordFormat, m_code, language))
        m_packIndex = PackIndexForFile(name);
    // Once a name is kept, later calls take the file name branch above and so look in the data
    // folder too.
    if (IsValidRecordFileName(name))
        SetFileName(name);
    m_available = m_packIndex >= 0;
}

} // namespace xpr
