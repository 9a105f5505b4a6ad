#include "gameswf/transformed_bitmap.h"

#include "gameswf/bitmap_info.h"
#include "gameswf/geometry.h"
#include "gameswf/render_handler.h"

#include <algorithm>

namespace gameswf
{

bool cxform_only_scales(const cxform& cx)
{
    for (int i = 0; i < 4; ++i)
        if (cx.m_[i][0] < 0.f || cx.m_[i][0] > 1.f || cx.m_[i][1] != 0.f)
            return false;
    return true;
}

void draw_transformed_bitmap(render_handler& handler, const matrix& world, bitmap_info* bitmap,
                             const rect& bounds, const cxform& cx)
{
    if (!bitmap)
        return;
    if (cxform_only_scales(cx))
    {
        const rect uv{0.f, 1.f, 0.f, 1.f};
        handler.draw_bitmap(world, bitmap, bounds, uv, transform_color(cx, rgba()));
        return;
    }
    const float width = bounds.m_x_max - bounds.m_x_min, height = bounds.m_y_max - bounds.m_y_min;
    if (!(width > 0.f) || !(height > 0.f))
        return;
    // Twips of the rectangle to the bitmap's pixels.
    matrix to_pixels;
    to_pixels.m_[0][0] = static_cast<float>(std::max(1, bitmap->get_width())) / width;
    to_pixels.m_[0][2] = -bounds.m_x_min * to_pixels.m_[0][0];
    to_pixels.m_[1][1] = static_cast<float>(std::max(1, bitmap->get_height())) / height;
    to_pixels.m_[1][2] = -bounds.m_y_min * to_pixels.m_[1][1];
    const float quad[12] = {bounds.m_x_min, bounds.m_y_min, bounds.m_x_max, bounds.m_y_min,
                            bounds.m_x_max, bounds.m_y_max, bounds.m_x_min, bounds.m_y_min,
                            bounds.m_x_max, bounds.m_y_max, bounds.m_x_min, bounds.m_y_max};
    handler.set_matrix(world);
    handler.set_cxform(cx);
    handler.fill_style_bitmap(0, bitmap, to_pixels, render_handler::WRAP_CLAMP);
    handler.draw_triangle_list(quad, 6, nullptr, 0);
    handler.fill_style_disable(0);
}

} // namespace gameswf
