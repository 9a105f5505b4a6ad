// A singly linked list of welded vertices (one welding bucket). The list owns
// its vertices and deletes them with itself.
#pragma once

struct IdxVert;

class VtxDataList
{
public:
    VtxDataList() = default;
    ~VtxDataList();
    VtxDataList(const VtxDataList&) = delete;
    VtxDataList& operator=(const VtxDataList&) = delete;

    // The first vertex equal to v (IdxVert::operator==), null when none.
    IdxVert* Locate(const IdxVert& v) const;
    // Takes ownership of v and inserts it at the head.
    void Append(IdxVert* v);
    // Welds v into the list: the vertex equal to v, else a copy of v appended
    // with id `count` (count then advances). Null, count unchanged, when a copy
    // is needed but count has reached maxCount or the copy cannot be allocated
    // (count < maxCount).
    IdxVert* Weld(const IdxVert& v, int& count, int maxCount);
    int Count() const { return m_nCount; }
    // Deletes the head vertex; nothing on an empty list.
    void RmHead();
    IdxVert* Head() const { return m_pHead; }

private:
    IdxVert* m_pHead = nullptr; // owned chain through IdxVert::m_pNext
    int m_nCount = 0;
};
