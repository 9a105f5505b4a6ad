#include "promotion/src/texts/XPRTextFiles.h"

#include "app/AppLog.h"
#include "promotion/src/cXPR.h"
#include "promotion/src/files/XPRFiles.h"
#include "promotion/src/files/XPRLZMAFile.h"
#include "promotion/src/util/XPRLog.h"

#include <cstring>

namespace xpr
{
namespace
{
constexpr const char* kEmptyText = "empty  description file";
constexpr const char* kNotUnicodeText = "non unicode  description file";
constexpr uint8_t kMarkLow = 0xFF; // FF FE: UTF-16, little-endian
constexpr uint8_t kMarkHigh = 0xFE;
constexpr int kMarkSize = 2;

ACHAR* LoadDemoText(const char* name)
{
    char path[kPathSize];
    if (!GetFileName(name, 0, path, sizeof(path)))
        return nullptr;
    return loadUnicodeFile(path);
}
} // namespace

ACHAR* UnicodeTextFromBytes(const uint8_t* bytes, int length)
{
    if (!bytes || length < kMarkSize)
    {
        appDebugLog(kXprLogTag, kEmptyText);
        return nullptr;
    }
    if (bytes[0] != kMarkLow || bytes[1] != kMarkHigh)
    {
        appDebugLog(kXprLogTag, kNotUnicodeText);
        return nullptr;
    }
    return bufferToACHAR(bytes + kMarkSize, length - kMarkSize);
}

ACHAR* loadUnicodeFile(const char* path)
{
    cXPR* xpr = s_xprInstance;
    if (!xpr || !path)
        return nullptr;
    std::memset(xpr->m_unpackBuffer, 0, sizeof(xpr->m_unpackBuffer));
    XPRLZMAFile* file = XPRLZMAFile::Open(path);
    if (!file)
        return nullptr;
    const int room = static_cast<int>(sizeof(xpr->m_unpackBuffer));
    const int length = file->remaining() < room ? file->remaining() : room;
    if (length > 0)
        file->read(xpr->m_unpackBuffer, length);
    const bool whole = !file->shortRead();
    XPRLZMAFile::Close(file);
    return UnicodeTextFromBytes(xpr->m_unpackBuffer, whole ? length : 0);
}

ACHAR* loadDemoTitle(const char* demoCode, const char* languageCode)
{
    char name[kDemoFileNameLength + 1];
    return DemoTitleFileName(demoCode, languageCode, name, sizeof(name)) ? LoadDemoText(name) : nullptr;
}

ACHAR* loadDemoDescription(const char* demoCode, const char* languageCode)
{
    char name[kDemoFileNameLength + 1];
    return DemoDescriptionFileName(demoCode, languageCode, name, sizeof(name)) ? LoadDemoText(name) : nullptr;
}

} // namespace xpr
