/*
 * Reads an animation record into one float pool with a curve per channel, and evaluates channels
 * either plainly or mixed with a saved pose. load checks the whole record before it builds curves,
 * which point into the pool, and a table of summed dimensions that gives each channel its place in
 * a flat pose. Callers go through EvalTranslation and EvalRotation, which dispatch to eval,
 * evalLerp or evalSlerp as SetEvaluators chose; the two blending ones need SetBlend to have an
 * effect. SaveAnimatables writes a pose in the layout that the blend source is read with.
 */
#include "Lib3D/gxAnimation.h"

#include "Lib3D/Matrix.h"
#include "Lib3D/gxCurve.h"
#include "Lib3D/gxQuatOps.h"
#include "app/AppLog.h"
#include "game/BaseFile.h"

#include <cstring>
#include <new>
#include <vector>

namespace
{

constexpr int kMaxDimension = 127; // the header stores the dimension in a signed byte
constexpr int kTranslationFloats = 3;
constexpr int kQuatFloats = gxCurveHeader::kQuatDimension;

int Reject(int code, const char* what)
{
    appPrint("gxAnimation::load: %s", what);
    return code;
}

} // namespace

gxAnimation::~gxAnimation()
{
    Clear();
}

// Leaves the evaluators, blend source and weight as they are. After a load with a different
// channel layout the old blend source no longer matches the offsets, so SetBlend has to be called
// again.
void gxAnimation::Clear()
{
    if (m_pCurves)
    {
        // The array holds raw pointers, so each curve is deleted by hand, while m_nChannels still
        // has its count and before the pool the curves read is released.
        for (int i = 0; i < m_nChannels; ++i)
            delete m_pCurves[i];
    }
    m_pCurves.reset();
    m_pKinds.reset();
    m_pOffsets.reset();
    m_pPool.reset();
    m_nPoolFloats = 0;
    m_nChannels = 0;
    m_nFrames = 0;
}

