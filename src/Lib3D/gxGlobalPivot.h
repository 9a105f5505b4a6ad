// A node of an animated object's hierarchy: its orientation hangs below a
// rotation parent and its position below a translation parent. The matrix is
// the pivot's current transform, recomputed for every instance and frame.
#pragma once

#include "Lib3D/Matrix.h"

#include <memory>

class BaseFile;

struct gxGlobalPivot
{
    gxGlobalPivot() { m_matrix.LoadIdentity(); }

    // Reads a name: s8 length L, then, when L is not 0, L + 1 bytes (the text
    // and its terminator; the stored text always ends at L). 0; -1 for a
    // negative length, a short read or no memory (the name is then empty).
    int LoadName(BaseFile* file);
    const char* GetName() const { return m_pName ? m_pName.get() : ""; }

    int m_nRotParent = -1;           // pivot index; negative: the identity
    int m_nTransParent = -1;         // pivot index; negative: the identity
    Matrix m_matrix;                 // current transform, model space of the instance
    std::unique_ptr<char[]> m_pName; // owned; null: no name
};
