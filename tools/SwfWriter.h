// Writer of SWF movies for the tests, the fuzzers' seeds and the demo movies: a
// bit writer with the SWF records (RECT, MATRIX, CXFORM, colours), builders of
// the tag bodies the player reads, and the FWS (plain) and CWS (zlib) files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools
{

// Bytes little-endian, bit fields most significant bit first (SWF order).
class SwfBitWriter
{
public:
    void U8(uint8_t v);
    void U16(uint16_t v);
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v);
    void Bytes(const std::vector<uint8_t>& bytes);
    void String(const std::string& s); // characters and a terminating 0
    void UB(uint32_t v, int bits);
    void SB(int32_t v, int bits);
    void Align(); // pads the pending bits with 0 to a whole byte

    // Bits needed for v as a signed (two's complement) or unsigned field.
    static int SignedBits(int32_t v);
    static int UnsignedBits(uint32_t v);

    const std::vector<uint8_t>& Data();
    std::vector<uint8_t> Take();

private:
    std::vector<uint8_t> m_bytes;
    uint32_t m_bitBuffer = 0; // pending bits, most significant first
    int m_bitCount = 0;       // 0..7
};

struct SwfRgba
{
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct SwfRect
{
    int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0; // twips
};

struct SwfMatrix
{
    bool hasScale = false;
    float scaleX = 1.f, scaleY = 1.f;
    bool hasRotate = false;
    float rotate0 = 0.f, rotate1 = 0.f;     // RotateSkew0, RotateSkew1
    int32_t translateX = 0, translateY = 0; // twips
};

struct SwfCxform
{
    bool hasMult = false;
    int16_t mult[4] = {256, 256, 256, 256}; // r, g, b, a in 8.8
    bool hasAdd = false;
    int16_t add[4] = {0, 0, 0, 0};
};

void WriteRect(SwfBitWriter& w, const SwfRect& r);
void WriteMatrix(SwfBitWriter& w, const SwfMatrix& m);
// The alpha terms are written only with alpha (CXFORMWITHALPHA).
void WriteCxform(SwfBitWriter& w, const SwfCxform& c, bool alpha);
void WriteRgba(SwfBitWriter& w, const SwfRgba& c, bool alpha);

// SWF tag codes written by the builders below.
enum SwfTagCode
{
    kSwfEnd = 0,
    kSwfShowFrame = 1,
    kSwfDefineShape = 2,
    kSwfPlaceObject = 4,
    kSwfRemoveObject = 5,
    kSwfDefineBitsJpeg = 6,
    kSwfJpegTables = 8,
    kSwfSetBackgroundColor = 9,
    kSwfDefineFont = 10,
    kSwfDefineText = 11,
    kSwfDoAction = 12,
    kSwfDefineFontInfo = 13,
    kSwfDefineBitsLossless = 20,
    kSwfDefineButtonCxform = 23,
    kSwfDefineBitsJpeg2 = 21,
    kSwfDefineShape2 = 22,
    kSwfPlaceObject2 = 26,
    kSwfRemoveObject2 = 28,
    kSwfDefineShape3 = 32,
    kSwfDefineText2 = 33,
    kSwfDefineBitsJpeg3 = 35,
    kSwfDefineBitsLossless2 = 36,
    kSwfDefineEditText = 37,
    kSwfDefineSprite = 39,
    kSwfFrameLabel = 43,
    kSwfDefineMorphShape = 46,
    kSwfDefineFont2 = 48,
    kSwfDefineFontInfo2 = 62,
    kSwfPlaceObject3 = 70,
    kSwfDefineFontAlignZones = 73,
    kSwfDefineScalingGrid = 78,
    kSwfDefineFont3 = 75,
    kSwfDefineShape4 = 83,
    kSwfDefineMorphShape2 = 84,
    kSwfNativeImage = 200,
};

// A tag: header (short form below 63 bytes unless forceLong) and body.
void WriteTag(SwfBitWriter& out, int code, const std::vector<uint8_t>& body, bool forceLong = false);

// A movie: tags appended in order, then the header and the End tag by Fws/Cws.
class SwfWriter
{
public:
    SwfWriter(int version, const SwfRect& frame, float frameRate);
    void Tag(int code, const std::vector<uint8_t>& body, bool forceLong = false);
    void ShowFrame();
    // Raw bytes appended as they are (for corrupt movies).
    void Raw(const std::vector<uint8_t>& bytes);
    // The whole file; frameCount < 0 writes the number of ShowFrame tags.
    std::vector<uint8_t> Fws(int frameCount = -1) const;
    std::vector<uint8_t> Cws(int frameCount = -1) const;

private:
    std::vector<uint8_t> Body(int frameCount) const;

