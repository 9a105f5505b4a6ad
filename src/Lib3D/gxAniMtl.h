// The material of a material group of an animated object: a render-state
// preset, a material colour whose alpha a channel may drive, and texture
// offsets of stages 0 and 1 that channels may scroll. Shared by the object's
// instances, each of which evaluates it before drawing.
#pragma once

#include "Lib3D/GXTypes.h"

#include <cstdint>

class BaseFile;
class gxAnimation;

class gxAniMtl
{
public:
    // Bits of the record's flags.
    static constexpr int kHasAlphaChannel = 0x1;
    static constexpr int kHasUChannels = 0x2;
    static constexpr int kHasVChannels = 0x4;
    static constexpr int kStages = 2;

    gxAniMtl();

    // Reads one material record: s16 flags; s16 preset (validated against the
    // loaded presets); f32 alpha (clamped to 0..1); when flags > 0 the s16
    // alpha channel (bit 0), the stage 0 and 1 u channels (bit 1) and v
    // channels (bit 2). channels becomes at least every channel index read plus
    // 1. 0; -1 when the record ends early (the material is then undefined).
    int load(BaseFile* file, int& channels);

    // Alpha and offsets at t from the animation's translation evaluator;
    // channels of -1 leave the loaded alpha and zero offsets.
    void eval(gxAnimation& animation, float t);
    // Makes the preset current (a forced preset of the render core wins), sets
    // the front material colour unless the alpha channel is 0, and translates
    // the texture matrix of each stage whose offset is non-zero. Needs
    // g_pLib3D; nothing without it.
    void Set();
    // Back to the identity texture matrix on each stage Set translated.
    void ResetTextureMatrix();

    bool HasStageOffset(int stage) const { return m_fOffsetU[stage] != 0.f || m_fOffsetV[stage] != 0.f; }

    GXColor m_color;              // RGB 255; A = material alpha x 255
    GXColor m_color2;             // 255 each; drawing does not use it
    int16_t m_nPreset;            // render-state preset id, -1 until loaded
    int16_t m_nAlphaChannel;      // -1 none
    int16_t m_nFlags;             // as read
    int16_t m_nUChannel[kStages]; // stage 0, stage 1; -1 none
    int16_t m_nVChannel[kStages];
    float m_fOffsetU[kStages]; // current texture offsets (texture units), stage 0, stage 1
    float m_fOffsetV[kStages];
};
