/*
 * Fills both headers in file order through sequential reads, with one success check at the end
 * instead of one per field.
 */
#include "sound/WavHeaders.h"

#include "game/BaseFile.h"

bool WavHeaders::Read(BaseFile& file, WavRiffHeader& riff, WavFormatHeader& format)
{
    // Drops a short read left by earlier use, so the final check covers these reads alone.
    file.ClearShortRead();
    if (file.fseek(0) != 0)
        return false;
    riff.m_nId = file.readUInt();
    riff.m_nSize = file.readUInt();
    riff.m_nForm = file.readUInt();
    format.m_nId = file.readUInt();
    format.m_nChunkSize = file.readUInt();
    format.m_nFormatTag = static_cast<uint16_t>(file.readUShort() & 0xFFFF);
    format.m_nChannels = static_cast<uint16_t>(file.readUShort() & 0xFFFF);
    format.m_nSampleRate = file.readUInt();
    format.m_nByteRate = file.readUInt();
    format.m_nBlockAlign = static_cast<uint16_t>(file.readUShort() & 0xFFFF);
    format.m_nBitsPerSample = static_cast<uint16_t>(file.readUShort() & 0xFFFF);
    // On success the position is byte 36 (12 + 24), with any format extras still unread; on false
    // the headers may hold partial values.
    return !file.HasShortRead();
}
