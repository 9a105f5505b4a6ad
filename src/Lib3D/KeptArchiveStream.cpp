#include "Lib3D/KeptArchiveStream.h"

#include "app/AppLog.h"
#include "game/IFileReadI.h"

IFileReadI* KeptArchiveStream::For(int entryIndex, int archive, const char* path)
{
    if (m_pStream && (m_nOwner < 0 || m_nArchive != archive))
        Close();
    if (m_pStream)
        return m_pStream;
    m_pStream = path ? IFileReadI::Open(path) : nullptr;
    if (!m_pStream)
    {
        LogFailedCheck();
        return nullptr;
    }
    m_nOwner = entryIndex;
    m_nArchive = archive;
    return m_pStream;
}

void KeptArchiveStream::Close()
{
    if (m_pStream)
        IFileReadI::Close(m_pStream);
    m_pStream = nullptr;
    m_nOwner = -1;
    m_nArchive = -1;
}
