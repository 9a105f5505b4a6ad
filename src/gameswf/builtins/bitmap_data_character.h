// A BitmapData shown on the stage (MovieClip.attachBitmap): one quad of the
// raster's size from the clip's origin, uploaded again when the raster
// changes; nothing while the raster is disposed.
#pragma once

#include "gameswf/character.h"
#include "gameswf/smart_ptr.h"

namespace gameswf
{

class as_bitmap_data;
class bitmap_info;

class bitmap_data_character : public character
{
public:
    bitmap_data_character(as_bitmap_data* data, root* owner, character* parent, int depth);
    ~bitmap_data_character() override;

    as_bitmap_data* get_bitmap_data() const { return m_data.get_ptr(); }
    void display(display_context& context) override;
    rect get_bound() const override;
    bool hit_test_local(float x, float y) const override;

private:
    smart_ptr<as_bitmap_data> m_data;
    smart_ptr<bitmap_info> m_bitmap; // the back end's copy of the raster
    uint32_t m_uploaded = 0;         // the raster's version in m_bitmap
};

} // namespace gameswf
