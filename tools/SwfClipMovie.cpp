#include "SwfClipMovie.h"

#include <algorithm>

namespace tools
{
namespace
{
constexpr int kMovieVersion = 8;
constexpr float kFrameRate = 30.f;
constexpr uint8_t kReadOnlyText = 0x08;
constexpr uint8_t kNoSelectText = 0x10;
constexpr uint16_t kFontId = 1;
constexpr int kTwips = 20;

uint16_t FieldHeight(const SwfClipSpec& clip)
{
    const int box = (clip.bounds.yMax - clip.bounds.yMin) / kTwips;
    const int pixels = clip.textHeight > 0 ? clip.textHeight : std::min(kClipTextHeight, box * 3 / 4);
    return static_cast<uint16_t>(std::max(1, pixels) * kTwips);
}

class ClipMovieBuilder
{
public:
    explicit ClipMovieBuilder(SwfWriter& movie) : m_movie(movie) {}

    // Defines the clip (its children first) and returns its character id.
    uint16_t Define(const SwfClipSpec& clip)
    {
        if (clip.text)
        {
            SwfEditText t;
            t.id = NextId();
            t.bounds = clip.bounds;
            t.fontId = kFontId;
            t.fontHeight = FieldHeight(clip);
            t.hasColor = true;
            t.color = clip.colour;
            t.hasText = !clip.initialText.empty();
            t.initialText = clip.initialText;
            t.flags = kReadOnlyText;
            t.flags2 = kNoSelectText;
            m_movie.Tag(kSwfDefineEditText, DefineEditTextTag(t));
            return t.id;
        }
        std::vector<uint16_t> childIds;
        for (const SwfClipSpec& child : clip.children)
            childIds.push_back(Define(child));
        SwfBitWriter body;
        uint16_t depth = 1;
        if (clip.bounds.xMax > clip.bounds.xMin && clip.bounds.yMax > clip.bounds.yMin)
        {
            const uint16_t panel = NextId();
            SwfShapeBuilder shape;
            SwfFillStyle fill;
            fill.color = clip.colour;
            shape.fills.push_back(fill);
            shape.Rectangle(clip.bounds, 1);
            m_movie.Tag(kSwfDefineShape3, shape.DefineShape(panel, 3));
            WriteTag(body, kSwfPlaceObject2, Placement(depth++, panel, ""));
        }
        for (size_t i = 0; i < clip.children.size(); ++i)
            WriteTag(body, kSwfPlaceObject2, Placement(depth++, childIds[i], clip.children[i].name));
        if (!clip.actions.empty())
            WriteTag(body, kSwfDoAction, clip.actions);
        WriteTag(body, kSwfShowFrame, {});
        const uint16_t id = NextId();
        m_movie.Tag(kSwfDefineSprite, DefineSpriteTag(id, body.Take(), -1));
        return id;
    }

    static std::vector<uint8_t> Placement(uint16_t depth, uint16_t id, const std::string& name)
    {
        SwfPlaceObject p;
        p.depth = depth;
        p.characterId = id;
        p.name = name;
        p.hasMatrix = true;
        return PlaceObjectTag(p);
    }

private:
    uint16_t NextId() { return m_nextId++; }

    SwfWriter& m_movie;
    uint16_t m_nextId = kFontId + 1;
};
} // namespace

SwfClipSpec PanelClip(const std::string& name, const SwfRect& bounds, SwfRgba colour,
                      std::vector<SwfClipSpec> children)
{
    SwfClipSpec c;
    c.name = name;
    c.bounds = bounds;
    c.colour = colour;
    c.children = std::move(children);
    return c;
}

SwfClipSpec TextClip(const std::string& name, const SwfRect& bounds, SwfRgba colour,
                     const std::string& initialText)
{
    SwfClipSpec c;
    c.name = name;
    c.bounds = bounds;
    c.colour = colour;
    c.text = true;
    c.initialText = initialText;
    return c;
}

std::vector<uint8_t> WriteClipMovie(const SwfRect& stage, const SwfRgba& background,
                                    const std::vector<SwfClipSpec>& clips)
{
    SwfWriter movie(kMovieVersion, stage, kFrameRate);
    movie.Tag(kSwfSetBackgroundColor, SetBackgroundColorTag(background));
    SwfFont font;
    font.id = kFontId;
    font.name = kClipMovieDeviceFont;
    movie.Tag(kSwfDefineFont2, DefineFontTag(font));
    ClipMovieBuilder builder(movie);
    std::vector<uint16_t> ids;
    for (const SwfClipSpec& clip : clips)
        ids.push_back(builder.Define(clip));
    for (size_t i = 0; i < clips.size(); ++i)
        movie.Tag(kSwfPlaceObject2,
                  ClipMovieBuilder::Placement(static_cast<uint16_t>(i + 1), ids[i], clips[i].name));
    movie.ShowFrame();
    return movie.Cws();
}

} // namespace tools
