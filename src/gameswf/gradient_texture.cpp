#include "gameswf/gradient_texture.h"

#include "gameswf/geometry.h"

#include <algorithm>
#include <cmath>

namespace gameswf
{

namespace
{
constexpr float kGradientSquare = 32768.f; // gradient units across the square, -16384..16384
constexpr float kHalfSquare = kGradientSquare / 2.f;

float to_linear(uint8_t c)
{
    const float v = c / 255.f;
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

uint8_t from_linear(float v)
{
    v = std::clamp(v, 0.f, 1.f);
    const float s = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.f / 2.4f) - 0.055f;
    return static_cast<uint8_t>(std::lround(std::clamp(s, 0.f, 1.f) * 255.f));
}

uint8_t mix(uint8_t a, uint8_t b, float f)
{
    return static_cast<uint8_t>(std::lround(a + (b - a) * f));
}

void put(uint8_t* texel, const rgba& c)
{
    texel[0] = c.m_r;
    texel[1] = c.m_g;
    texel[2] = c.m_b;
    texel[3] = c.m_a;
}

bool is_radial(const fill_style& fill)
{
    return fill.m_type == fill_style::RADIAL_GRADIENT || fill.m_type == fill_style::FOCAL_GRADIENT;
}

// Where along a focal gradient (0 at the focal point, 1 on the circle) the
// point (x, y) of the unit circle lies.
float focal_ratio(float x, float y, float focus)
{
    const float dx = x - focus, dy = y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0.f)
        return 0.f;
    const float ux = dx / length;
    // The ray from the focus through the point meets the circle at focus + s u.
    const float along = focus * ux;
    const float s = -along + std::sqrt(std::max(0.f, along * along - focus * focus + 1.f));
    return s > 0.f ? length / s : 1.f;
}

constexpr float kSpreadTexelsPerRadius = 128.f; // wanted density of an area image
constexpr int kSpreadRampEntries = 1024;        // colours looked up along the gradient

// Where a point at ratio r (0 at the centre or focus, 1 on the circle, more
// outside it) takes its colour under the spread: 0..1.
float spread_ratio(float r, int spread)
{
    if (spread == fill_style::SPREAD_REPEAT)
        return r - std::floor(r);
    if (spread == fill_style::SPREAD_REFLECT)
    {
        const float p = std::fmod(r, 2.f);
        return p > 1.f ? 2.f - p : p;
    }
    return std::min(r, 1.f);
}

// Texels of one side over extent gradient units: a power of two.
int spread_side(float extent)
{
    const float wanted = extent / kHalfSquare * kSpreadTexelsPerRadius;
    int side = kMinSpreadGradientSide;
    while (side < kMaxSpreadGradientSide && static_cast<float>(side) < wanted)
        side *= 2;
    return side;
}

bool contains(const rect& outer, const rect& inner)
{
    return inner.m_x_min >= outer.m_x_min && inner.m_x_max <= outer.m_x_max &&
           inner.m_y_min >= outer.m_y_min && inner.m_y_max <= outer.m_y_max;
}
} // namespace

rgba gradient_color(const fill_style& fill, float t)
{
    const array<gradient_record>& stops = fill.m_gradient;
    if (stops.empty())
        return fill.m_color;
    if (t <= stops.front().m_ratio)
        return stops.front().m_color;
    if (t >= stops.back().m_ratio)
        return stops.back().m_color;
    size_t i = 1;
    while (i + 1 < stops.size() && t > stops[i].m_ratio)
        ++i;
    const gradient_record& a = stops[i - 1];
    const gradient_record& b = stops[i];
    const float span = static_cast<float>(b.m_ratio) - static_cast<float>(a.m_ratio);
    const float f = span > 0.f ? (t - a.m_ratio) / span : 1.f;
    rgba out;
    out.m_a = mix(a.m_color.m_a, b.m_color.m_a, f);
    if (fill.m_interpolation == fill_style::INTERPOLATE_LINEAR_RGB)
    {
        auto channel = [f](uint8_t x, uint8_t y)
        { return from_linear(to_linear(x) + (to_linear(y) - to_linear(x)) * f); };
        out.m_r = channel(a.m_color.m_r, b.m_color.m_r);
        out.m_g = channel(a.m_color.m_g, b.m_color.m_g);
        out.m_b = channel(a.m_color.m_b, b.m_color.m_b);
    }
    else
    {
        out.m_r = mix(a.m_color.m_r, b.m_color.m_r, f);
        out.m_g = mix(a.m_color.m_g, b.m_color.m_g, f);
        out.m_b = mix(a.m_color.m_b, b.m_color.m_b, f);
    }
    return out;
}

std::unique_ptr<image> make_gradient_image(const fill_style& fill)
{
    if (!fill.is_gradient() || fill.m_gradient.empty())
        return nullptr;
    if (!is_radial(fill))
    {
        const bool reflect = fill.m_spread == fill_style::SPREAD_REFLECT;
        const int width = reflect ? 2 * kGradientRampTexels : kGradientRampTexels;
        auto ramp = std::make_unique<image>(image::RGBA, width, 1);
        for (int i = 0; i < kGradientRampTexels; ++i)
        {
            const rgba c = gradient_color(fill, static_cast<float>(i));
            put(ramp->row(0) + i * 4, c);
            if (reflect)
                put(ramp->row(0) + (width - 1 - i) * 4, c);
        }
        return ramp;
    }
    const float focus =
        fill.m_type == fill_style::FOCAL_GRADIENT ? std::clamp(fill.m_focal_point, -0.98f, 0.98f) : 0.f;
    auto disc = std::make_unique<image>(image::RGBA, kRadialGradientSide, kRadialGradientSide);
    for (int y = 0; y < kRadialGradientSide; ++y)
        for (int x = 0; x < kRadialGradientSide; ++x)
        {
            // Texel centres over the square -1..1.
            const float px = (x + 0.5f) * 2.f / kRadialGradientSide - 1.f;
            const float py = (y + 0.5f) * 2.f / kRadialGradientSide - 1.f;
            const float r = focus != 0.f ? focal_ratio(px, py, focus) : std::sqrt(px * px + py * py);
            put(disc->row(y) + x * 4, gradient_color(fill, std::min(r, 1.f) * 255.f));
        }
    return disc;
}

