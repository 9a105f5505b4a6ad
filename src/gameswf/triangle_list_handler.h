// A render handler that takes every mesh as a triangle list: strips and the
// unindexed short form arrive at the indexed draw_triangle_list (the software
// and nine-slice handlers, which cut or fill triangles one by one).
#pragma once

#include "gameswf/render_handler.h"

namespace gameswf
{

class triangle_list_handler : public render_handler
{
public:
    using render_handler::draw_triangle_list;
    void draw_mesh_strip(const float* coords, int vertex_count) override;
    void draw_triangle_list(const float* coords, int vertex_count) override
    {
        draw_triangle_list(coords, vertex_count, nullptr, 0);
    }
};

} // namespace gameswf
