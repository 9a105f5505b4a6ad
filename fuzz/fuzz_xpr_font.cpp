// libFuzzer target of the promotion sprite fonts and their text layout. The
// input: a language byte (0 Latin, 1 Japanese, 2 Korean with a small font
// map), a width byte, a u16 text length n and n UTF-16LE units, then a
// ".bsprite" file read from memory (no atlas). A loaded font looks up,
// measures, cuts and wraps the text; every glyph must be a frame module, a
// word wrap must keep the length and a character wrap may at most double it.
#include "promotion/src/cXPR.h"
#include "promotion/src/files/XPRLZMAFile.h"
#include "promotion/src/fonts/ASpriteFont.h"
#include "promotion/src/util/fixed.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
constexpr size_t kHeader = 4;
xpr::ACHAR s_map[] = {32, 33, 63, 65, 0xAC00, 0xB098, 0};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeader || size > 1 << 22)
        return 0;
    const int language = data[0] % 3;
    const float width = static_cast<float>(data[1]);
    const size_t units = data[2] | data[3] << 8;
    if (size < kHeader + 2 * units)
        return 0;
    std::strcpy(xpr::cXPR::s_xprDataLang, language == 1 ? "JP" : language == 2 ? "KR" : "EN");
    xpr::cXPR::_map_KR = language == 2 ? s_map : nullptr;
    xpr::cXPR::_map_size_KR = language == 2 ? 6 : 0;

    std::unique_ptr<xpr::ACHAR[]> text(new xpr::ACHAR[units + 1]);
    for (size_t i = 0; i < units; ++i)
        text[i] = static_cast<xpr::ACHAR>(data[kHeader + 2 * i] | data[kHeader + 2 * i + 1] << 8);
    text[units] = 0;
    const size_t length = static_cast<size_t>(xpr::m_wcslen(text.get()));

    const size_t at = kHeader + 2 * units;
    xpr::XPRLZMAFile* file = xpr::XPRLZMAFile::OpenBuffer(data + at, static_cast<int>(size - at));
    if (!file)
        return 0;
    xpr::ASpriteFont font;
    const int result = font.loadFont(*file, "fuzz");
    xpr::XPRLZMAFile::Close(file);
    if (result == xpr::ASpriteFont::kLoaded)
    {
        for (size_t i = 0; i < length; ++i)
        {
            const int glyph = font.GetCharacterFModule(text[i]);
            if (glyph < 0 || glyph >= font.m_frameModuleCount)
                __builtin_trap();
        }
        int w = 0;
        int h = 0;
        font.GetStringSize(text.get(), w, h, data[1] % 7 - 2, static_cast<int>(length) - data[1] % 5,
                           xpr::fixed(2), xpr::fixed(1), data[1] & 1);
        font.getHeight(text.get());
        font.DrawString(text.get(), 10, 10, 0, data[1]); // no atlas and no drawing layer: walks only

        const xpr::CGRect rect{0.f, 0.f, width, 20.f};
        std::unique_ptr<xpr::ACHAR[]> cut(new xpr::ACHAR[length + 1]);
        std::memcpy(cut.get(), text.get(), (length + 1) * sizeof(xpr::ACHAR));
        font.TrunkText(cut.get(), rect);
        if (static_cast<size_t>(xpr::m_wcslen(cut.get())) > length)
            __builtin_trap();

        xpr::ACHAR* wrapped = font.AlignText(text.release(), rect);
        const size_t wrappedLength = static_cast<size_t>(xpr::m_wcslen(wrapped));
        if (language == 1 ? wrappedLength > 2 * length + 1 : wrappedLength != length)
            __builtin_trap();
        delete[] wrapped;
    }
    xpr::cXPR::_map_KR = nullptr;
    xpr::cXPR::_map_size_KR = 0;
    return 0;
}
