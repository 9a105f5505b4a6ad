#include "Lib3D/VtxDataList.h"

#include "Lib3D/IdxVert.h"

#include <new>

VtxDataList::~VtxDataList()
{
    while (m_pHead)
        RmHead();
}

IdxVert* VtxDataList::Locate(const IdxVert& v) const
{
    for (IdxVert* p = m_pHead; p; p = p->m_pNext)
    {
        if (*p == v)
            return p;
    }
    return nullptr;
}

void VtxDataList::Append(IdxVert* v)
{
    if (!v)
        return;
    v->m_pNext = m_pHead;
    m_pHead = v;
    ++m_nCount;
}

IdxVert* VtxDataList::Weld(const IdxVert& v, int& count, int maxCount)
{
    if (IdxVert* same = Locate(v))
        return same;
    if (count >= maxCount)
        return nullptr;
    IdxVert* added = new (std::nothrow) IdxVert(v);
    if (!added)
        return nullptr;
    added->m_nId = count++;
    Append(added);
    return added;
}

void VtxDataList::RmHead()
{
    if (!m_pHead)
        return;
    IdxVert* next = m_pHead->m_pNext;
    delete m_pHead;
    m_pHead = next;
    --m_nCount;
}
