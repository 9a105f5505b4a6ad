// The drawing API's pen on a clip's canvas shape (MovieClip moveTo, lineTo,
// curveTo, beginFill, lineStyle, endFill, clear): paths and styles appended to
// the shape, fills closed back to where they began, and the shape's bounds
// with and without the lines' width. The shape is tessellated again on its
// next use. Coordinates are twips of the clip.
#pragma once

#include "gameswf/shape_character_def.h"

namespace gameswf
{

class canvas_pen
{
public:
    void move_to(shape_character_def& shape, float x, float y);
    void line_to(shape_character_def& shape, float x, float y);
    void curve_to(shape_character_def& shape, float cx, float cy, float ax, float ay);
    // A fill for the paths that follow; an open fill is ended first.
    void begin_fill(shape_character_def& shape, const fill_style& fill);
    // Closes the open fill with a line back to where it began (drawn with
    // the line style in use) and ends it; nothing when no fill is open.
    void end_fill(shape_character_def& shape);
    // The line of the edges that follow; null for none.
    void set_line_style(shape_character_def& shape, const line_style* line);
    // Everything drawn goes; no fill, no line, the pen at the origin.
    void clear(shape_character_def& shape);

    float get_x() const { return m_x; }
    float get_y() const { return m_y; }
    bool is_filling() const { return m_fill >= 0; }

private:
    void add_edge(shape_character_def& shape, const edge& e);
    // Closes the current part of a fill (a move or the fill's end) without a line.
    void close_part(shape_character_def& shape, bool with_line);
    void grow(shape_character_def& shape, float x, float y);
    void note_open_close(shape_character_def& shape) const;

    float m_x = 0.f, m_y = 0.f;           // the pen
    int m_fill = -1;                      // fill style of the open fill, -1 none
    int m_line = -1;                      // line style in use, -1 none
    float m_part_x = 0.f, m_part_y = 0.f; // where the open fill's current part began
    bool m_part_drawn = false;            // the part has an edge
    bool m_path_open = false;             // the shape's last path takes the next edge
    bool m_has_bounds = false;
};

} // namespace gameswf
