/*
 * Supplies the shared bookkeeping of the readers and the defaults for a reader without data. Count
 * is the common place where the total, the limit and the short-read flag change; Release resets
 * the first two but keeps the flag.
 */
#include "promotion/src/files/XPRIResourceReadI.h"

namespace xpr
{

XPRIResourceReadI::~XPRIResourceReadI()
{
    XPRIResourceReadI::Close();
}

void XPRIResourceReadI::Count(int n, int asked)
{
    m_total += n;
    // Stops at 0 instead of going negative: a limit of 10 becomes 6 after 4 bytes, and 0 after 15.
    m_limit = m_limit > n ? m_limit - n : 0;
    if (n < asked)
        m_shortRead = true;
}

int XPRIResourceReadI::Skip(int count)
{
    (void)count;
    return 0;
}

int XPRIResourceReadI::FetchData()
{
    return 0;
}

void XPRIResourceReadI::Release()
{
    m_total = 0;
    m_limit = 0;
    m_start = nullptr;
    m_end = nullptr;
    m_cursor = nullptr;
}

void XPRIResourceReadI::Close()
{
    Release();
}

int XPRIResourceReadI::Tell() const
{
    return 0;
}

int XPRIResourceReadI::Remaining() const
{
    return 0;
}

bool XPRIResourceReadI::Seek(int position)
{
    (void)position;
    return false;
}

} // namespace xpr
