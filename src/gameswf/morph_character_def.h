// A morph shape (DefineMorphShape, DefineMorphShape2): a start shape with its
// styles and edges, and the end value of every style, edge and bound. A placed
// morph draws the shape in between at its ratio (0 the start, 65535 the end).
#pragma once

#include "gameswf/array.h"
#include "gameswf/character_def.h"
#include "gameswf/shape_character_def.h"
#include "gameswf/smart_ptr.h"

#include <cstdint>

namespace gameswf
{

class movie_definition;
class stream;

class morph_character_def : public character_def
{
public:
    explicit morph_character_def(int id);
    ~morph_character_def() override;
    kind get_kind() const override { return MORPH; }

    // The tag after its id (tag_type 46 or 84); bitmap fills are looked up in
    // movie. False, with a log line, when the records are cut or unreadable.
    bool read(stream& in, int tag_type, movie_definition* movie);

    // The tessellated shape at ratio (0..65535); the last few are kept.
    shape_character_def* shape_at(int ratio);
    const shape_character_def& get_start() const { return *m_start; }

    static constexpr int kMaxRatio = 65535;

private:
    struct end_edge
    {
        float m_x, m_y; // where the edge starts
        edge m_edge;
    };
    struct cached_shape
    {
        int m_ratio;
        smart_ptr<shape_character_def> m_shape;
    };
    static constexpr size_t kCachedShapes = 4;

    bool read_fill(stream& in, movie_definition* movie, fill_style& start, fill_style& end);
    smart_ptr<shape_character_def> interpolate(float t) const;

    smart_ptr<shape_character_def> m_start; // start styles and paths
    array<fill_style> m_end_fills;
    array<line_style> m_end_lines;
    array<end_edge> m_end_edges; // every edge of the end shape in order
    rect m_end_bound, m_end_edge_bound;
    array<cached_shape> m_cache; // most recent last
};

} // namespace gameswf
