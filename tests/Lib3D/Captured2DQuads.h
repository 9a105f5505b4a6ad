// What the render core's 2D batch drew, read back from the client arrays its
// flush leaves pointed at: one record per quad with its screen rectangle, its
// texture corners and the alpha of its first vertex.
#pragma once

#include "Lib3D/Lib3D.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace lib3dtest
{

struct Quad
{
    float x0, y0, x1, y1; // top-left and bottom-right corners
    float uv[4][2];       // top-left, top-right, bottom-right, bottom-left
    uint8_t alpha;
};

// The first n quads of the batch's last flush, read back from the client
// arrays it left pointed at (texture corners only when a texture-coordinate
// array was set; an untextured flush leaves the last one in place).
inline std::vector<Quad> ReadFlushed2DQuads(int n)
{
    std::vector<Quad> out;
    void* posPtr = nullptr;
    void* uvPtr = nullptr;
    void* colPtr = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &posPtr);
    glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &uvPtr);
    glGetPointerv(GL_COLOR_ARRAY_POINTER, &colPtr);
    const float* pos = static_cast<const float*>(posPtr);
    const float* uv = static_cast<const float*>(uvPtr);
    const uint8_t* col = static_cast<const uint8_t*>(colPtr);
    for (int q = 0; q < n && pos; ++q)
    {
        Quad quad{1e9f, 1e9f, -1e9f, -1e9f, {}, col ? col[q * 24 + 3] : uint8_t(0)};
        const float* p = pos + q * 12;
        for (int v = 0; v < 6; ++v)
        {
            quad.x0 = std::min(quad.x0, p[v * 2]);
            quad.y0 = std::min(quad.y0, p[v * 2 + 1]);
            quad.x1 = std::max(quad.x1, p[v * 2]);
            quad.y1 = std::max(quad.y1, p[v * 2 + 1]);
        }
        for (int v = 0; v < 6 && uv; ++v)
        {
            const bool right = p[v * 2] == quad.x1, bottom = p[v * 2 + 1] == quad.y1;
            const int corner = bottom ? (right ? 2 : 3) : (right ? 1 : 0);
            quad.uv[corner][0] = uv[q * 12 + v * 2];
            quad.uv[corner][1] = uv[q * 12 + v * 2 + 1];
        }
        out.push_back(quad);
    }
    return out;
}

// Flushes the batch (default preset) and returns the quads it drew.
inline std::vector<Quad> FlushCaptured2DQuads(Lib3D& core)
{
    const int n = core.Pending2DQuads();
    core.Flush2D(-1);
    return ReadFlushed2DQuads(n);
}

} // namespace lib3dtest
