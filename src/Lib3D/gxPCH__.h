// A placeholder of an animated object: a named attachment point (a global
// pivot and an offset), used for example for a car's tyre trails.
#pragma once

#include <cstdint>
#include <memory>

class BaseFile;

struct gxPCH__
{
    // Reads a name when withName, then s16 global pivot, f32 tx, ty, tz and f32
    // qx, qy, qz, qw. 0; -1 for a bad name, a pivot outside 0..pivotCount - 1
    // or a short read.
    int load(BaseFile* file, bool withName, int pivotCount);
    const char* GetName() const { return m_pName ? m_pName.get() : ""; }

    int16_t m_nPivot = 0;                   // global pivot (checked at load)
    float m_translation[3] = {};            // offset, cm
    float m_quat[4] = {0.f, 0.f, 0.f, 1.f}; // offset rotation x, y, z, w
    std::unique_ptr<char[]> m_pName;        // owned; null: none
};
