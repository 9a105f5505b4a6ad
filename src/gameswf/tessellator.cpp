#include "gameswf/tessellator.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace gameswf
{

namespace
{
constexpr double kEpsilon = 1e-9;       // twips; bands thinner than this are dropped
constexpr int kMaxSplitsPerBand = 4096; // crossings handled inside one band

struct active_edge
{
    double m_x0, m_y0, m_x1, m_y1;
    int m_winding;

    double x_at(double y) const { return m_x0 + (y - m_y0) * (m_x1 - m_x0) / (m_y1 - m_y0); }
};

void emit(array<float>& out, double ax, double ay, double bx, double by, double cx, double cy)
{
    const double area2 = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
    if (std::fabs(area2) <= kEpsilon)
        return;
    for (double v : {ax, ay, bx, by, cx, cy})
        out.push_back(static_cast<float>(v));
}

// Spans of non-zero (or odd) winding between top and bottom; the edges do
// not cross there.
void emit_band(array<active_edge*>& edges, double top, double bottom, bool even_odd, array<float>& out)
{
    const auto inside = [even_odd](int winding) { return even_odd ? (winding & 1) != 0 : winding != 0; };
    const double mid = (top + bottom) * 0.5;
    std::sort(edges.begin(), edges.end(),
              [mid](const active_edge* a, const active_edge* b) { return a->x_at(mid) < b->x_at(mid); });
    int winding = 0;
    const active_edge* left = nullptr;
    for (const active_edge* e : edges)
    {
        const int before = winding;
        winding += e->m_winding;
        if (!inside(before) && inside(winding))
        {
            left = e;
        }
        else if (inside(before) && !inside(winding) && left)
        {
            const double l0 = left->x_at(top), l1 = left->x_at(bottom);
            const double r0 = e->x_at(top), r1 = e->x_at(bottom);
            emit(out, l0, top, r0, top, r1, bottom);
            emit(out, l0, top, r1, bottom, l1, bottom);
            left = nullptr;
        }
    }
}
} // namespace

void tessellator::add_edge(float x0, float y0, float x1, float y1, int fill0, int fill1)
{
    if (fill0 == fill1 || y0 == y1 || !std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) ||
        !std::isfinite(y1))
        return;
    if (y0 < y1)
        m_edges.push_back({x0, y0, x1, y1, fill0, fill1, 1});
    else
        m_edges.push_back({x1, y1, x0, y0, fill0, fill1, -1});
}

void tessellator::run(array<mesh>& out) const
{
    std::set<int> styles;
    for (const edge& e : m_edges)
    {
        if (e.m_fill0 >= 0)
            styles.insert(e.m_fill0);
        if (e.m_fill1 >= 0)
            styles.insert(e.m_fill1);
    }
    for (int style : styles)
    {
        mesh m;
        m.m_style = style;
        sweep(style, m.m_triangles);
        if (!m.m_triangles.empty())
            out.push_back(std::move(m));
    }
}

void tessellator::sweep(int style, array<float>& triangles) const
{
    array<active_edge> edges;
    array<double> ys;
    for (const edge& e : m_edges)
    {
        const int winding = (e.m_fill1 == style ? 1 : 0) - (e.m_fill0 == style ? 1 : 0);
        if (winding == 0)
            continue;
        edges.push_back({e.m_x0, e.m_y0, e.m_x1, e.m_y1, winding * e.m_dir});
        ys.push_back(e.m_y0);
        ys.push_back(e.m_y1);
    }
    if (edges.empty())
        return;
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::sort(edges.begin(), edges.end(),
              [](const active_edge& a, const active_edge& b) { return a.m_y0 < b.m_y0; });

    array<active_edge*> active;
    size_t next = 0;
    for (size_t band = 0; band + 1 < ys.size(); ++band)
    {
        const double top = ys[band], bottom = ys[band + 1];
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [top](const active_edge* e) { return e->m_y1 <= top; }),
                     active.end());
        while (next < edges.size() && edges[next].m_y0 <= top)
        {
            if (edges[next].m_y1 > top)
                active.push_back(&edges[next]);
            ++next;
        }
        if (active.size() < 2)
            continue;

        // Split the band at crossings: the first crossing below cur is between
        // two edges adjacent in the order at cur.
        double cur = top;
        for (int split = 0; split < kMaxSplitsPerBand && bottom - cur > kEpsilon; ++split)
        {
            std::sort(active.begin(), active.end(),
                      [cur, bottom](const active_edge* a, const active_edge* b)
                      {
                          const double xa = a->x_at(cur), xb = b->x_at(cur);
                          if (xa != xb)
                              return xa < xb;
                          return a->x_at(bottom) < b->x_at(bottom);
                      });
            double crossing = bottom;
            for (size_t i = 0; i + 1 < active.size(); ++i)
            {
                const active_edge* a = active[i];
                const active_edge* b = active[i + 1];
                const double d0 = b->x_at(cur) - a->x_at(cur);
                const double d1 = b->x_at(bottom) - a->x_at(bottom);
                if (d1 >= 0.0 || d0 - d1 <= 0.0)
                    continue;
                const double y = cur + (bottom - cur) * d0 / (d0 - d1);
                if (y > cur + kEpsilon && y < crossing)
                    crossing = y;
            }
            emit_band(active, cur, crossing, m_even_odd, triangles);
            cur = crossing;
        }
        if (bottom - cur > kEpsilon)
            emit_band(active, cur, bottom, m_even_odd, triangles);
    }
}

} // namespace gameswf