    int m_version;
    SwfRect m_frame;
    float m_frameRate; // frames per second, written as 8.8
    int m_shownFrames = 0;
    SwfBitWriter m_tags;
};

// Shapes: styles and edge records in absolute twips; the builder writes deltas.
struct SwfGradientStop
{
    uint8_t ratio = 0;
    SwfRgba color;
};

struct SwfFillStyle
{
    int type = 0x00; // 0x00 solid, 0x10 linear, 0x12 radial, 0x13 focal, 0x40..0x43 bitmap
    SwfRgba color;
    SwfMatrix matrix; // gradient or bitmap matrix
    std::vector<SwfGradientStop> stops;
    int spread = 0;          // gradients: 0 pad, 1 reflect, 2 repeat
    int interpolation = 0;   // gradients: 0 RGB, 1 linear RGB
    float focalPoint = 0.5f; // focal gradients, -1..1
    uint16_t bitmapId = 0;
};

struct SwfLineStyle
{
    uint16_t width = 20; // twips
    SwfRgba color;
};

class SwfShapeBuilder
{
public:
    // Style arrays written before the first record (or by NewStyles).
    std::vector<SwfFillStyle> fills;
    std::vector<SwfLineStyle> lines;

    void MoveTo(int32_t x, int32_t y);
    // Style indices are 1-based, 0 for none; -1 leaves a style unchanged.
    void SetStyles(int fill0, int fill1, int line);
    void LineTo(int32_t x, int32_t y);
    void CurveTo(int32_t cx, int32_t cy, int32_t ax, int32_t ay);
    // New style arrays (DefineShape2 and later) replacing the current ones.
    void NewStyles(const std::vector<SwfFillStyle>& newFills, const std::vector<SwfLineStyle>& newLines);
    // A closed rectangle path with fill1 = fill (and fill0 = 0).
    void Rectangle(const SwfRect& r, int fill);

    // DefineShape 1..4 body; version 4 adds edge bounds and the flag byte.
    std::vector<uint8_t> DefineShape(uint16_t id, int version) const;
    // The bare SHAPE record of a font glyph (one implicit fill style).
    std::vector<uint8_t> GlyphShape() const;
    // The bare SHAPE record of the edges, with style indices of fillCount and
    // lineCount styles (morph shapes).
    std::vector<uint8_t> Edges(int version, size_t fillCount, size_t lineCount) const;
    // The bounds of every point the records reach.
    SwfRect Bounds() const;

private:
    struct Record
    {
        int kind; // 0 move, 1 styles, 2 line, 3 curve, 4 new styles
        int32_t a, b, c, d;
        std::vector<SwfFillStyle> newFills;
        std::vector<SwfLineStyle> newLines;
    };
    void WriteStyles(SwfBitWriter& w, const std::vector<SwfFillStyle>& f, const std::vector<SwfLineStyle>& l,
                     int version) const;
    void WriteRecords(SwfBitWriter& w, int version, size_t fillCount, size_t lineCount) const;

