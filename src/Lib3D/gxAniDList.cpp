#include "Lib3D/gxAniDList.h"

#include "app/AppLog.h"
#include "game/BaseFile.h"

#include <cstring>
#include <new>

int gxAniDList::load(BaseFile* file)
{
    file->ClearShortRead();
    const int palette = static_cast<int8_t>(file->readChar());
    if (file->HasShortRead() || palette < 0)
        return -1;
    if (palette > kMaxPalette)
    {
        LogFailedCheck(); // one draw blends at most 12 matrices
        return -1;
    }
    m_nPalette = static_cast<int8_t>(palette);
    for (int j = 0; j < palette; ++j)
        m_palette[j] = static_cast<int16_t>(file->readShort());
    const int length = file->readInt();
    if (file->HasShortRead() || length < 0)
        return -1;
    const unsigned size = file->fileSize();
    const unsigned pos = file->ftell();
    if (pos > size || static_cast<unsigned>(length) > size - pos)
        return -1;
    const int rounded = (length + kDataAlign - 1) / kDataAlign * kDataAlign;
    m_pData.reset(new (std::nothrow) uint8_t[rounded > 0 ? rounded : 1]());
    if (!m_pData)
        return -1;
    m_nDataLen = length;
    if (length > 0 && file->read(m_pData.get(), static_cast<unsigned>(length)) != static_cast<int>(length))
        return -1;
    return 0;
}

void gxAniDList::DeStripify()
{
    std::vector<uint16_t> out;
    for (int c = 0; c < m_nCommands; ++c)
    {
        const int first = m_offsets[static_cast<size_t>(c)];
        const int n = m_offsets[static_cast<size_t>(c) + 1] - first;
        const uint16_t* v = m_indices.data() + first;
        if (m_modes[static_cast<size_t>(c)] == kModeStrip)
        {
            for (int j = 0; j + 2 < n; ++j)
            {
                out.push_back(v[j]);
                out.push_back((j & 1) ? v[j + 2] : v[j + 1]);
                out.push_back((j & 1) ? v[j + 1] : v[j + 2]);
            }
        }
        else
        {
            out.insert(out.end(), v, v + n / 3 * 3);
        }
    }
    m_indices.swap(out);
    m_nCommands = 1;
    m_offsets.assign({0, static_cast<int32_t>(m_indices.size())});
    m_modes.assign(1, kModeTriangles);
    m_nMode = kModeTriangles;
}
