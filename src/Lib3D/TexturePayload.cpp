#include "Lib3D/TexturePayload.h"

#include "Lib3D/Texture.h"
#include "app/AppLog.h"
#include "game/BaseFile.h"
#include "game/Memory.h"

namespace
{
// Bytes left in the file after its position; what a payload may claim.
int64_t Remaining(BaseFile* file)
{
    const int64_t size = file->fileSize();
    const int64_t pos = file->ftell();
    return size > pos ? size - pos : 0;
}
} // namespace

uint8_t* ReadPayload(BaseFile* file, int* length)
{
    const int32_t len = file->readInt();
    *length = 0;
    if (file->HasShortRead() || len < 0 || len > Texture::kMaxPayloadBytes || len > Remaining(file))
    {
        LogFailedCheck();
        return nullptr;
    }
    auto* bytes = static_cast<uint8_t*>(VideoAlloc(static_cast<unsigned>(len)));
    if (!bytes)
        return nullptr;
    // Packed files answer 0 for a whole read, memory files the count: the
    // short-read flag is what both agree on.
    if (len > 0)
        file->read(bytes, static_cast<unsigned>(len));
    if (file->HasShortRead())
    {
        LogFailedCheck();
        VideoFree(bytes);
        return nullptr;
    }
    *length = len;
    return bytes;
}
