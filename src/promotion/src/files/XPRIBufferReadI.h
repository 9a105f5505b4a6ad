// A promotion byte reader over a buffer in memory (borrowed: the caller keeps
// it alive and frees it after the reader).
#pragma once

#include "promotion/src/files/XPRIResourceReadI.h"

namespace xpr
{

class XPRIBufferReadI : public XPRIResourceReadI
{
public:
    // A new reader over length bytes (the caller deletes it); null for a null
    // buffer, a negative length or a failed allocation.
    static XPRIBufferReadI* Open(const void* buffer, int length);

    // min(length, bytes left); fewer than asked sets the short-read flag.
    int Read(void* destination, int length) override;
    // Nothing for counts of 0 or less. Past the end the cursor stops at the
    // end: the overshoot is added to the total and taken from the limit while
    // the limit allows it (else the limit becomes 0), and the short-read flag
    // is set. Returns the bytes the cursor moved.
    int Skip(int count) override;
    int Tell() const override;
    int Remaining() const override;
    bool Seek(int position) override;
};

} // namespace xpr