matrix gradient_texture_matrix(const fill_style& fill)
{
    // Shape twips to the gradient square, then the square to texels.
    const matrix to_square = invert(fill.m_matrix);
    matrix to_texels;
    if (is_radial(fill))
    {
        const float scale = kRadialGradientSide / kGradientSquare;
        to_texels.m_[0][0] = scale;
        to_texels.m_[0][2] = kHalfSquare * scale;
        to_texels.m_[1][1] = scale;
        to_texels.m_[1][2] = kHalfSquare * scale;
    }
    else
    {
        const float scale = kGradientRampTexels / kGradientSquare;
        to_texels.m_[0][0] = scale;
        to_texels.m_[0][2] = kHalfSquare * scale;
        to_texels.m_[1][1] = 0.f;
        to_texels.m_[1][2] = 0.5f; // the middle of the one row
    }
    return concatenate(to_texels, to_square);
}

render_handler::bitmap_wrap_mode gradient_wrap_mode(const fill_style& fill)
{
    // A padded radial image covers the circle only: beyond it the edge
    // texels (the last stop) go on.
    if (is_radial(fill) || fill.m_spread == fill_style::SPREAD_PAD)
        return render_handler::WRAP_CLAMP;
    return render_handler::WRAP_REPEAT;
}

bool gradient_spreads_over_area(const fill_style& fill)
{
    return is_radial(fill) && fill.m_spread != fill_style::SPREAD_PAD;
}

std::unique_ptr<image> make_spread_gradient_image(const fill_style& fill, const rect& area, matrix* to_texels)
{
    if (!fill.is_gradient() || fill.m_gradient.empty())
        return nullptr;
    // The box of the area's corners in gradient space (the circle has radius
    // kHalfSquare about the origin there).
    const matrix to_square = invert(fill.m_matrix);
    const rect box = transform_rect(to_square, area);
    const float width = std::max(box.m_x_max - box.m_x_min, 1.f);
    const float height = std::max(box.m_y_max - box.m_y_min, 1.f);
    const int columns = spread_side(width), rows = spread_side(height);
    matrix box_to_texels;
    box_to_texels.m_[0][0] = columns / width;
    box_to_texels.m_[0][2] = -box.m_x_min * columns / width;
    box_to_texels.m_[1][1] = rows / height;
    box_to_texels.m_[1][2] = -box.m_y_min * rows / height;
    *to_texels = concatenate(box_to_texels, to_square);

    rgba ramp[kSpreadRampEntries];
    for (int i = 0; i < kSpreadRampEntries; ++i)
        ramp[i] = gradient_color(fill, i * 255.f / (kSpreadRampEntries - 1));
    const float focus =
        fill.m_type == fill_style::FOCAL_GRADIENT ? std::clamp(fill.m_focal_point, -0.98f, 0.98f) : 0.f;
    auto texels = std::make_unique<image>(image::RGBA, columns, rows);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
        {
            // The texel's centre on the unit circle's scale.
            const float px = (box.m_x_min + (x + 0.5f) * width / columns) / kHalfSquare;
            const float py = (box.m_y_min + (y + 0.5f) * height / rows) / kHalfSquare;
            const float r = focus != 0.f ? focal_ratio(px, py, focus) : std::sqrt(px * px + py * py);
            const float t = spread_ratio(std::isfinite(r) ? r : 0.f, fill.m_spread);
            put(texels->row(y) + x * 4, ramp[std::lround(t * (kSpreadRampEntries - 1))]);
        }
    return texels;
}

gradient_fill gradient_fill_texture(const fill_style& fill, const rect& area, render_handler& handler)
{
    gradient_fill out;
    if (!gradient_spreads_over_area(fill))
    {
        out.m_bitmap = gradient_bitmap(fill, handler);
        out.m_to_texels = gradient_texture_matrix(fill);
        out.m_wrap = gradient_wrap_mode(fill);
        return out;
    }
    if (!fill.m_gradient_bitmap || !contains(fill.m_gradient_area, area))
    {
        std::unique_ptr<image> texels = make_spread_gradient_image(fill, area, &fill.m_gradient_texels);
        if (!texels)
            return out;
        fill.m_gradient_bitmap = handler.create_bitmap_info_rgba(*texels);
        fill.m_gradient_area = area;
    }
    out.m_bitmap = fill.m_gradient_bitmap.get_ptr();
    out.m_to_texels = fill.m_gradient_texels;
    out.m_wrap = render_handler::WRAP_CLAMP;
    return out;
}

bitmap_info* gradient_bitmap(const fill_style& fill, render_handler& handler)
{
    if (!fill.m_gradient_bitmap)
    {
        std::unique_ptr<image> texels = make_gradient_image(fill);
        if (!texels)
            return nullptr;
        fill.m_gradient_bitmap = handler.create_bitmap_info_rgba(*texels);
    }
    return fill.m_gradient_bitmap.get_ptr();
}

} // namespace gameswf
