// A promotion byte reader over a file, opened for reading with the
// module-wide prefix GLOBAL_FILE_PATH before its path. Only regular files
// open (a FIFO or a folder under the name is refused).
#pragma once

#include "promotion/src/files/XPRIResourceReadI.h"

namespace xpr
{

constexpr int kGlobalFilePathSize = 256;
// Put before every path a file reader opens; empty unless set (the module
// passes full paths). Renderer thread.
extern char GLOBAL_FILE_PATH[kGlobalFilePathSize];

class XPRIFileReadI : public XPRIResourceReadI
{
public:
    ~XPRIFileReadI() override; // closes the file

    // A new reader (the caller deletes it), or null with the log line "file
    // open err" when the file is missing or cannot be opened, or when the
    // prefix and the path do not fit in a path.
    static XPRIFileReadI* Open(const char* path);
    // The size of the file at the path in bytes, 0 when it is missing (the
    // file is closed again).
    static int GetSize(const char* path);

    // Up to length bytes: the real count; fewer than asked sets the
    // short-read flag.
    int Read(void* destination, int length) override;
    // Seeks forward when count is positive, never past the end of the file:
    // the bytes moved; a skip cut by the end sets the short-read flag.
    int Skip(int count) override;
    // Closes the file and releases the bookkeeping.
    void Close() override;
    int Tell() const override;
    int Remaining() const override;
    bool Seek(int position) override;

private:
    int m_size = 0;     // bytes in the file when it was opened
    int m_position = 0; // where the next read starts
};

} // namespace xpr
