#include "SwfWriter.h"

#include <zlib.h>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <map>

namespace tools
{

namespace
{
constexpr int kShortTagMax = 63; // longer bodies use the long tag header
constexpr float kFixed16 = 65536.f;
constexpr float kFixed8 = 256.f;

int32_t Fixed16(float v)
{
    return static_cast<int32_t>(std::lround(v * kFixed16));
}

int16_t Fixed8(float v)
{
    return static_cast<int16_t>(std::lround(v * kFixed8));
}

// IEEE half float of v (normal numbers and zero; no NaN handling needed here).
uint16_t HalfFloat(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    const uint32_t sign = (bits >> 16) & 0x8000;
    const int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127 + 15;
    const uint32_t mantissa = bits & 0x7FFFFF;
    if (exponent <= 0)
        return static_cast<uint16_t>(sign);
    if (exponent >= 31)
        return static_cast<uint16_t>(sign | 0x7C00);
    return static_cast<uint16_t>(sign | (exponent << 10) | (mantissa >> 13));
}
} // namespace

void SwfBitWriter::U8(uint8_t v)
{
    Align();
    m_bytes.push_back(v);
}

void SwfBitWriter::U16(uint16_t v)
{
    U8(static_cast<uint8_t>(v & 0xFF));
    U8(static_cast<uint8_t>(v >> 8));
}

void SwfBitWriter::U32(uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        U8(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

void SwfBitWriter::F32(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    U32(bits);
}

void SwfBitWriter::Bytes(const std::vector<uint8_t>& bytes)
{
    Align();
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

void SwfBitWriter::String(const std::string& s)
{
    for (char c : s)
        U8(static_cast<uint8_t>(c));
    U8(0);
}

void SwfBitWriter::UB(uint32_t v, int bits)
{
    for (int i = bits - 1; i >= 0; --i)
    {
        m_bitBuffer = (m_bitBuffer << 1) | ((v >> i) & 1);
        if (++m_bitCount == 8)
        {
            m_bytes.push_back(static_cast<uint8_t>(m_bitBuffer & 0xFF));
            m_bitBuffer = 0;
            m_bitCount = 0;
        }
    }
}

void SwfBitWriter::SB(int32_t v, int bits)
{
    UB(static_cast<uint32_t>(v), bits);
}

void SwfBitWriter::Align()
{
    if (m_bitCount > 0)
        UB(0, 8 - m_bitCount);
}

int SwfBitWriter::UnsignedBits(uint32_t v)
{
    int bits = 0;
    while (v)
    {
        ++bits;
        v >>= 1;
    }
    return bits;
}

int SwfBitWriter::SignedBits(int32_t v)
{
    return UnsignedBits(static_cast<uint32_t>(v < 0 ? ~v : v)) + 1;
}

const std::vector<uint8_t>& SwfBitWriter::Data()
{
    Align();
    return m_bytes;
}

std::vector<uint8_t> SwfBitWriter::Take()
{
    Align();
    return std::move(m_bytes);
}

void WriteRect(SwfBitWriter& w, const SwfRect& r)
{
    int bits = 1;
    for (int32_t v : {r.xMin, r.xMax, r.yMin, r.yMax})
        bits = std::max(bits, SwfBitWriter::SignedBits(v));
    w.Align();
    w.UB(static_cast<uint32_t>(bits), 5);
    w.SB(r.xMin, bits);
    w.SB(r.xMax, bits);
    w.SB(r.yMin, bits);
    w.SB(r.yMax, bits);
    w.Align();
}

void WriteMatrix(SwfBitWriter& w, const SwfMatrix& m)
{
    w.Align();
    w.UB(m.hasScale ? 1 : 0, 1);
    if (m.hasScale)
    {
        const int32_t sx = Fixed16(m.scaleX), sy = Fixed16(m.scaleY);
        const int bits = std::max(SwfBitWriter::SignedBits(sx), SwfBitWriter::SignedBits(sy));
        w.UB(static_cast<uint32_t>(bits), 5);
        w.SB(sx, bits);
        w.SB(sy, bits);
    }
    w.UB(m.hasRotate ? 1 : 0, 1);
    if (m.hasRotate)
    {
        const int32_t r0 = Fixed16(m.rotate0), r1 = Fixed16(m.rotate1);
        const int bits = std::max(SwfBitWriter::SignedBits(r0), SwfBitWriter::SignedBits(r1));
        w.UB(static_cast<uint32_t>(bits), 5);
        w.SB(r0, bits);
        w.SB(r1, bits);
    }
    const int bits = std::max(SwfBitWriter::SignedBits(m.translateX), SwfBitWriter::SignedBits(m.translateY));
    w.UB(static_cast<uint32_t>(bits), 5);
    w.SB(m.translateX, bits);
    w.SB(m.translateY, bits);
    w.Align();
}

void WriteCxform(SwfBitWriter& w, const SwfCxform& c, bool alpha)
{
    const int channels = alpha ? 4 : 3;
    int bits = 1;
    for (int i = 0; i < channels; ++i)
    {
        if (c.hasMult)
            bits = std::max(bits, SwfBitWriter::SignedBits(c.mult[i]));
        if (c.hasAdd)
            bits = std::max(bits, SwfBitWriter::SignedBits(c.add[i]));
    }
    w.Align();
    w.UB(c.hasAdd ? 1 : 0, 1);
    w.UB(c.hasMult ? 1 : 0, 1);
    w.UB(static_cast<uint32_t>(bits), 4);
    if (c.hasMult)
        for (int i = 0; i < channels; ++i)
            w.SB(c.mult[i], bits);
    if (c.hasAdd)
        for (int i = 0; i < channels; ++i)
            w.SB(c.add[i], bits);
    w.Align();
}

void WriteRgba(SwfBitWriter& w, const SwfRgba& c, bool alpha)
{
    w.U8(c.r);
    w.U8(c.g);
    w.U8(c.b);
    if (alpha)
        w.U8(c.a);
}

void WriteTag(SwfBitWriter& out, int code, const std::vector<uint8_t>& body, bool forceLong)
{
    if (body.size() < kShortTagMax && !forceLong)
    {
        out.U16(static_cast<uint16_t>((code << 6) | static_cast<int>(body.size())));
    }
    else
    {
        out.U16(static_cast<uint16_t>((code << 6) | kShortTagMax));
        out.U32(static_cast<uint32_t>(body.size()));
    }
    out.Bytes(body);
}

SwfWriter::SwfWriter(int version, const SwfRect& frame, float frameRate)
    : m_version(version), m_frame(frame), m_frameRate(frameRate)
{
}

void SwfWriter::Tag(int code, const std::vector<uint8_t>& body, bool forceLong)
{
    WriteTag(m_tags, code, body, forceLong);
}

void SwfWriter::ShowFrame()
{
    Tag(kSwfShowFrame, {});
    ++m_shownFrames;
}

void SwfWriter::Raw(const std::vector<uint8_t>& bytes)
{
    m_tags.Bytes(bytes);
}

std::vector<uint8_t> SwfWriter::Body(int frameCount) const
{
    SwfBitWriter body;
    WriteRect(body, m_frame);
    body.U16(static_cast<uint16_t>(std::lround(m_frameRate * kFixed8)));
    body.U16(static_cast<uint16_t>(frameCount < 0 ? m_shownFrames : frameCount));
    SwfBitWriter tags = m_tags;
    body.Bytes(tags.Take());
    WriteTag(body, kSwfEnd, {});
    return body.Take();
}

std::vector<uint8_t> SwfWriter::Fws(int frameCount) const
{
    const std::vector<uint8_t> body = Body(frameCount);
    SwfBitWriter file;
    file.U8('F');
    file.U8('W');
    file.U8('S');
    file.U8(static_cast<uint8_t>(m_version));
    file.U32(static_cast<uint32_t>(body.size() + 8));
    file.Bytes(body);
    return file.Take();
}

std::vector<uint8_t> SwfWriter::Cws(int frameCount) const
{
    const std::vector<uint8_t> body = Body(frameCount);
    SwfBitWriter file;
    file.U8('C');
    file.U8('W');
    file.U8('S');
    file.U8(static_cast<uint8_t>(m_version));
    file.U32(static_cast<uint32_t>(body.size() + 8));
    file.Bytes(Deflate(body));
    return file.Take();
}

void SwfShapeBuilder::MoveTo(int32_t x, int32_t y)
{
    m_records.push_back({0, x, y, 0, 0, {}, {}});
}

void SwfShapeBuilder::SetStyles(int fill0, int fill1, int line)
{
    m_records.push_back({1, fill0, fill1, line, 0, {}, {}});
}

void SwfShapeBuilder::LineTo(int32_t x, int32_t y)
{
    m_records.push_back({2, x, y, 0, 0, {}, {}});
}

void SwfShapeBuilder::CurveTo(int32_t cx, int32_t cy, int32_t ax, int32_t ay)
{
    m_records.push_back({3, cx, cy, ax, ay, {}, {}});
}

void SwfShapeBuilder::NewStyles(const std::vector<SwfFillStyle>& newFills,
                                const std::vector<SwfLineStyle>& newLines)
{
    m_records.push_back({4, 0, 0, 0, 0, newFills, newLines});
}

void SwfShapeBuilder::Rectangle(const SwfRect& r, int fill)
{
    MoveTo(r.xMin, r.yMin);
    SetStyles(0, fill, -1);
    LineTo(r.xMax, r.yMin);
    LineTo(r.xMax, r.yMax);
    LineTo(r.xMin, r.yMax);
    LineTo(r.xMin, r.yMin);
}

void SwfShapeBuilder::WriteStyles(SwfBitWriter& w, const std::vector<SwfFillStyle>& f,
                                  const std::vector<SwfLineStyle>& l, int version) const
{
    const bool alpha = version >= 3;
    auto count = [&](size_t n)
    {
        if (n >= 0xFF && version >= 2)
        {
            w.U8(0xFF);
            w.U16(static_cast<uint16_t>(n));
        }
        else
        {
            w.U8(static_cast<uint8_t>(n));
        }
    };
    count(f.size());
    for (const SwfFillStyle& s : f)
    {
        w.U8(static_cast<uint8_t>(s.type));
        if (s.type == 0x00)
        {
            WriteRgba(w, s.color, alpha);
        }
        else if (s.type == 0x10 || s.type == 0x12 || s.type == 0x13)
        {
            WriteMatrix(w, s.matrix);
            w.U8(static_cast<uint8_t>((s.spread & 3) << 6 | (s.interpolation & 3) << 4 |
                                      (s.stops.size() & 0x0F)));
            for (const SwfGradientStop& stop : s.stops)
            {
                w.U8(stop.ratio);
                WriteRgba(w, stop.color, alpha);
            }
            if (s.type == 0x13)
                w.I16(Fixed8(s.focalPoint));
        }
        else
        {
            w.U16(s.bitmapId);
            WriteMatrix(w, s.matrix);
        }
    }
    count(l.size());
    for (const SwfLineStyle& s : l)
    {
        w.U16(s.width);
        if (version >= 4)
        {
            w.U8(0); // round caps and joins, colour follows
            w.U8(0);
        }
        WriteRgba(w, s.color, alpha);
    }
}

void SwfShapeBuilder::WriteRecords(SwfBitWriter& w, int version, size_t fillCount, size_t lineCount) const
{
    int fillBits = SwfBitWriter::UnsignedBits(static_cast<uint32_t>(fillCount));
    int lineBits = SwfBitWriter::UnsignedBits(static_cast<uint32_t>(lineCount));
    w.UB(static_cast<uint32_t>(fillBits), 4);
    w.UB(static_cast<uint32_t>(lineBits), 4);
    int32_t x = 0, y = 0;
    for (const Record& r : m_records)
    {
        switch (r.kind)
        {
        case 0:
        {
            w.UB(0, 1);
            w.UB(0x01, 5);
            const int bits = std::max(SwfBitWriter::SignedBits(r.a), SwfBitWriter::SignedBits(r.b));
            w.UB(static_cast<uint32_t>(bits), 5);
            w.SB(r.a, bits);
            w.SB(r.b, bits);
            x = r.a;
            y = r.b;
            break;
        }
        case 1:
        {
            const uint32_t flags = (r.c >= 0 ? 0x08 : 0) | (r.b >= 0 ? 0x04 : 0) | (r.a >= 0 ? 0x02 : 0);
            w.UB(0, 1);
            w.UB(flags, 5);
            if (r.a >= 0)
                w.UB(static_cast<uint32_t>(r.a), fillBits);
            if (r.b >= 0)
                w.UB(static_cast<uint32_t>(r.b), fillBits);
            if (r.c >= 0)
                w.UB(static_cast<uint32_t>(r.c), lineBits);
            break;
        }
        case 2:
        {
            const int32_t dx = r.a - x, dy = r.b - y;
            const int bits = std::max({2, SwfBitWriter::SignedBits(dx), SwfBitWriter::SignedBits(dy)});
            w.UB(1, 1);
            w.UB(1, 1);
            w.UB(static_cast<uint32_t>(bits - 2), 4);
            if (dx != 0 && dy != 0)
            {
                w.UB(1, 1);
                w.SB(dx, bits);
                w.SB(dy, bits);
            }
            else
            {
                w.UB(0, 1);
                w.UB(dx == 0 ? 1 : 0, 1);
                w.SB(dx == 0 ? dy : dx, bits);
            }
            x = r.a;
            y = r.b;
            break;
        }
        case 3:
        {
            const int32_t cx = r.a - x, cy = r.b - y, ax = r.c - r.a, ay = r.d - r.b;
            const int bits = std::max({2, SwfBitWriter::SignedBits(cx), SwfBitWriter::SignedBits(cy),
                                       SwfBitWriter::SignedBits(ax), SwfBitWriter::SignedBits(ay)});
            w.UB(1, 1);
            w.UB(0, 1);
            w.UB(static_cast<uint32_t>(bits - 2), 4);
            w.SB(cx, bits);
            w.SB(cy, bits);
            w.SB(ax, bits);
            w.SB(ay, bits);
            x = r.c;
            y = r.d;
            break;
        }
        default:
            w.UB(0, 1);
            w.UB(0x10, 5);
            w.Align();
            WriteStyles(w, r.newFills, r.newLines, version);
            fillBits = SwfBitWriter::UnsignedBits(static_cast<uint32_t>(r.newFills.size()));
            lineBits = SwfBitWriter::UnsignedBits(static_cast<uint32_t>(r.newLines.size()));
            w.UB(static_cast<uint32_t>(fillBits), 4);
            w.UB(static_cast<uint32_t>(lineBits), 4);
            break;
        }
    }
    w.UB(0, 6);
    w.Align();
}

SwfRect SwfShapeBuilder::Bounds() const
{
    SwfRect bounds;
    bool first = true;
    for (const Record& r : m_records)
    {
        std::vector<std::pair<int32_t, int32_t>> points;
        if (r.kind == 0 || r.kind == 2)
            points = {{r.a, r.b}};
        else if (r.kind == 3)
            points = {{r.a, r.b}, {r.c, r.d}};
        for (const auto& p : points)
        {
            if (first)
                bounds = {p.first, p.first, p.second, p.second};
            bounds.xMin = std::min(bounds.xMin, p.first);
            bounds.xMax = std::max(bounds.xMax, p.first);
            bounds.yMin = std::min(bounds.yMin, p.second);
            bounds.yMax = std::max(bounds.yMax, p.second);
            first = false;
        }
    }
    return bounds;
}

std::vector<uint8_t> SwfShapeBuilder::DefineShape(uint16_t id, int version) const
{
    const SwfRect bounds = Bounds();
    SwfBitWriter w;
    w.U16(id);
    WriteRect(w, bounds);
    if (version >= 4)
    {
        WriteRect(w, bounds);
        w.U8(0);
    }
    WriteStyles(w, fills, lines, version);
    WriteRecords(w, version, fills.size(), lines.size());
    return w.Take();
}

std::vector<uint8_t> SwfShapeBuilder::GlyphShape() const
{
    SwfBitWriter w;
    WriteRecords(w, 1, 1, 0);
    return w.Take();
}

std::vector<uint8_t> SwfShapeBuilder::Edges(int version, size_t fillCount, size_t lineCount) const
{
    SwfBitWriter w;
    WriteRecords(w, version, fillCount, lineCount);
    return w.Take();
}

namespace
{
void WriteMorphFill(SwfBitWriter& w, const SwfFillStyle& a, const SwfFillStyle& b)
{
    w.U8(static_cast<uint8_t>(a.type));
    if (a.type == 0x00)
    {
        WriteRgba(w, a.color, true);
        WriteRgba(w, b.color, true);
    }
    else if (a.type == 0x10 || a.type == 0x12 || a.type == 0x13)
    {
        WriteMatrix(w, a.matrix);
        WriteMatrix(w, b.matrix);
        w.U8(static_cast<uint8_t>(a.stops.size() & 0x0F));
        for (size_t i = 0; i < a.stops.size(); ++i)
        {
            const SwfGradientStop& e = i < b.stops.size() ? b.stops[i] : a.stops[i];
            w.U8(a.stops[i].ratio);
            WriteRgba(w, a.stops[i].color, true);
            w.U8(e.ratio);
            WriteRgba(w, e.color, true);
        }
    }
    else
    {
        w.U16(a.bitmapId);
        WriteMatrix(w, a.matrix);
        WriteMatrix(w, b.matrix);
    }
}
} // namespace

std::vector<uint8_t> DefineMorphShapeTag(const SwfMorphShape& m)
{
    const std::vector<SwfFillStyle>& fills = m.start.fills;
    const std::vector<SwfLineStyle>& lines = m.start.lines;
    SwfBitWriter w;
    w.U16(m.id);
    WriteRect(w, m.start.Bounds());
    WriteRect(w, m.end.Bounds());
    if (m.version >= 2)
    {
        WriteRect(w, m.start.Bounds());
        WriteRect(w, m.end.Bounds());
        w.U8(0x01); // scaling strokes
    }
    SwfBitWriter styles;
    auto count = [&](size_t n)
    {
        if (n >= 0xFF)
        {
            styles.U8(0xFF);
            styles.U16(static_cast<uint16_t>(n));
        }
        else
            styles.U8(static_cast<uint8_t>(n));
    };
    count(fills.size());
    for (size_t i = 0; i < fills.size(); ++i)
        WriteMorphFill(styles, fills[i], i < m.end.fills.size() ? m.end.fills[i] : fills[i]);
    count(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const SwfLineStyle& e = i < m.end.lines.size() ? m.end.lines[i] : lines[i];
        styles.U16(lines[i].width);
        styles.U16(e.width);
        if (m.version >= 2)
        {
            styles.U8(0); // round caps and joins, no fill
            styles.U8(0);
        }
        WriteRgba(styles, lines[i].color, true);
        WriteRgba(styles, e.color, true);
    }
    const std::vector<uint8_t> startEdges = m.start.Edges(3, fills.size(), lines.size());
    w.U32(static_cast<uint32_t>(styles.Data().size() + startEdges.size())); // to the end edges
    w.Bytes(styles.Take());
    w.Bytes(startEdges);
    w.Bytes(m.end.Edges(3, 0, 0));
    return w.Take();
}

std::vector<uint8_t> DefineButtonCxformTag(uint16_t buttonId, const SwfCxform& c)
{
    SwfBitWriter w;
    w.U16(buttonId);
    WriteCxform(w, c, false);
    return w.Take();
}

std::vector<uint8_t> DefineScalingGridTag(uint16_t id, const SwfRect& centre)
{
    SwfBitWriter w;
    w.U16(id);
    WriteRect(w, centre);
    return w.Take();
}

std::vector<uint8_t> PlaceObjectTag(const SwfPlaceObject& p)
{
    SwfBitWriter w;
    if (p.version == 1)
    {
        w.U16(static_cast<uint16_t>(std::max(p.characterId, 0)));
        w.U16(p.depth);
        WriteMatrix(w, p.matrix);
        if (p.hasCxform)
            WriteCxform(w, p.cxform, false);
        return w.Take();
    }
    uint8_t flags = 0;
    flags |= p.clipActions.empty() ? 0 : 0x80;
    flags |= p.clipDepth >= 0 ? 0x40 : 0;
    flags |= p.name.empty() ? 0 : 0x20;
    flags |= p.ratio >= 0 ? 0x10 : 0;
    flags |= p.hasCxform ? 0x08 : 0;
    flags |= p.hasMatrix ? 0x04 : 0;
    flags |= p.characterId >= 0 ? 0x02 : 0;
    flags |= p.move ? 0x01 : 0;
    w.U8(flags);
    if (p.version >= 3)
    {
        uint8_t flags2 = 0;
        flags2 |= p.className.empty() ? 0 : 0x08;
        flags2 |= p.blendMode >= 0 ? 0x02 : 0;
        flags2 |= p.filterList.empty() ? 0 : 0x01;
        w.U8(flags2);
    }
    w.U16(p.depth);
    if (p.version >= 3 && !p.className.empty())
        w.String(p.className);
    if (p.characterId >= 0)
        w.U16(static_cast<uint16_t>(p.characterId));
    if (p.hasMatrix)
        WriteMatrix(w, p.matrix);
    if (p.hasCxform)
        WriteCxform(w, p.cxform, true);
    if (p.ratio >= 0)
        w.U16(static_cast<uint16_t>(p.ratio));
    if (!p.name.empty())
        w.String(p.name);
    if (p.clipDepth >= 0)
        w.U16(static_cast<uint16_t>(p.clipDepth));
    if (p.version >= 3)
    {
        if (!p.filterList.empty())
            w.Bytes(p.filterList);
        if (p.blendMode >= 0)
            w.U8(static_cast<uint8_t>(p.blendMode));
    }
    if (!p.clipActions.empty())
        w.Bytes(p.clipActions);
    return w.Take();
}

void SwfFilterListWriter::DropShadow(const SwfRgba& c, float blurX, float blurY, float angle, float distance,
                                     float strength, uint8_t flagsAndPasses)
{
    m_filters.U8(0);
    WriteRgba(m_filters, c, true);
    for (float v : {blurX, blurY, angle, distance})
        m_filters.I32(Fixed16(v));
    m_filters.I16(Fixed8(strength));
    m_filters.U8(flagsAndPasses);
    ++m_count;
}

void SwfFilterListWriter::Blur(float blurX, float blurY, int passes)
{
    m_filters.U8(1);
    m_filters.I32(Fixed16(blurX));
    m_filters.I32(Fixed16(blurY));
    m_filters.U8(static_cast<uint8_t>(passes << 3));
    ++m_count;
}

void SwfFilterListWriter::Glow(const SwfRgba& c, float blurX, float blurY, float strength,
                               uint8_t flagsAndPasses)
{
    m_filters.U8(2);
    WriteRgba(m_filters, c, true);
    m_filters.I32(Fixed16(blurX));
    m_filters.I32(Fixed16(blurY));
    m_filters.I16(Fixed8(strength));
    m_filters.U8(flagsAndPasses);
    ++m_count;
}

void SwfFilterListWriter::Bevel(const SwfRgba& shadow, const SwfRgba& highlight, float blurX, float blurY,
                                float angle, float distance, float strength, uint8_t flags)
{
    m_filters.U8(3);
    WriteRgba(m_filters, shadow, true);
    WriteRgba(m_filters, highlight, true);
    for (float v : {blurX, blurY, angle, distance})
        m_filters.I32(Fixed16(v));
    m_filters.I16(Fixed8(strength));
    m_filters.U8(flags);
    ++m_count;
}

void SwfFilterListWriter::GradientGlow(int filterId, int colorCount)
{
    m_filters.U8(static_cast<uint8_t>(filterId));
    m_filters.U8(static_cast<uint8_t>(colorCount));
    for (int i = 0; i < colorCount; ++i)
        WriteRgba(m_filters, SwfRgba{static_cast<uint8_t>(i), 2, 3, 255}, true);
    for (int i = 0; i < colorCount; ++i)
        m_filters.U8(static_cast<uint8_t>(i * 255 / std::max(1, colorCount - 1)));
    for (int i = 0; i < 4; ++i)
        m_filters.I32(Fixed16(2.f));
    m_filters.I16(Fixed8(1.f));
    m_filters.U8(0x01);
    ++m_count;
}

void SwfFilterListWriter::Convolution(int columns, int rows)
{
    m_filters.U8(5);
    m_filters.U8(static_cast<uint8_t>(columns));
    m_filters.U8(static_cast<uint8_t>(rows));
    m_filters.F32(1.f);
    m_filters.F32(0.f);
    for (int i = 0; i < columns * rows; ++i)
        m_filters.F32(i == columns * rows / 2 ? 1.f : 0.f);
    WriteRgba(m_filters, SwfRgba{}, true);
    m_filters.U8(0x01);
    ++m_count;
}

void SwfFilterListWriter::ColorMatrix()
{
    m_filters.U8(6);
    for (int i = 0; i < 20; ++i)
        m_filters.F32(i % 6 == 0 ? 1.f : 0.f);
    ++m_count;
}

void SwfFilterListWriter::Unknown(int filterId, int size)
{
    m_filters.U8(static_cast<uint8_t>(filterId));
    for (int i = 0; i < size; ++i)
        m_filters.U8(0);
    ++m_count;
}

std::vector<uint8_t> SwfFilterListWriter::Take()
{
    SwfBitWriter w;
    w.U8(static_cast<uint8_t>(m_count));
    w.Bytes(m_filters.Take());
    m_count = 0;
    return w.Take();
}

std::vector<uint8_t> RemoveObjectTag(uint16_t id, uint16_t depth)
{
    SwfBitWriter w;
    w.U16(id);
    w.U16(depth);
    return w.Take();
}

std::vector<uint8_t> RemoveObject2Tag(uint16_t depth)
{
    SwfBitWriter w;
    w.U16(depth);
    return w.Take();
}

std::vector<uint8_t> FrameLabelTag(const std::string& label)
{
    SwfBitWriter w;
    w.String(label);
    return w.Take();
}

std::vector<uint8_t> DefineSpriteTag(uint16_t id, const std::vector<uint8_t>& tags, int frameCount)
{
    if (frameCount < 0)
    {
        // Counts ShowFrame headers by walking the tags.
        frameCount = 0;
        size_t at = 0;
        while (at + 2 <= tags.size())
        {
            const int header = tags[at] | (tags[at + 1] << 8);
            size_t length = static_cast<size_t>(header & 0x3F);
            at += 2;
            if (length == kShortTagMax && at + 4 <= tags.size())
            {
                length = tags[at] | (tags[at + 1] << 8) | (tags[at + 2] << 16) |
                         (static_cast<size_t>(tags[at + 3]) << 24);
                at += 4;
            }
            if ((header >> 6) == kSwfShowFrame)
                ++frameCount;
            at += length;
        }
    }
    SwfBitWriter w;
    w.U16(id);
    w.U16(static_cast<uint16_t>(frameCount));
    w.Bytes(tags);
    WriteTag(w, kSwfEnd, {});
    return w.Take();
}

std::vector<uint8_t> SetBackgroundColorTag(const SwfRgba& c)
{
    SwfBitWriter w;
    WriteRgba(w, c, false);
    return w.Take();
}

std::vector<uint8_t> DefineEditTextTag(const SwfEditText& t)
{
    SwfBitWriter w;
    w.U16(t.id);
    WriteRect(w, t.bounds);
    uint8_t flags = t.flags & 0x78;
    flags |= t.hasText ? 0x80 : 0;
    flags |= t.hasColor ? 0x04 : 0;
    flags |= t.maxLength >= 0 ? 0x02 : 0;
    flags |= t.fontId >= 0 ? 0x01 : 0;
    uint8_t flags2 = t.flags2 & 0x5F;
    flags2 |= t.hasLayout ? 0x20 : 0;
    w.U8(flags);
    w.U8(flags2);
    if (t.fontId >= 0)
    {
        w.U16(static_cast<uint16_t>(t.fontId));
        w.U16(t.fontHeight);
    }
    if (t.hasColor)
        WriteRgba(w, t.color, true);
    if (t.maxLength >= 0)
        w.U16(static_cast<uint16_t>(t.maxLength));
    if (t.hasLayout)
    {
        w.U8(t.align);
        w.U16(t.leftMargin);
        w.U16(t.rightMargin);
        w.U16(t.indent);
        w.I16(t.leading);
    }
    w.String(t.variableName);
    if (t.hasText)
        w.String(t.initialText);
    return w.Take();
}

std::vector<uint8_t> DefineFontTag(const SwfFont& f)
{
    if (f.version == 1)
    {
        // Offsets (16 bits, from the table's start) then the outlines.
        SwfBitWriter w;
        w.U16(f.id);
        std::vector<uint8_t> shapes;
        for (const SwfFontGlyph& g : f.glyphs)
        {
            w.U16(static_cast<uint16_t>(f.glyphs.size() * 2 + shapes.size()));
            const std::vector<uint8_t> shape = g.shape.GlyphShape();
            shapes.insert(shapes.end(), shape.begin(), shape.end());
        }
        w.Bytes(shapes);
        return w.Take();
    }
    const bool wideCodes = f.version >= 3 || f.wideCodes;
    std::vector<std::vector<uint8_t>> shapes;
    for (const SwfFontGlyph& g : f.glyphs)
        shapes.push_back(g.shape.GlyphShape());
    const size_t offsetSize = f.wideOffsets ? 4 : 2;
    std::vector<uint32_t> offsets;
    uint32_t at = static_cast<uint32_t>((f.glyphs.size() + 1) * offsetSize);
    for (const std::vector<uint8_t>& s : shapes)
    {
        offsets.push_back(at);
        at += static_cast<uint32_t>(s.size());
    }
    offsets.push_back(at); // the code table

    SwfBitWriter w;
    w.U16(f.id);
    uint8_t flags = 0;
    flags |= f.hasLayout ? 0x80 : 0;
    flags |= f.shiftJis ? 0x40 : 0;
    flags |= f.smallText ? 0x20 : 0;
    flags |= f.ansi ? 0x10 : 0;
    flags |= f.wideOffsets ? 0x08 : 0;
    flags |= wideCodes ? 0x04 : 0;
    flags |= f.italic ? 0x02 : 0;
    flags |= f.bold ? 0x01 : 0;
    w.U8(flags);
    w.U8(f.language);
    w.U8(static_cast<uint8_t>(f.name.size()));
    for (char c : f.name)
        w.U8(static_cast<uint8_t>(c));
    w.U16(static_cast<uint16_t>(f.glyphs.size()));
    for (uint32_t o : offsets)
    {
        if (f.wideOffsets)
            w.U32(o);
        else
            w.U16(static_cast<uint16_t>(o));
    }
    for (const std::vector<uint8_t>& s : shapes)
        w.Bytes(s);
    for (const SwfFontGlyph& g : f.glyphs)
    {
        if (wideCodes)
            w.U16(g.code);
        else
            w.U8(static_cast<uint8_t>(g.code));
    }
    if (f.hasLayout)
    {
        w.U16(f.ascent);
        w.U16(f.descent);
        w.I16(f.leading);
        for (const SwfFontGlyph& g : f.glyphs)
            w.I16(g.advance);
        for (const SwfFontGlyph& g : f.glyphs)
            WriteRect(w, g.bounds);
        w.U16(static_cast<uint16_t>(f.kerning.size()));
        for (const SwfFont::Kerning& k : f.kerning)
        {
            if (wideCodes)
            {
                w.U16(k.left);
                w.U16(k.right);
            }
            else
            {
                w.U8(static_cast<uint8_t>(k.left));
                w.U8(static_cast<uint8_t>(k.right));
            }
            w.I16(k.adjust);
        }
    }
    return w.Take();
}

std::vector<uint8_t> DefineFontInfoTag(const SwfFont& f, int version)
{
    const bool wideCodes = version >= 2 || f.wideCodes;
    SwfBitWriter w;
    w.U16(f.id);
    w.U8(static_cast<uint8_t>(f.name.size()));
    for (char c : f.name)
        w.U8(static_cast<uint8_t>(c));
    uint8_t flags = 0;
    flags |= f.smallText ? 0x20 : 0;
    flags |= f.shiftJis ? 0x10 : 0;
    flags |= f.ansi ? 0x08 : 0;
    flags |= f.italic ? 0x04 : 0;
    flags |= f.bold ? 0x02 : 0;
    flags |= wideCodes ? 0x01 : 0;
    w.U8(flags);
    if (version >= 2)
        w.U8(f.language);
    for (const SwfFontGlyph& g : f.glyphs)
    {
        if (wideCodes)
            w.U16(g.code);
        else
            w.U8(static_cast<uint8_t>(g.code));
    }
    return w.Take();
}

std::vector<uint8_t> DefineTextTag(const SwfText& t)
{
    int glyphBits = 0, advanceBits = 0;
    for (const SwfTextRecord& r : t.records)
        for (const SwfTextRecord::Glyph& g : r.glyphs)
        {
            glyphBits = std::max(glyphBits, SwfBitWriter::UnsignedBits(g.index));
            advanceBits = std::max(advanceBits, SwfBitWriter::SignedBits(g.advance));
        }
    glyphBits = t.glyphBits >= 0 ? t.glyphBits : glyphBits;
    advanceBits = t.advanceBits >= 0 ? t.advanceBits : advanceBits;

    SwfBitWriter w;
    w.U16(t.id);
    WriteRect(w, t.bounds);
    WriteMatrix(w, t.matrix);
    w.U8(static_cast<uint8_t>(glyphBits));
    w.U8(static_cast<uint8_t>(advanceBits));
    for (const SwfTextRecord& r : t.records)
    {
        uint8_t flags = 0x80;
        flags |= r.fontId >= 0 ? 0x08 : 0;
        flags |= r.hasColor ? 0x04 : 0;
        flags |= r.hasY ? 0x02 : 0;
        flags |= r.hasX ? 0x01 : 0;
        w.U8(flags);
        if (r.fontId >= 0)
            w.U16(static_cast<uint16_t>(r.fontId));
        if (r.hasColor)
            WriteRgba(w, r.color, t.version >= 2);
        if (r.hasX)
            w.I16(r.x);
        if (r.hasY)
            w.I16(r.y);
        if (r.fontId >= 0)
            w.U16(r.height);
        w.U8(static_cast<uint8_t>(r.glyphs.size()));
        for (const SwfTextRecord::Glyph& g : r.glyphs)
        {
            w.UB(g.index, glyphBits);
            w.SB(g.advance, advanceBits);
        }
        w.Align();
    }
    w.U8(0); // end of the records
    return w.Take();
}

std::vector<uint8_t> DefineFontAlignZonesTag(uint16_t fontId, int csmHint,
                                             const std::vector<SwfAlignZone>& zones)
{
    SwfBitWriter w;
    w.U16(fontId);
    w.U8(static_cast<uint8_t>(csmHint << 6));
    for (const SwfAlignZone& z : zones)
    {
        w.U8(2);
        w.U16(HalfFloat(z.x));
        w.U16(HalfFloat(z.width));
        w.U16(HalfFloat(z.y));
        w.U16(HalfFloat(z.height));
        w.U8(0x03);
    }
    return w.Take();
}

std::vector<uint8_t> DefineBitsLosslessTag(uint16_t id, int version, int format, int width, int height,
                                           const std::vector<SwfRgba>& pixels)
{
    SwfBitWriter raw;
    std::vector<SwfRgba> table;
    if (format == 3)
    {
        std::map<uint32_t, int> index;
        std::vector<int> indices;
        for (const SwfRgba& p : pixels)
        {
            const uint32_t key = static_cast<uint32_t>(p.r) << 24 | p.g << 16 | p.b << 8 | p.a;
            auto it = index.find(key);
            if (it == index.end())
            {
                it = index.emplace(key, static_cast<int>(table.size())).first;
                table.push_back(p);
            }
            indices.push_back(it->second);
        }
        for (const SwfRgba& c : table)
        {
            if (version >= 2) // premultiplied, as the pixels of format 5
                WriteRgba(raw,
                          SwfRgba{static_cast<uint8_t>(c.r * c.a / 255),
                                  static_cast<uint8_t>(c.g * c.a / 255),
                                  static_cast<uint8_t>(c.b * c.a / 255), c.a},
                          true);
            else
                WriteRgba(raw, c, false);
        }
        const int pitch = (width + 3) & ~3;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < pitch; ++x)
                raw.U8(x < width ? static_cast<uint8_t>(indices[static_cast<size_t>(y * width + x)]) : 0);
    }
    else if (format == 4)
    {
        const int pitch = ((width * 2 + 3) & ~3) / 2;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < pitch; ++x)
            {
                uint16_t v = 0;
                if (x < width)
                {
                    const SwfRgba& p = pixels[static_cast<size_t>(y * width + x)];
                    v = static_cast<uint16_t>((p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3));
                }
                raw.U8(static_cast<uint8_t>(v >> 8));
                raw.U8(static_cast<uint8_t>(v & 0xFF));
            }
    }
    else
    {
        for (const SwfRgba& p : pixels)
        {
            if (version >= 2)
            {
                raw.U8(p.a);
                raw.U8(static_cast<uint8_t>(p.r * p.a / 255));
                raw.U8(static_cast<uint8_t>(p.g * p.a / 255));
                raw.U8(static_cast<uint8_t>(p.b * p.a / 255));
            }
            else
            {
                raw.U8(0);
                raw.U8(p.r);
                raw.U8(p.g);
                raw.U8(p.b);
            }
        }
    }
    SwfBitWriter w;
    w.U16(id);
    w.U8(static_cast<uint8_t>(format));
    w.U16(static_cast<uint16_t>(width));
    w.U16(static_cast<uint16_t>(height));
    if (format == 3)
        w.U8(static_cast<uint8_t>(table.size() - 1));
    w.Bytes(Deflate(raw.Take()));
    return w.Take();
}

std::vector<uint8_t> DefineBitsJpegTag(uint16_t id, const std::vector<uint8_t>& data)
{
    SwfBitWriter w;
    w.U16(id);
    w.Bytes(data);
    return w.Take();
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) !=
        Z_OK)
        return {};
    out.resize(size);
    return out;
}

} // namespace tools
