// The colour transform of a textured fill (bitmap or gradient) on OpenGL ES
// 1.1's fixed texture stages: the vertex colour carries the multipliers' size
// (divided by the first stage's scale of 2 or 4 when a multiplier is above 1,
// up to 4), and up to three more stages give what it cannot: the channels
// with a negative multiplier inverted (c * m + a = (1 - c |m|) + (a - 1)), the
// positive additive terms added and the negative ones subtracted, each stage
// clamping as the transform's result clamps. Renderer thread only.
#pragma once

#include "gameswf/gameswf.h"

#include <cstdint>

struct texture_cxform_stages
{
    // Of cx (multipliers 1.0 = unchanged, additive terms in 0..255 units).
    static texture_cxform_stages from(const gameswf::cxform& cx);

    bool operator==(const texture_cxform_stages& o) const;
    bool operator!=(const texture_cxform_stages& o) const { return !(*this == o); }
    // Stages beyond the first (the texture times the vertex colour).
    int extra_units() const { return (m_invert ? 1 : 0) + (m_add ? 1 : 0) + (m_subtract ? 1 : 0); }

    // Whether the first stage scales its result (a multiplier above 1).
    bool scaled() const { return m_rgb_scale != 1.f || m_alpha_scale != 1.f; }
    // The first stage (unit 0, the active one): texture x vertex colour, times
    // the scales; restore_first_stage goes back to the plain modulation.
    void apply_scale() const;
    static void restore_first_stage();

    // Sets the stages from first_unit on (at most up to unit_limit, exclusive),
    // each sampling texture (its colour unused) and combining the previous
    // stage with its constant; answers the next free unit. The active unit is
    // texture unit 0 again afterwards.
    int apply(int first_unit, int unit_limit, unsigned texture) const;

    uint8_t m_multiplier[4] = {255, 255, 255,
                               255}; // |multiplier| / scale per channel r, g, b, a, clamped to 1
    float m_rgb_scale = 1.f;         // 1, 2 or 4
    float m_alpha_scale = 1.f;
    bool m_invert = false;                  // some multiplier is negative
    float m_keep[4] = {1.f, 1.f, 1.f, 1.f}; // 1: channel as is, 0: inverted
    bool m_add = false;
    float m_up[4] = {0.f, 0.f, 0.f, 0.f}; // added, 0..1
    bool m_subtract = false;
    float m_down[4] = {0.f, 0.f, 0.f, 0.f}; // subtracted, 0..1
};

// A stage at unit giving colour x alpha of the stages before it (a
// premultiplied source, for the blend modes that want one), sampling texture
// (its colour unused). The active unit is texture unit 0 again afterwards.
void premultiply_stage(int unit, unsigned texture);
