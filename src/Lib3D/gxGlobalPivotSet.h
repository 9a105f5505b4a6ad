// The global pivots of an animated object with their computed bits, and the
// computation of a pivot's transform from an animation: each pivot is worked
// out once per instance evaluation, after its rotation and translation
// parents. The object owns one set; instances take turns evaluating it.
#pragma once

#include "Lib3D/gxGlobalPivot.h"

#include <cstdint>
#include <memory>

class CCamera;
class gxAnimation;

class gxGlobalPivotSet
{
public:
    // count pivots with negative parents and identity matrices, all bits
    // clear: 0; -1 for a negative count or no memory (the set is then empty).
    int Init(int count);
    int GetCount() const { return m_nCount; }
    // Pivot g, 0..count - 1.
    gxGlobalPivot& operator[](int g) { return m_pPivots[g]; }
    const gxGlobalPivot& operator[](int g) const { return m_pPivots[g]; }

    // True when every parent is negative or names a pivot of the set and no
    // pivot is its own ancestor through any chain of rotation and translation
    // parents. Compute relies on it: a loader refuses a set that fails.
    bool ValidateParents() const;

    void ClearComputed();
    bool IsComputed(int g) const { return (m_pComputed[g >> 5] >> (g & 31)) & 1u; }
    void SetComputed(int g) { m_pComputed[g >> 5] |= 1u << (g & 31); }

    // Pivot g's matrix at t, its parents first (a negative parent counts as the
    // identity). Nothing for a negative g or one already computed; g past the
    // set logs a failed check. Channel 2g + 1's kind decides: a look-at faces
    // the camera (its position from channel 2g placed by the translation
    // parent, seen through the camera); a copy rotation takes the rotation
    // parent's whole matrix; any other kind is the rotation parent's matrix
    // times the channel's rotation. Except for the look-at the translation is
    // channel 2g's value placed by the translation parent. camera supplies the
    // view matrix and its inverse; null counts as identity for both.
    void Compute(int g, float t, gxAnimation& animation, const CCamera* camera);

private:
    const Matrix* Parent(int index) const;

    std::unique_ptr<gxGlobalPivot[]> m_pPivots; // owned, m_nCount pivots
    std::unique_ptr<uint32_t[]> m_pComputed;    // owned, (count >> 5) + 1 words of computed bits
    int m_nCount = 0;
};