int gxAnimation::load(BaseFile* file)
{
    Clear();
    file->ClearShortRead();
    const int frames = static_cast<int16_t>(file->readShort());
    const int32_t poolFloats = file->readInt();
    if (file->HasShortRead())
        return Reject(kErrTruncated, "record ends in its header");
    if (poolFloats < 0)
        return Reject(kErrBadCurve, "negative float count");
    const int64_t bytesLeft = static_cast<int64_t>(file->fileSize()) - static_cast<int64_t>(file->ftell());
    // Compared in 64 bits and before the allocation, so a damaged count cannot ask for more memory
    // than the file could fill. 1000 floats need 4000 bytes after the current position.
    if (static_cast<int64_t>(poolFloats) * 4 > bytesLeft)
        return Reject(kErrTruncated, "float pool longer than the record");

    std::unique_ptr<float[]> pool;
    if (poolFloats > 0)
    {
        pool.reset(new (std::nothrow) float[poolFloats]);
        if (!pool)
            return Reject(kErrPool, "no memory for the float pool");
        for (int i = 0; i < poolFloats; ++i)
            pool[i] = file->readFloat();
    }
    const int channels = static_cast<int16_t>(file->readShort());
    if (file->HasShortRead())
        return Reject(kErrTruncated, "record ends in the float pool");
    if (channels < 0)
        return Reject(kErrBadCurve, "negative channel count");
    // Leaves the curve, kind and offset arrays null; the accessors then reject channels by the
    // count of 0, and GetChannelOffset also tests its table.
    if (channels == 0)
    {
        m_nFrames = frames;
        m_pPool = std::move(pool);
        m_nPoolFloats = poolFloats;
        return 0;
    }

    // The trailing () sets the pointers to null, so Clear can delete the array even when only some
    // curves were created.
    std::unique_ptr<gxCurve*[]> curves(new (std::nothrow) gxCurve*[channels]());
    if (!curves)
        return Reject(kErrCurves, "no memory for the curves");
    std::unique_ptr<uint8_t[]> kinds(new (std::nothrow) uint8_t[channels]);
    if (!kinds)
        return Reject(kErrKinds, "no memory for the curve kinds");
    for (int i = 0; i < channels; ++i)
        kinds[i] = static_cast<uint8_t>(file->readUChar() & 0xFF);
    if (file->HasShortRead())
        return Reject(kErrTruncated, "record ends in the curve kinds");

    // Headers first, so that the whole record is checked before a curve is built.
    std::vector<gxCurveHeader> headers(static_cast<size_t>(channels));
    int64_t needed = 0;
    int64_t poseFloats = 0;
    for (int i = 0; i < channels; ++i)
    {
        gxCurveHeader& h = headers[static_cast<size_t>(i)];
        h.kind = kinds[i];
        if (h.kind < gxCurve::kConst || h.kind > gxCurve::kBSplineExpQuat)
        {
            LogFailedCheck();
            return Reject(kErrBadCurve, "curve kind outside 1..7");
        }
        // Look-at headers are four single bytes, copy-rotation headers take no bytes, and the
        // other kinds have two signed bytes and a 16-bit count.
        if (h.kind == gxCurve::kLookAt)
        {
            h.flags = static_cast<uint8_t>(file->readUChar());
            h.aimAxis = static_cast<uint8_t>(file->readUChar());
            h.upAxis = static_cast<uint8_t>(file->readUChar());
            h.upSource = static_cast<uint8_t>(file->readUChar());
        }
        else if (h.kind != gxCurve::kCopyRot)
        {
            h.degree = static_cast<int8_t>(file->readChar());
            h.dimension = static_cast<int8_t>(file->readChar());
            h.count = static_cast<int16_t>(file->readShort());
        }
        if (file->HasShortRead())
            return Reject(kErrTruncated, "record ends in the curve headers");
        if (!h.IsValid())
            return Reject(kErrBadCurve, "curve header out of range");
        needed += h.PoolFloats();
        poseFloats += h.kind == gxCurve::kLookAt || h.kind == gxCurve::kCopyRot ? 0 : h.dimension;
    }
    if (needed > poolFloats)
        return Reject(kErrBadCurve, "curves need more floats than the pool holds");
    // Offsets are stored in 16 bits, so the floats of a whole pose may not exceed 65535. Look-at
    // and copy-rotation channels add nothing to a pose.
    if (poseFloats > 0xFFFF)
        return Reject(kErrBadCurve, "channels too large for the offset table");

    std::unique_ptr<uint16_t[]> offsets(new (std::nothrow) uint16_t[channels + 1]);
    if (!offsets)
        return Reject(kErrOffsets, "no memory for the channel offsets");

    // Members are filled only after the checks, so the failures above leave the animation empty.
    // m_nChannels is set before the loop because Clear needs it to free the curves already made.
    m_nFrames = frames;
    m_pPool = std::move(pool);
    m_nPoolFloats = poolFloats;
    m_pCurves = std::move(curves);
    m_pKinds = std::move(kinds);
    m_pOffsets = std::move(offsets);
    m_nChannels = channels;
    int64_t at = 0;
    int offset = 0;
    for (int i = 0; i < channels; ++i)
    {
        const gxCurveHeader& h = headers[static_cast<size_t>(i)];
        m_pCurves[i] = gxCurve::Create(h, m_pPool.get() + at);
        if (!m_pCurves[i])
        {
            Clear();
            return Reject(kErrCurves, "no memory for a curve");
        }
        at += h.PoolFloats();
        // With dimensions 3, 4 and 1 the table becomes 0, 3, 7, 8; the last entry is the size of
        // the whole pose.
        m_pOffsets[i] = static_cast<uint16_t>(offset);
        offset += m_pCurves[i]->GetDimension();
    }
    m_pOffsets[channels] = static_cast<uint16_t>(offset);
    return channels;
}

void gxAnimation::eval(int ch, float t, float* out, int outFloats)
{
    if (outFloats <= 0)
        return;
    if (ch < 0 || ch >= m_nChannels)
    {
        LogFailedCheck();
        std::memset(out, 0, sizeof(float) * static_cast<size_t>(outFloats));
        return;
    }
    const gxCurve* curve = m_pCurves[ch];
    const int d = curve->GetDimension();
    if (d <= outFloats)
    {
        curve->eval(t, out);
        for (int i = d; i < outFloats; ++i)
            out[i] = 0.f;
        return;
    }
    LogFailedCheck();
    // A curve writes its full dimension, which would overrun out, so it goes through a buffer
    // large enough for the largest dimension a header can hold.
    float full[kMaxDimension];
    curve->eval(t, full);
    std::memcpy(out, full, sizeof(float) * static_cast<size_t>(outFloats));
}

