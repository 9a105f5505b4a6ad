#include "Menu/frontend/ProfileName.h"

#include "game/GameText.h"

namespace ProfileName
{

void Copy(unsigned short* out, const unsigned short* src)
{
    int i = 0;
    for (; src && i < kChars && src[i]; ++i)
        out[i] = src[i];
    for (; i < kSize; ++i)
        out[i] = 0;
}

void CopyBytes(unsigned short* out, const char* src)
{
    int i = 0;
    for (; src && i < kChars && src[i]; ++i)
        out[i] = static_cast<unsigned char>(src[i]);
    for (; i < kSize; ++i)
        out[i] = 0;
}

bool IsValid(const unsigned short* name)
{
    for (int i = 0; name && i < kSize && name[i]; ++i)
        if (name[i] != kSpace)
            return true;
    return false;
}

std::string ToUTF8(const unsigned short* name)
{
    unsigned short cut[kSize];
    Copy(cut, name);
    return UTF16ToUTF8(cut);
}

} // namespace ProfileName
