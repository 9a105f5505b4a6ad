// The archive stream that a resource library keeps open between consecutive
// loads, so that a batch of loads from one archive opens it once. Game thread
// only.
#pragma once

class IFileReadI;

class KeptArchiveStream
{
public:
    KeptArchiveStream() = default;
    ~KeptArchiveStream() { Close(); }
    KeptArchiveStream(const KeptArchiveStream&) = delete;
    KeptArchiveStream& operator=(const KeptArchiveStream&) = delete;

    // The stream to read an entry of `archive` from: the kept one when it was
    // opened for the same archive, otherwise the kept one is closed and the
    // file at path opened, with the entry as its owner. Null (failed check
    // logged) when the file cannot be opened; nothing is kept then. The stream
    // stays owned here.
    IFileReadI* For(int entryIndex, int archive, const char* path);
    // Closes the kept stream; the owner becomes -1.
    void Close();
    IFileReadI* Get() const { return m_pStream; }
    int Owner() const { return m_nOwner; }

private:
    IFileReadI* m_pStream = nullptr; // owned; null when none is kept
    int m_nOwner = -1;               // entry index it was opened through, -1 none
    int m_nArchive = -1;             // archive index it reads
};