    std::vector<Record> m_records;
};

// PlaceObject (version 1: character, depth, matrix and an optional RGB
// colour transform), PlaceObject2 (version 2) or PlaceObject3 (version 3).
struct SwfPlaceObject
{
    int version = 2;
    bool move = false;
    uint16_t depth = 1;
    int characterId = -1; // -1: none
    bool hasMatrix = false;
    SwfMatrix matrix;
    bool hasCxform = false;
    SwfCxform cxform;
    int ratio = -1;   // -1: none
    std::string name; // empty: none
    int clipDepth = -1;
    std::vector<uint8_t> filterList;  // PlaceObject3: whole FILTERLIST (count byte first); empty: none
    int blendMode = -1;               // PlaceObject3: -1 none
    std::string className;            // PlaceObject3
    std::vector<uint8_t> clipActions; // raw CLIPACTIONS; empty: none
};
std::vector<uint8_t> PlaceObjectTag(const SwfPlaceObject& p);

// Filters of a FILTERLIST, appended one by one.
class SwfFilterListWriter
{
public:
    void DropShadow(const SwfRgba& c, float blurX, float blurY, float angle, float distance, float strength,
                    uint8_t flagsAndPasses);
    void Blur(float blurX, float blurY, int passes);
    void Glow(const SwfRgba& c, float blurX, float blurY, float strength, uint8_t flagsAndPasses);
    void Bevel(const SwfRgba& shadow, const SwfRgba& highlight, float blurX, float blurY, float angle,
               float distance, float strength, uint8_t flags);
    void GradientGlow(int filterId, int colorCount); // ids 4 and 7
    void Convolution(int columns, int rows);
    void ColorMatrix();
    // An id the player does not know, followed by size raw bytes.
    void Unknown(int filterId, int size);
    std::vector<uint8_t> Take(); // count byte, then the filters

private:
    SwfBitWriter m_filters;
    int m_count = 0;
};

// DefineMorphShape (version 1) or DefineMorphShape2 (version 2): the start
// shape's styles and records, the end shape's edges (moves and edges only,
// as many as the start's), and the end value of every style.
struct SwfMorphShape
{
    int version = 1;
    uint16_t id = 1;
    SwfShapeBuilder start; // fills and lines hold the start styles
    SwfShapeBuilder end;   // fills and lines hold the end styles (same count and types)
};
std::vector<uint8_t> DefineMorphShapeTag(const SwfMorphShape& m);

// DefineButtonCxform: the colour transform (RGB) of a DefineButton's states.
std::vector<uint8_t> DefineButtonCxformTag(uint16_t buttonId, const SwfCxform& c);
// DefineScalingGrid: the 9-slice centre rectangle of a sprite or button.
std::vector<uint8_t> DefineScalingGridTag(uint16_t id, const SwfRect& centre);

std::vector<uint8_t> RemoveObjectTag(uint16_t id, uint16_t depth);
std::vector<uint8_t> RemoveObject2Tag(uint16_t depth);
std::vector<uint8_t> FrameLabelTag(const std::string& label);
// The body of a DefineSprite: frameCount < 0 counts the ShowFrame tags of tags.
std::vector<uint8_t> DefineSpriteTag(uint16_t id, const std::vector<uint8_t>& tags, int frameCount);
std::vector<uint8_t> SetBackgroundColorTag(const SwfRgba& c);

struct SwfEditText
{
    uint16_t id = 1;
    SwfRect bounds;
    int fontId = -1;           // -1: no font
    uint16_t fontHeight = 240; // twips
    bool hasColor = false;
    SwfRgba color;
    int maxLength = -1;
    bool hasLayout = false;
    uint8_t align = 0;
    uint16_t leftMargin = 0, rightMargin = 0, indent = 0;
    int16_t leading = 0;
    std::string variableName;
    bool hasText = false;
    std::string initialText;
    uint8_t flags =
        0; // WordWrap 0x40, Multiline 0x20, Password 0x10, ReadOnly 0x08 (others set from the fields)
    uint8_t flags2 =
        0; // AutoSize 0x40, NoSelect 0x10, Border 0x08, WasStatic 0x04, HTML 0x02, UseOutlines 0x01
};
std::vector<uint8_t> DefineEditTextTag(const SwfEditText& t);

struct SwfFontGlyph
{
    uint16_t code = 0;
    SwfShapeBuilder shape;
    int16_t advance = 0;
    SwfRect bounds;
};

struct SwfFont
{
    int version = 2; // 1 (DefineFont: outlines only, codes in DefineFontInfo), 2 or 3
    uint16_t id = 1;
    std::string name;
    bool bold = false, italic = false, smallText = false, shiftJis = false, ansi = false;
    bool wideOffsets = false, wideCodes = true;
    uint8_t language = 0;
    std::vector<SwfFontGlyph> glyphs;
    bool hasLayout = false;
    uint16_t ascent = 0, descent = 0;
    int16_t leading = 0;
    struct Kerning
    {
        uint16_t left, right;
        int16_t adjust;
    };
    std::vector<Kerning> kerning;
};
std::vector<uint8_t> DefineFontTag(const SwfFont& f);
// DefineFontInfo (version 1, wide codes by f.wideCodes) or DefineFontInfo2
// (version 2, wide codes) of a version 1 font: name, style flags, codes.
std::vector<uint8_t> DefineFontInfoTag(const SwfFont& f, int version);

// One text record; font and height are written together, as the format has them.
struct SwfTextRecord
{
    int fontId = -1; // -1: no font (the previous record's goes on)
    uint16_t height = 240; // twips, with the font
    bool hasColor = false;
    SwfRgba color;
    bool hasX = false, hasY = false;
    int16_t x = 0, y = 0; // twips
    struct Glyph
    {
        uint32_t index;
        int32_t advance; // twips
    };
    std::vector<Glyph> glyphs;
};

struct SwfText
{
    int version = 1; // 1 DefineText (RGB colours), 2 DefineText2 (RGBA)
    uint16_t id = 1;
    SwfRect bounds;
    SwfMatrix matrix;
    std::vector<SwfTextRecord> records;
    int glyphBits = -1, advanceBits = -1; // -1: as few as the entries need
};
std::vector<uint8_t> DefineTextTag(const SwfText& t);

struct SwfAlignZone
{
    float x = 0.f, width = 0.f, y = 0.f, height = 0.f; // written as half floats
};
std::vector<uint8_t> DefineFontAlignZonesTag(uint16_t fontId, int csmHint,
                                             const std::vector<SwfAlignZone>& zones);

// DefineBitsLossless (version 1) or DefineBitsLossless2 (version 2) of 32-bit
// pixels (r, g, b, a per pixel, not premultiplied): format 5 premultiplies for
// version 2; format 3 builds a colour table of the distinct colours.
std::vector<uint8_t> DefineBitsLosslessTag(uint16_t id, int version, int format, int width, int height,
                                           const std::vector<SwfRgba>& pixels);
// A JPEG tag body: id then the given bytes (the player does not decode them).
std::vector<uint8_t> DefineBitsJpegTag(uint16_t id, const std::vector<uint8_t>& data);

// zlib stream of data (for CWS, lossless bitmaps and the native image tag).
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data);

} // namespace tools
