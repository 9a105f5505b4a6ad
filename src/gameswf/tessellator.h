// Turns the filled regions of a shape into triangles with a trapezoid sweep:
// edges are cut into horizontal bands at every end point and crossing, and the
// spans of non-zero winding inside a band become trapezoids (two triangles).
// Self-crossing, overlapping and unclosed input gives triangles, never a failure.
#pragma once

#include "gameswf/array.h"

#include <cstddef>

namespace gameswf
{

// Triangles of one fill style: x, y of three corners per triangle (twips).
struct mesh
{
    int m_style = 0; // index into the shape's fill styles
    array<float> m_triangles;
};

class tessellator
{
public:
    // An edge with the style on its left (fill0) and on its right (fill1) as the
    // edge runs from (x0, y0) to (x1, y1); -1 for none.
    void add_edge(float x0, float y0, float x1, float y1, int fill0, int fill1);
    // One mesh per style that has area, in increasing style order.
    void run(array<mesh>& out) const;
    // Odd windings fill, even ones do not (the drawing API's rule); by
    // default every non-zero winding fills.
    void set_even_odd(bool even_odd) { m_even_odd = even_odd; }
    size_t get_edge_count() const { return m_edges.size(); }

private:
    struct edge
    {
        double m_x0, m_y0, m_x1, m_y1; // y0 < y1
        int m_fill0, m_fill1;
        int m_dir; // +1 when the input ran downwards, -1 upwards
    };
    void sweep(int style, array<float>& triangles) const;

    array<edge> m_edges;
    bool m_even_odd = false;
};

} // namespace gameswf
