#include "Menu/texture_cxform_stages.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kChannelMax = 255.f; // additive terms are in byte units

float unit_clamp(float v)
{
    return v > 0.f ? std::min(v, 1.f) : 0.f;
}

uint8_t to_byte(float v)
{
    return static_cast<uint8_t>(unit_clamp(v) * kChannelMax);
}

// The first stage's scale for a multiplier of size m: 1, 2 or 4.
float stage_scale(float m)
{
    return m <= 1.f ? 1.f : m <= 2.f ? 2.f : 4.f;
}

// Makes unit the active one, texturing with texture, in combine mode.
void begin_stage(int unit, unsigned texture)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
}

// One stage: the previous result combined with the stage's constant colour.
void combine_stage(int unit, unsigned texture, GLint rgb_mode, const float* constant, bool interpolate)
{
    begin_stage(unit, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, rgb_mode);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, rgb_mode);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    if (interpolate)
    {
        // previous x keep + (1 - previous) x (1 - keep)
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_ONE_MINUS_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC2_RGB, GL_CONSTANT);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC2_ALPHA, GL_CONSTANT);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_ALPHA, GL_SRC_ALPHA);
    }
    else
    {
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_CONSTANT);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GL_CONSTANT);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    }
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1.f);
    glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 1.f);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
}
} // namespace

texture_cxform_stages texture_cxform_stages::from(const gameswf::cxform& cx)
{
    texture_cxform_stages s;
    const float largest_rgb =
        std::max({std::fabs(cx.m_[0][0]), std::fabs(cx.m_[1][0]), std::fabs(cx.m_[2][0])});
    s.m_rgb_scale = stage_scale(largest_rgb);
    s.m_alpha_scale = stage_scale(std::fabs(cx.m_[3][0]));
    for (int i = 0; i < 4; ++i)
    {
        const float m = cx.m_[i][0];
        float add = cx.m_[i][1] / kChannelMax;
        s.m_multiplier[i] = to_byte(std::fabs(m) / (i < 3 ? s.m_rgb_scale : s.m_alpha_scale));
        if (m < 0.f)
        {
            s.m_invert = true;
            s.m_keep[i] = 0.f;
            add -= 1.f; // c m + a = (1 - c |m|) + (a - 1)
        }
        s.m_up[i] = unit_clamp(add);
        s.m_down[i] = unit_clamp(-add);
        s.m_add = s.m_add || s.m_up[i] > 0.f;
        s.m_subtract = s.m_subtract || s.m_down[i] > 0.f;
    }
    return s;
}

bool texture_cxform_stages::operator==(const texture_cxform_stages& o) const
{
    // The multipliers travel in the vertex colours: they do not part batches.
    return m_rgb_scale == o.m_rgb_scale && m_alpha_scale == o.m_alpha_scale && m_invert == o.m_invert &&
           m_add == o.m_add && m_subtract == o.m_subtract && std::equal(m_keep, m_keep + 4, o.m_keep) &&
           std::equal(m_up, m_up + 4, o.m_up) && std::equal(m_down, m_down + 4, o.m_down);
}

int texture_cxform_stages::apply(int first_unit, int unit_limit, unsigned texture) const
{
    int unit = first_unit;
    if (m_invert && unit < unit_limit)
        combine_stage(unit++, texture, GL_INTERPOLATE, m_keep, true);
    if (m_add && unit < unit_limit)
        combine_stage(unit++, texture, GL_ADD, m_up, false);
    if (m_subtract && unit < unit_limit)
        combine_stage(unit++, texture, GL_SUBTRACT, m_down, false);
    glActiveTexture(GL_TEXTURE0);
    return unit;
}

void premultiply_stage(int unit, unsigned texture)
{
    begin_stage(unit, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1.f);
    glActiveTexture(GL_TEXTURE0);
}

void texture_cxform_stages::apply_scale() const
{
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, m_rgb_scale);
    glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, m_alpha_scale);
}

void texture_cxform_stages::restore_first_stage()
{
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1.f);
    glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 1.f);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}
