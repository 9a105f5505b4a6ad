#include "gameswf/builtins/bitmap_data_character.h"

#include "gameswf/bitmap_info.h"
#include "gameswf/builtins/as_bitmap_data.h"
#include "gameswf/geometry.h"
#include "gameswf/render_handler.h"
#include "gameswf/transformed_bitmap.h"

namespace gameswf
{

bitmap_data_character::bitmap_data_character(as_bitmap_data* data, root* owner, character* parent, int depth)
    : character(nullptr, nullptr, owner, parent, depth), m_data(data)
{
}

bitmap_data_character::~bitmap_data_character() = default;

rect bitmap_data_character::get_bound() const
{
    rect r;
    if (m_data && m_data->is_valid())
    {
        r.m_x_max = static_cast<float>(m_data->get_width()) * kTwipsPerPixel;
        r.m_y_max = static_cast<float>(m_data->get_height()) * kTwipsPerPixel;
    }
    return r;
}

bool bitmap_data_character::hit_test_local(float x, float y) const
{
    const rect r = get_bound();
    return x >= r.m_x_min && x < r.m_x_max && y >= r.m_y_min && y < r.m_y_max;
}

void bitmap_data_character::display(display_context& context)
{
    if (!get_visible() || !context.m_handler || !m_data)
        return;
    const image* im = m_data->get_image();
    if (!im)
    {
        m_bitmap = nullptr;
        return;
    }
    if (!m_bitmap || m_uploaded != m_data->get_version())
    {
        m_bitmap = render::create_bitmap_info_rgba(*im);
        m_uploaded = m_data->get_version();
    }
    draw_transformed_bitmap(*context.m_handler, get_world_matrix(), m_bitmap.get_ptr(), get_bound(),
                            get_world_cxform());
    do_display_callback(*context.m_handler);
}

} // namespace gameswf
