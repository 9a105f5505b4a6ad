// libFuzzer target of the promotion texts: the input is opened from memory as
// the block library "xpr_textinfo.bar" and the 51 strings of each of the
// eight languages are loaded and measured (also with the Korean cut); the
// input also goes through the UTF-16 text-file check.
#include "promotion/src/cXPR.h"
#include "promotion/src/files/XPRLZMAFile.h"
#include "promotion/src/texts/XPRResLib.h"
#include "promotion/src/texts/XPRTextFiles.h"
#include "promotion/src/texts/XPRcStr.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
bool s_buffers = xpr::XPRcStr::AllocStringBuffers();
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!s_buffers || size > 1 << 22)
        return 0;
    const int length = static_cast<int>(size);
    xpr::XPRResLib* library = xpr::XPRResLib::Open(xpr::XPRLZMAFile::OpenBuffer(data, length), "fuzz");
    if (library)
    {
        volatile int total = 0;
        for (int korean = 0; korean < 2; ++korean)
        {
            std::memcpy(xpr::cXPR::s_xprDataLang, korean ? "KR" : "EN", 3);
            for (int language = 0; language < xpr::kLanguageCount; ++language)
            {
                xpr::XPRcStr::LoadTexts(*library, language);
                for (int i = 0; i <= xpr::kStringsPerLanguage; ++i)
                    total = total + xpr::m_wcslen(xpr::XPRcStr::GetNSStringT(i));
            }
        }
        uint8_t* block = nullptr;
        int read = 0;
        if (library->ReadFile(&block, library->BlockCount() - 1, 0, &read))
            total = total + read;
        delete[] block;
        xpr::XPRResLib::Close(library);
    }
    std::unique_ptr<xpr::ACHAR[]> text(xpr::UnicodeTextFromBytes(data, length));
    return 0;
}
