// A shape of a movie (DefineShape 1 to 4, and the glyphs of fonts): fill and
// line styles, the paths as read, and after tessellate() the triangles of each
// fill style and the flattened outlines of each line style.
#pragma once

#include "gameswf/array.h"
#include "gameswf/bitmap_character_def.h"
#include "gameswf/bitmap_info.h"
#include "gameswf/character_def.h"
#include "gameswf/gameswf.h"
#include "gameswf/smart_ptr.h"
#include "gameswf/swf_records.h"
#include "gameswf/tessellator.h"

#include <cstdint>

namespace gameswf
{

class movie_definition;
class stream;

struct gradient_record
{
    uint8_t m_ratio = 0; // 0..255 along the gradient
    rgba m_color;
};

struct fill_style
{
    enum type_id
    {
        SOLID = 0x00,
        LINEAR_GRADIENT = 0x10,
        RADIAL_GRADIENT = 0x12,
        FOCAL_GRADIENT = 0x13,
        BITMAP_REPEAT = 0x40,
        BITMAP_CLIP = 0x41,
        BITMAP_REPEAT_HARD = 0x42, // not smoothed
        BITMAP_CLIP_HARD = 0x43,
    };

    bool is_gradient() const { return m_type >= LINEAR_GRADIENT && m_type <= FOCAL_GRADIENT; }
    bool is_bitmap() const { return m_type >= BITMAP_REPEAT && m_type <= BITMAP_CLIP_HARD; }
    bool is_clipped() const { return m_type == BITMAP_CLIP || m_type == BITMAP_CLIP_HARD; }

    enum spread_mode
    {
        SPREAD_PAD = 0,
        SPREAD_REFLECT = 1,
        SPREAD_REPEAT = 2,
    };
    enum interpolation_mode
    {
        INTERPOLATE_RGB = 0,
        INTERPOLATE_LINEAR_RGB = 1,
    };

    int m_type = SOLID;
    rgba m_color;    // solid colour; for a gradient its middle stop
    matrix m_matrix; // gradient or bitmap matrix
    array<gradient_record> m_gradient;
    int m_spread = SPREAD_PAD;
    int m_interpolation = INTERPOLATE_RGB;
    float m_focal_point = 0.f;                        // focal gradients, -1..1
    mutable smart_ptr<bitmap_info> m_gradient_bitmap; // the gradient's texels, made when first drawn
    // Of a radial or focal gradient that repeats or reflects: the shape area
    // (twips) its texels cover and the matrix from shape twips to them.
    mutable rect m_gradient_area;
    mutable matrix m_gradient_texels;
    int m_bitmap_id = -1;
    smart_ptr<bitmap_character_def> m_bitmap; // null when the id names no bitmap
};

struct line_style
{
    uint16_t m_width = 0; // twips
    rgba m_color;
    // DefineShape4 only:
    int m_start_cap = 0, m_end_cap = 0, m_join = 0; // 0 round, 1 none / bevel, 2 square / miter
    float m_miter_limit = 0.f;
    bool m_no_close = false;
    bool m_has_fill = false;
    fill_style m_fill; // when m_has_fill
};

// One edge in absolute twips; a straight edge has its control point at the anchor.
struct edge
{
    float m_cx, m_cy, m_ax, m_ay;
    bool is_straight() const { return m_cx == m_ax && m_cy == m_ay; }
};

struct path
{
    int m_fill0 = -1, m_fill1 = -1, m_line = -1; // indices into the shape's styles, -1 none
    float m_ax = 0.f, m_ay = 0.f;                // start point, twips
    array<edge> m_edges;
};

// The flattened points (x, y pairs, twips) of one outline with its line style.
struct line_strip
{
    int m_style = 0;
    array<float> m_points;
};

class shape_character_def : public character_def
{
public:
    explicit shape_character_def(int id) : character_def(id) {}
    kind get_kind() const override { return SHAPE; }

    // A DefineShape tag after its id (tag_type 2, 22, 32 or 83); bitmap fills are
    // looked up in movie. False when the stream failed or the records are cut.
    bool read(stream& in, int tag_type, movie_definition* movie);
    // A font glyph: the SHAPE record alone, one implicit solid fill style.
    bool read_glyph(stream& in);
    // Flattens the curves (at most tolerance twips off) and tessellates the fills.
    void tessellate(float tolerance = kDefaultCurveTolerance);

    const rect& get_bound() const { return m_bound; }
    const rect& get_edge_bound() const { return m_edge_bound; }
    const array<fill_style>& get_fill_styles() const { return m_fill_styles; }
    const array<line_style>& get_line_styles() const { return m_line_styles; }
    const array<path>& get_paths() const { return m_paths; }
    const array<mesh>& get_meshes() const { return m_meshes; }
    const array<line_strip>& get_line_strips() const { return m_line_strips; }
    // Strokes as triangles, one mesh per line style (shapes drawn by script).
    const array<mesh>& get_stroke_meshes() const { return m_stroke_meshes; }
    bool is_tessellated() const { return m_tessellated; }
    bool uses_fill_winding_rule() const { return m_flags & kFillWindingRule; }

    static constexpr float kDefaultCurveTolerance = 5.f;   // twips (a quarter pixel)
    static constexpr size_t kMaxTessellatedEdges = 200000; // larger shapes are not tessellated

private:
    friend class canvas_pen; // draws into a clip's canvas shape
    friend class morph_character_def; // reads its start shape and builds the shapes between
    static constexpr uint8_t kFillWindingRule = 0x04;

    bool read_styles(stream& in, int tag_type, movie_definition* movie);
    bool read_records(stream& in, int tag_type, movie_definition* movie, bool with_style);
    bool read_fill_style(stream& in, int tag_type, movie_definition* movie, fill_style& out);

    rect m_bound, m_edge_bound;      // twips; edge bounds equal the bounds before DefineShape4
    uint8_t m_flags = 0;             // DefineShape4 flag byte
    array<fill_style> m_fill_styles; // every style array of the shape, one after the other
    array<line_style> m_line_styles;
    size_t m_fill_base = 0, m_line_base = 0;   // first style of the current arrays
    size_t m_fill_count = 0, m_line_count = 0; // styles in the current arrays
    array<path> m_paths;
    array<mesh> m_meshes;
    array<line_strip> m_line_strips;
    array<mesh> m_stroke_meshes; // with m_drawn
    path m_open_close;           // with m_drawn: the edge that closes the fill still open
    bool m_has_open_close = false;
    bool m_drawn = false; // made by the drawing API: even-odd fills, strokes as triangles
    bool m_tessellated = false;
};

} // namespace gameswf
