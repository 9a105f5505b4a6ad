// Typed little-endian writes of a save file's fields, on top of the atomic
// writer. A failed write is sticky: Commit then refuses and the old file stays.
#pragma once

#include "platform/AtomicFile.h"

#include <cstdint>
#include <string>

class SaveWriter
{
public:
    // Opens the temporary file for path; Failed() when that did not work.
    explicit SaveWriter(const char* path) { m_file.Open(path); }

    bool WriteU8(uint8_t v) { return m_file.Write(&v, 1); }
    bool WriteU16(uint16_t v);
    bool WriteU32(uint32_t v);
    bool WriteI32(int32_t v) { return WriteU32(static_cast<uint32_t>(v)); }
    bool WriteF32(float v);
    bool WriteBytes(const void* data, unsigned size) { return m_file.Write(data, size); }

    bool Failed() const { return m_file.Failed(); }
    // What failed first ("write: No space left on device"), "" when nothing did.
    std::string ErrorText() const { return m_file.ErrorText(); }
    // Replaces the old file; false (old file kept) when anything failed.
    bool Commit() { return m_file.Commit(); }

private:
    platform::AtomicFileWriter m_file;
};
