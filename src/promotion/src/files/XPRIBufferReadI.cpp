/*
 * Serves bytes from a borrowed memory block through three pointers: start, end and a cursor
 * between them. Open sets the pointers and the limit once; after that Read, Skip and Seek move
 * only the cursor, and Tell and Remaining are plain pointer differences. Reads and skips are
 * booked through the base's Count, while a Seek leaves the total, the limit and the short-read
 * flag as they were.
 */
#include "promotion/src/files/XPRIBufferReadI.h"

#include "promotion/src/util/XPRMemory.h"

#include <cstring>

namespace xpr
{

XPRIBufferReadI* XPRIBufferReadI::Open(const void* buffer, int length)
{
    if (!buffer || length < 0)
        return nullptr;
    XPRIBufferReadI* reader = new (NEW_XPR) XPRIBufferReadI();
    if (!reader)
        return nullptr;
    reader->m_start = static_cast<const uint8_t*>(buffer);
    reader->m_end = reader->m_start + length;
    reader->m_cursor = reader->m_start;
    reader->m_limit = length;
    return reader;
}

int XPRIBufferReadI::Read(void* destination, int length)
{
    if (length <= 0)
        return 0;
    const int left = Remaining();
    const int n = length < left ? length : left;
    if (n > 0)
    {
        std::memcpy(destination, m_cursor, static_cast<size_t>(n));
        m_cursor += n;
    }
    Count(n, length);
    return n;
}

int XPRIBufferReadI::Skip(int count)
{
    if (count <= 0)
        return 0;
    const int left = Remaining();
    const int moved = count < left ? count : left;
    m_cursor += moved;
    // The overshoot past the end counts too, and the skip is short.
    Count(count, count);
    // Count was given count for both arguments, so it cannot see the shortage and the flag is set
    // here. With 2 bytes left, Skip(5) returns 2 yet adds 5 to the total.
    if (moved < count)
        m_shortRead = true;
    return moved;
}

int XPRIBufferReadI::Tell() const
{
    return static_cast<int>(m_cursor - m_start);
}

int XPRIBufferReadI::Remaining() const
{
    return static_cast<int>(m_end - m_cursor);
}

bool XPRIBufferReadI::Seek(int position)
{
    // A position equal to the size is valid and leaves nothing to read.
    if (position < 0 || position > static_cast<int>(m_end - m_start))
        return false;
    m_cursor = m_start + position;
    return true;
}

} // namespace xpr
