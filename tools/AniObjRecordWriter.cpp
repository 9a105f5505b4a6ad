#include "AniObjRecordWriter.h"

namespace tools
{

CurveRecord ConstCurve(const std::vector<float>& values)
{
    CurveRecord c;
    c.kind = kCurveConst;
    c.dimension = static_cast<int8_t>(values.size());
    c.data = values;
    return c;
}

CurveRecord SplineCurve(uint8_t kind, int degree, int dimension, const std::vector<float>& knots,
                        const std::vector<float>& points, const std::vector<float>& offset)
{
    CurveRecord c;
    c.kind = kind;
    c.degree = static_cast<int8_t>(degree);
    c.dimension = static_cast<int8_t>(dimension);
    c.count = static_cast<int16_t>(dimension > 0 ? points.size() / static_cast<size_t>(dimension) : 0);
    c.data = knots;
    c.data.insert(c.data.end(), points.begin(), points.end());
    c.data.insert(c.data.end(), offset.begin(), offset.end());
    return c;
}

std::vector<float> ClampedKnots(int points, int degree)
{
    std::vector<float> knots;
    const int inner = points - degree - 1;
    for (int i = 0; i <= degree; ++i)
        knots.push_back(0.f);
    for (int i = 1; i <= inner; ++i)
        knots.push_back(static_cast<float>(i) / static_cast<float>(inner + 1));
    for (int i = 0; i <= degree; ++i)
        knots.push_back(1.f);
    return knots;
}

CurveRecord LookAtCurve(uint8_t flags, uint8_t aimAxis, uint8_t upAxis, uint8_t upSource)
{
    CurveRecord c;
    c.kind = kCurveLookAt;
    c.flags = flags;
    c.aimAxis = aimAxis;
    c.upAxis = upAxis;
    c.upSource = upSource;
    return c;
}

CurveRecord CopyRotCurve()
{
    CurveRecord c;
    c.kind = kCurveCopyRot;
    return c;
}

void AppendAnimationRecord(ByteWriter& out, const AnimationRecord& record)
{
    std::vector<float> pool;
    for (const CurveRecord& c : record.channels)
        pool.insert(pool.end(), c.data.begin(), c.data.end());
    out.I16(record.frames);
    out.I32(record.poolCount.value_or(static_cast<int32_t>(pool.size())));
    for (float f : pool)
        out.F32(f);
    out.I16(record.channelCount.value_or(static_cast<int16_t>(record.channels.size())));
    for (const CurveRecord& c : record.channels)
        out.U8(c.kind);
    for (const CurveRecord& c : record.channels)
    {
        if (c.kind == kCurveLookAt)
        {
            out.U8(c.flags);
            out.U8(c.aimAxis);
            out.U8(c.upAxis);
            out.U8(c.upSource);
        }
        else if (c.kind != kCurveCopyRot)
        {
            out.I8(c.degree);
            out.I8(c.dimension);
            out.I16(c.count);
        }
    }
}

std::vector<uint8_t> WriteAnimationRecord(const AnimationRecord& record)
{
    ByteWriter out;
    AppendAnimationRecord(out, record);
    return out.Take();
}

void AppendMaterialRecord(ByteWriter& out, const MaterialRecord& record)
{
    out.I16(record.flags);
    out.I16(record.preset);
    out.F32(record.alpha);
    if (record.flags <= 0)
        return;
    if (record.flags & 1)
        out.I16(record.alphaChannel);
    if (record.flags & 2)
    {
        out.I16(record.uChannels[0]);
        out.I16(record.uChannels[1]);
    }
    if (record.flags & 4)
    {
        out.I16(record.vChannels[0]);
        out.I16(record.vChannels[1]);
    }
}

std::vector<uint8_t> WriteMaterialRecord(const MaterialRecord& record)
{
    ByteWriter out;
    AppendMaterialRecord(out, record);
    return out.Take();
}

} // namespace tools