const float* gxAnimation::BlendSource(int ch, int d) const
{
    if (!m_pBlendSource || ch < 0 || ch >= m_nChannels)
        return nullptr;
    const int at = m_pOffsets[ch];
    // A span must fit whole: offset 7 with 4 floats needs a source of at least 11.
    return at + d <= m_nBlendFloats ? m_pBlendSource + at : nullptr;
}

void gxAnimation::evalLerp(int ch, float t, float* out, int outFloats)
{
    // The curve's value is written to out before the source is read, so out must not overlap the
    // blend source. An invalid channel keeps the zeros written here, since BlendSource gives null
    // for it.
    eval(ch, t, out, outFloats);
    const int d = ch >= 0 && ch < m_nChannels ? m_pCurves[ch]->GetDimension() : 0;
    const int n = d < outFloats ? d : outFloats;
    const float* s = BlendSource(ch, n);
    if (!s)
        return;
    // With a saved 2, a curve value of 6 and weight 0.25 the result is 3.
    for (int i = 0; i < n; ++i)
        out[i] = s[i] + (out[i] - s[i]) * m_fBlendWeight;
}

void gxAnimation::evalSlerp(int ch, float t, float* out, int outFloats)
{
    const int d = ch >= 0 && ch < m_nChannels ? m_pCurves[ch]->GetDimension() : 0;
    if (d != kQuatFloats || outFloats < kQuatFloats)
    {
        evalLerp(ch, t, out, outFloats);
        return;
    }
    eval(ch, t, out, outFloats);
    const float* s = BlendSource(ch, kQuatFloats);
    if (!s)
        return;
    // q and -q are the same rotation, but mixing across opposite signs would pass near zero or
    // turn the long way round.
    qMakeClosest(out, s);
    for (int i = 0; i < kQuatFloats; ++i)
        out[i] = s[i] + (out[i] - s[i]) * m_fBlendWeight;
    // A straight mix of two unit quaternions is shorter than 1: halfway between two perpendicular
    // ones it is about 0.707, which would scale the matrix built from it.
    qFastNormalize(out);
}

void gxAnimation::SetEvaluators(Evaluator translation, Evaluator rotation)
{
    // Null selects the plain evaluator, so the member pointers can be called without a test.
    m_pfnTranslation = translation ? translation : &gxAnimation::eval;
    m_pfnRotation = rotation ? rotation : &gxAnimation::eval;
}

void gxAnimation::SetBlend(const float* source, int sourceFloats, float weight)
{
    m_pBlendSource = source;
    m_nBlendFloats = source ? sourceFloats : 0;
    m_fBlendWeight = weight;
}

void gxAnimation::EvalPivotMatrix(int pivot, float t, Matrix& out)
{
    float q[kQuatFloats];
    float v[kTranslationFloats];
    // Pivot 3 reads its rotation from channel 7 and its translation from channel 6.
    EvalRotation(2 * pivot + 1, t, q, kQuatFloats);
    EvalTranslation(2 * pivot, t, v, kTranslationFloats);
    out.SetQuaternion(q[0], q[1], q[2], q[3]);
    out.SetTranslation(v[0], v[1], v[2]);
}

void gxAnimation::SaveAnimatables(int pivotCount, float t, float* out, int outFloats)
{
    for (int ch = 0; ch < m_nChannels; ++ch)
    {
        const int at = m_pOffsets[ch];
        const int d = m_pOffsets[ch + 1] - at;
        // Look-at and copy-rotation channels occupy no floats in a pose.
        if (d == 0)
            continue;
        if (at + d > outFloats)
        {
            LogFailedCheck();
            continue;
        }
        // Only odd channels below 2 x pivotCount are rotations. With 2 pivots these are 1 and 3,
        // while 5 is a plain channel in spite of its odd number.
        if (ch < 2 * pivotCount && (ch & 1) != 0)
            EvalRotation(ch, t, out + at, d);
        else
            EvalTranslation(ch, t, out + at, d);
    }
}

int gxAnimation::GetChannelKind(int ch) const
{
    return ch >= 0 && ch < m_nChannels ? m_pKinds[ch] : 0;
}

const gxCurve* gxAnimation::GetCurve(int ch) const
{
    return ch >= 0 && ch < m_nChannels ? m_pCurves[ch] : nullptr;
}

int gxAnimation::GetChannelOffset(int ch) const
{
    // ch may equal the channel count here, because the table has one entry more than there are
    // channels.
    return ch >= 0 && ch <= m_nChannels && m_pOffsets ? m_pOffsets[ch] : 0;
}
