// Nine-slice scaling of a sprite or button with a scaling grid (the
// DefineScalingGrid tag or MovieClip.scale9Grid): the grid's centre rectangle
// and the clip's bounds cut the clip's own coordinates into nine regions.
// When the clip is drawn scaled, its own shapes are drawn through a mapping
// in which the corner regions keep their size, the top and bottom regions
// stretch only across, the left and right ones only down, and the centre
// takes the rest both ways (the corners shrink only once the centre is
// gone). The clip's world matrix holds the scale: a clip that is rotated or
// skewed there scales as usual. Child clips and texts are not mapped.
#pragma once

#include "gameswf/array.h"
#include "gameswf/gameswf.h"

namespace gameswf
{

class character;
class render_handler;
class shape_character_def;

class nine_slice_grid
{
public:
    // The mapping of a clip with world matrix world, bounds (its own twips)
    // and grid centre. False when it would change nothing or cannot apply:
    // a rotated or skewed world matrix, empty bounds or grid.
    bool set(const matrix& world, const rect& bounds, const rect& grid);
    // The mapping of a clip from its scaling grid, world matrix and bounds;
    // false when it has no grid or set() refuses.
    bool set_for(const character& clip);

    // A point of the clip's own coordinates to the stage (the movie's twips).
    void map(float x, float y, float* out_x, float* out_y) const;
    // Hit tests: a point of the clip's own coordinates as the clip scales
    // as usual (what its world matrix takes to the stage) to the point of
    // its own shapes drawn there.
    void unmap_local(float x, float y, float* out_x, float* out_y) const;
    const matrix& get_world() const { return m_world; }

    // Cuts the triangles (x, y pairs in the clip's own coordinates, three
    // points each) at the grid lines and appends the pieces, mapped to the
    // stage, to out (three points each).
    void map_triangles(const float* coords, int vertex_count, array<float>& out) const;
    // Maps a polyline, with points added where a slanted segment crosses a
    // grid line (axis-parallel segments map exactly without them).
    void map_polyline(const float* coords, int vertex_count, array<float>& out) const;

    // Whether ch is one of the clip's own shapes the mapping applies to
    // (shapes and morphs, not clips or texts).
    static bool is_own_shape(const character& ch);

    // Draws a shape the clip holds (shape_to_clip: the shape's own matrix)
    // through the mapping, under the colour transform already set.
    void draw_shape(render_handler& handler, const matrix& shape_to_clip,
                    const shape_character_def& shape) const;

private:
    // One direction: the clip's bounds b0..b1 cut at p0 and p1, with the
    // stage length per twip in each of the three bands.
    struct axis
    {
        float m_start = 0.f;          // stage position of b0
        float m_sign = 1.f;           // -1 when the world matrix mirrors
        float m_b0 = 0.f;             // bounds start
        float m_cuts[2] = {0.f, 0.f}; // the grid lines, inside the bounds
        float m_scales[3] = {1.f, 1.f, 1.f};

        bool set(float scale, float translate, float b0, float b1, float g0, float g1);
        float map(float u) const;
        float unmap(float stage) const;
    };

    axis m_x, m_y;
    matrix m_world;
};

} // namespace gameswf
