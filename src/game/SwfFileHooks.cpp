#include "game/SwfFileHooks.h"

#include "app/AppLog.h"
#include "app/StoragePaths.h"
#include "career/CGameSettings.h"
#include "game/CSingleton.h"
#include "game/Game.h"
#include "game/IFileReadI.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr int kLanguageJapanese = 6; // also the Korean edition's language

FILE* Stream(void* file)
{
    return static_cast<FILE*>(file);
}

bool IsSafeFace(const char* face)
{
    return !std::strchr(face, '/') && !std::strchr(face, '\\') && !std::strstr(face, "..");
}
} // namespace

void* fs_open_func(const char* path, const char* mode)
{
    if (!path || !mode)
    {
        LogFailedCheck();
        return nullptr;
    }
    // Movies and fonts are read from the asset folder: only regular files.
    if (std::strchr(mode, 'r') && !std::strchr(mode, '+'))
        return IFileReadI::OpenRegularStream(path, false);
    return std::fopen(path, mode);
}

int fs_read_func(void* buffer, int n, void* file)
{
    if (!buffer || !file || n <= 0)
        return 0;
    return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(n), Stream(file)));
}

int fs_write_func(const void* data, int n, void* file)
{
    if (!data || !file || n <= 0)
        return 0;
    return static_cast<int>(std::fwrite(data, 1, static_cast<size_t>(n), Stream(file)));
}

int fs_seek_func(int offset, void* file)
{
    if (!file)
        return -1;
    return std::fseek(Stream(file), offset, SEEK_SET) == 0 ? 0 : -1;
}

int fs_seek_to_end_func(void* file)
{
    if (!file)
        return -1;
    return std::fseek(Stream(file), 0, SEEK_END) == 0 ? 0 : -1;
}

int fs_tell_func(void* file)
{
    if (!file)
        return -1;
    return static_cast<int>(std::ftell(Stream(file)));
}

bool fs_get_eof_func(void* file)
{
    if (!file)
        return true;
    return std::feof(Stream(file)) != 0;
}

int fs_close_func(void* file)
{
    if (file)
        std::fclose(Stream(file));
    return 0;
}

bool get_fontfile(const char* face, bool bold, bool italic, char* out, int size)
{
    if (!out || size <= 0)
        return false;
    out[0] = '\0';
    if (!face || !IsSafeFace(face))
        return false;

    int written;
    if (std::strcmp(face, "Arial Black") == 0)
    {
        written = std::snprintf(out, static_cast<size_t>(size), "%stahoma_bold_reflected.fnt", g_appPath);
    }
    else if (std::strcmp(face, "Tahoma") == 0)
    {
        const int language = CSingleton<CGameSettings>::GetInstance()->m_nLanguage;
        const char* name = "MicroFLF-Bold.ttf";
        if (language == kLanguageJapanese)
            name = USE_KR_LANG == 1 ? "NanumGothic.ttf" : "mplus-1c-regular.ttf";
        written = std::snprintf(out, static_cast<size_t>(size), "%s%s", g_appPath, name);
    }
    else
    {
        written = std::snprintf(out, static_cast<size_t>(size), "%s%s%s%s.ttf", g_appPath, face,
                                bold ? "B" : "", italic ? "I" : "");
    }
    if (written < 0 || written >= size)
    {
        out[0] = '\0';
        return false;
    }
    return true;
}
