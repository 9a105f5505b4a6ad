// One animation of an animated object: a curve per channel evaluated at the
// animation time t (0 at the first frame, 1 at the last), the float pool the
// curves read, and the evaluators the instance's player chooses: plain, or
// blending towards a saved pose (lerp for translations and scalars, slerp for
// rotations). Channels 2g and 2g + 1 are global pivot g's translation and
// rotation.
#pragma once

#include <cstdint>
#include <memory>

class BaseFile;
class gxCurve;
struct Matrix;

class gxAnimation
{
public:
    // Writes the value of channel ch at t into out, which has room for
    // outFloats floats.
    using Evaluator = void (gxAnimation::*)(int ch, float t, float* out, int outFloats);

    // gxAnimation::load results besides the channel count.
    static constexpr int kErrPool = -1;      // the float pool cannot be allocated
    static constexpr int kErrCurves = -11;   // the curve pointers or a curve cannot be allocated
    static constexpr int kErrKinds = -2;     // the kind bytes cannot be allocated
    static constexpr int kErrOffsets = -54;  // the channel-offset table cannot be allocated
    static constexpr int kErrTruncated = -3; // the record ends early
    static constexpr int kErrBadCurve = -4;  // a count, kind or curve header the curves cannot use

    gxAnimation() = default;
    ~gxAnimation();
    gxAnimation(const gxAnimation&) = delete;
    gxAnimation& operator=(const gxAnimation&) = delete;

    // Reads one animation record from the file's position (clearing its
    // short-read flag first): s16 frame count; s32 float count F and F floats;
    // s16 channel count C; C kind bytes; the C curve headers. Returns C (0 for an
    // animation without channels), or a kErr code with a log line, leaving the
    // animation empty. Replaces what an earlier load held.
    int load(BaseFile* file);

    // The curve's value of channel ch. A channel outside 0..C - 1 logs a failed
    // check and gives zeros; a curve with more components than outFloats logs a
    // failed check and writes the first outFloats; out components past the
    // curve's dimension are zeroed (look-at and copy-rotation channels read as
    // all zeros).
    void eval(int ch, float t, float* out, int outFloats);
    // eval, then each component mixed from the blend source: s + (v - s) x w.
    // A channel whose span lies outside the blend source gets the plain value.
    void evalLerp(int ch, float t, float* out, int outFloats);
    // eval of a quaternion, turned to the saved quaternion's side
    // (qMakeClosest), mixed as evalLerp, then qFastNormalize. A channel that is
    // not 4-dimensional is mixed as evalLerp.
    void evalSlerp(int ch, float t, float* out, int outFloats);

    // The player's choice (default: both &gxAnimation::eval).
    void SetEvaluators(Evaluator translation, Evaluator rotation);
    void EvalTranslation(int ch, float t, float* out, int outFloats)
    {
        (this->*m_pfnTranslation)(ch, t, out, outFloats);
    }
    void EvalRotation(int ch, float t, float* out, int outFloats)
    {
        (this->*m_pfnRotation)(ch, t, out, outFloats);
    }
    // The blend source (not owned: the instance's saved pose, laid out by this
    // animation's channel offsets, sourceFloats floats) and weight (0 all
    // source, 1 all curve).
    void SetBlend(const float* source, int sourceFloats, float weight);

    // Rotation of channel 2 pivot + 1 (rotation evaluator) with the
    // translation of channel 2 pivot (translation evaluator).
    void EvalPivotMatrix(int pivot, float t, Matrix& out);
    // Every channel's value into out in channel-offset order: for each global
    // pivot g the translation evaluator on channel 2g and the rotation
    // evaluator on 2g + 1, then the channels from 2 x pivotCount on with the
    // translation evaluator. Writes at most outFloats floats: channels that do
    // not fit whole are skipped with a failed check.
    void SaveAnimatables(int pivotCount, float t, float* out, int outFloats);

    int GetFrameCount() const { return m_nFrames; }
    int GetChannelCount() const { return m_nChannels; }
    // The curve kind of channel ch, 0 outside the channels.
    int GetChannelKind(int ch) const;
    // The curve of channel ch, null outside the channels.
    const gxCurve* GetCurve(int ch) const;
    // Summed dimensions of channels 0..ch - 1, for ch in 0..C (C gives the
    // floats of a whole pose); 0 outside.
    int GetChannelOffset(int ch) const;
    int GetPoolSize() const { return m_nPoolFloats; }

private:
    void Clear();
    // The blend source of channel ch when its dimension d fits in it, else null.
    const float* BlendSource(int ch, int d) const;

    Evaluator m_pfnTranslation = &gxAnimation::eval;
    Evaluator m_pfnRotation = &gxAnimation::eval;
    int m_nFrames = 0;                // frame count as read
    std::unique_ptr<float[]> m_pPool; // owned: knots, control points, values, offsets
    int m_nPoolFloats = 0;
    std::unique_ptr<gxCurve*[]> m_pCurves; // owned, one per channel
    std::unique_ptr<uint8_t[]> m_pKinds;   // curve kind per channel, 1..7
    int m_nChannels = 0;
    std::unique_ptr<uint16_t[]> m_pOffsets; // C + 1 entries: summed dimensions before channel i
    const float* m_pBlendSource = nullptr;  // not owned; null: no blending source
    int m_nBlendFloats = 0;
    float m_fBlendWeight = 1.f;
};
