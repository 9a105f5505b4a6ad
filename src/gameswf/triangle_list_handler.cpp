#include "gameswf/triangle_list_handler.h"

#include "gameswf/array.h"

namespace gameswf
{

void triangle_list_handler::draw_mesh_strip(const float* coords, int vertex_count)
{
    if (!coords || vertex_count < 3)
        return;
    array<uint16_t> indices;
    for (int i = 0; i + 2 < vertex_count && i + 2 <= 0xFFFF; ++i)
        for (int v : {i, i + 1, i + 2})
            indices.push_back(static_cast<uint16_t>(v));
    draw_triangle_list(coords, vertex_count, indices.data(), static_cast<int>(indices.size()));
}

} // namespace gameswf
