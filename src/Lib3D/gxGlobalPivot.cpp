/*
 * Reads a pivot's length-prefixed name and hands it to the pivot only once all its bytes have
 * arrived.
 */
#include "Lib3D/gxGlobalPivot.h"

#include "game/BaseFile.h"

#include <new>

int gxGlobalPivot::LoadName(BaseFile* file)
{
    m_pName.reset();
    file->ClearShortRead();
    // A byte of 128 or more becomes negative, so a name has at most 127 characters.
    const int length = static_cast<int8_t>(file->readChar());
    if (file->HasShortRead() || length < 0)
        return -1;
    if (length == 0)
        return 0;
    std::unique_ptr<char[]> name(new (std::nothrow) char[length + 1]);
    if (!name)
        return -1;
    if (file->read(name.get(), static_cast<unsigned>(length + 1)) != length + 1)
        return -1;
    name[length] = '\0';
    m_pName = std::move(name);
    return 0;
}
