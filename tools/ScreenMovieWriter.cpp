#include "ScreenMovieWriter.h"

#include "Avm1Assembler.h"

#include <functional>

namespace tools
{

namespace
{
constexpr int kTwips = 20;
constexpr uint16_t kFontId = 1;
constexpr int kMinSegmentFrames = 2;
constexpr uint8_t kReadOnly = 0x08;
constexpr uint8_t kMultilineWordWrap = 0x60;
constexpr uint8_t kHtmlFlag = 0x02;

// Where the tags of one timeline go: the main movie, or a sprite's body.
using TagSink = std::function<void(int code, const std::vector<uint8_t>& body)>;

class Builder
{
public:
    Builder(const ScreenMovie& movie, SwfWriter& out) : m_movie(movie), m_out(out) {}

    void Write()
    {
        SwfFont font;
        font.id = kFontId;
        font.name = m_movie.fontName;
        Define(kSwfDefineFont2, DefineFontTag(font));
        m_out.Tag(kSwfSetBackgroundColor, SetBackgroundColorTag(m_movie.background));
        const std::vector<uint16_t> ids = DefineChildren(m_movie.root);
        WriteTimeline(m_movie.root, ids,
                      [this](int code, const std::vector<uint8_t>& body)
                      { code == kSwfShowFrame ? m_out.ShowFrame() : m_out.Tag(code, body); });
    }

private:
    uint16_t NextId() { return m_nextId++; }
    void Define(int code, const std::vector<uint8_t>& body) { m_out.Tag(code, body); }

    std::vector<uint16_t> DefineChildren(const ScreenClip& clip)
    {
        std::vector<uint16_t> ids;
        for (const ScreenClip& child : clip.children)
            ids.push_back(DefineClip(child));
        return ids;
    }

    // The framed square of a plate with a frame: a sprite holding corners and
    // edges in the frame's colour around the centre, cut by its scaling grid.
    uint16_t DefineFramedPlate(const ScreenClip& clip)
    {
        const int32_t frame = clip.frameWidth * kTwips, side = FramedPlateSide(clip) * kTwips;
        const uint16_t shapeId = NextId();
        SwfShapeBuilder b;
        SwfFillStyle edge, centre;
        edge.color = clip.frameColor;
        centre.color = clip.color;
        b.fills = {edge, centre};
        const int32_t cuts[4] = {0, frame, side - frame, side};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                b.Rectangle({cuts[column], cuts[column + 1], cuts[row], cuts[row + 1]},
                            row == 1 && column == 1 ? 2 : 1);
        Define(kSwfDefineShape3, b.DefineShape(shapeId, 3));
        const uint16_t id = NextId();
        SwfBitWriter body;
        SwfPlaceObject square;
        square.characterId = shapeId;
        WriteTag(body, kSwfPlaceObject2, PlaceObjectTag(square));
        WriteTag(body, kSwfShowFrame, {});
        Define(kSwfDefineSprite, DefineSpriteTag(id, body.Take(), 1));
        Define(kSwfDefineScalingGrid, DefineScalingGridTag(id, {frame, side - frame, frame, side - frame}));
        return id;
    }

    static int FramedPlateSide(const ScreenClip& clip) { return 2 * clip.frameWidth + 4; }

    // The plate at depth 1: a framed one scaled to the clip's size.
    static std::vector<uint8_t> PlacePlate(const ScreenClip& clip, uint16_t plateId)
    {
        SwfPlaceObject p;
        p.depth = 1;
        p.characterId = plateId;
        if (clip.frameWidth > 0)
        {
            const float side = static_cast<float>(FramedPlateSide(clip));
            p.hasMatrix = true;
            p.matrix.hasScale = true;
            p.matrix.scaleX = static_cast<float>(clip.width) / side;
            p.matrix.scaleY = static_cast<float>(clip.height) / side;
        }
        return PlaceObjectTag(p);
    }

    uint16_t DefinePlate(const ScreenClip& clip)
    {
        if (clip.frameWidth > 0)
            return DefineFramedPlate(clip);
        const uint16_t id = NextId();
        SwfShapeBuilder b;
        SwfFillStyle fill;
        fill.color = clip.color;
        b.fills.push_back(fill);
        b.Rectangle({0, clip.width * kTwips, 0, clip.height * kTwips}, 1);
        Define(kSwfDefineShape3, b.DefineShape(id, 3));
        return id;
    }

    uint16_t DefineField(const ScreenClip& clip, const std::string& text, const SwfRgba& color)
    {
        SwfEditText t;
        t.id = NextId();
        t.bounds = {0, clip.width * kTwips, 0, clip.height * kTwips};
        t.fontId = kFontId;
        t.fontHeight = static_cast<uint16_t>(clip.textHeight * kTwips);
        t.hasColor = true;
        t.color = color;
        t.hasText = !text.empty();
        t.initialText = text;
        t.variableName = clip.kind == ScreenClip::kText ? clip.variable : std::string();
        t.flags = kReadOnly | (clip.multiline ? kMultilineWordWrap : 0);
        t.flags2 = clip.html ? kHtmlFlag : 0;
        Define(kSwfDefineEditText, DefineEditTextTag(t));
        return t.id;
    }

    uint16_t DefineClip(const ScreenClip& clip)
    {
        if (clip.kind == ScreenClip::kText)
            return DefineField(clip, clip.text, clip.color);
        const bool plate = clip.plate || clip.kind == ScreenClip::kButton;
        const int plateId = plate ? DefinePlate(clip) : -1;
        std::vector<uint16_t> frameTextIds;
        for (const std::string& text : clip.frameTexts)
            frameTextIds.push_back(DefineField(clip, text, clip.textColor));
        const std::vector<uint16_t> ids = DefineChildren(clip);
        const uint16_t id = NextId();
        SwfBitWriter body;
        int frames = 0;
        WriteTimeline(
            clip, ids,
            [&](int code, const std::vector<uint8_t>& tag)
            {
                if (code == kSwfShowFrame)
                    ++frames;
                WriteTag(body, code, tag);
            },
            plateId, frameTextIds);
        WriteTag(body, kSwfEnd, {});
        Define(kSwfDefineSprite, DefineSpriteTag(id, body.Take(), frames));
        return id;
    }

    static std::vector<uint8_t> Place(uint16_t depth, int id, const ScreenClip* clip)
    {
        SwfPlaceObject p;
        p.depth = depth;
        p.characterId = id;
        if (clip)
        {
            p.name = clip->name;
            p.hasMatrix = true;
            p.matrix.translateX = clip->x * kTwips;
            p.matrix.translateY = clip->y * kTwips;
            if (!clip->filters.empty())
            {
                p.version = 3;
                p.filterList = clip->filters;
            }
        }
        return PlaceObjectTag(p);
    }

    static std::vector<uint8_t> Actions(const std::function<void(Avm1Assembler&)>& build)
    {
        Avm1Assembler a;
        build(a);
        return a.Take();
    }

    // Depth of a child: 1 is the plate, children from 2 in order, then the frame texts.
    static uint16_t ChildDepth(size_t index) { return static_cast<uint16_t>(index + 2); }

    void WriteTimeline(const ScreenClip& clip, const std::vector<uint16_t>& ids, const TagSink& sink,
                       int plateId = -1, const std::vector<uint16_t>& frameTextIds = {})
    {
        if (plateId >= 0)
            sink(kSwfPlaceObject2, PlacePlate(clip, static_cast<uint16_t>(plateId)));
        const uint16_t frameTextDepth = ChildDepth(clip.children.size());
        if (!frameTextIds.empty())
            sink(kSwfPlaceObject2, Place(frameTextDepth, frameTextIds[0], nullptr));
        for (size_t i = 0; i < clip.children.size(); ++i)
        {
            const ScreenClip& child = clip.children[i];
            sink(child.filters.empty() ? kSwfPlaceObject2 : kSwfPlaceObject3,
                 Place(ChildDepth(i), ids[i], &child));
        }
        // PlaceObject2 has no visibility: frame 0 hides the children that start hidden.
        for (const ScreenClip& child : clip.children)
            if (!child.visible && !child.name.empty())
                sink(kSwfDoAction, Actions(
                                       [&](Avm1Assembler& a)
                                       {
                                           a.PushString(child.name).GetVariable();
                                           a.PushString("_visible").PushBool(false).SetMember();
                                       }));
        if (!clip.firstFrameActions.empty())
            sink(kSwfDoAction, clip.firstFrameActions);
        if (!clip.labels.empty() || frameTextIds.size() > 1)
            sink(kSwfDoAction, Actions([](Avm1Assembler& a) { a.Stop(); }));
        sink(kSwfShowFrame, {});
        for (size_t f = 1; f < frameTextIds.size(); ++f)
        {
            sink(kSwfRemoveObject2, RemoveObject2Tag(frameTextDepth));
            sink(kSwfPlaceObject2, Place(frameTextDepth, frameTextIds[f], nullptr));
            sink(kSwfShowFrame, {});
        }
        for (const ScreenLabel& label : clip.labels)
        {
            const int frames = label.frames < kMinSegmentFrames ? kMinSegmentFrames : label.frames;
            sink(kSwfFrameLabel, FrameLabelTag(label.name));
            if (!label.firstActions.empty())
                sink(kSwfDoAction, label.firstActions);
            for (const std::string& gone : label.removes)
                for (size_t i = 0; i < clip.children.size(); ++i)
                    if (clip.children[i].name == gone)
                        sink(kSwfRemoveObject2, RemoveObject2Tag(ChildDepth(i)));
            for (int f = 0; f < frames - 1; ++f)
                sink(kSwfShowFrame, {});
            if (!label.actions.empty())
                sink(kSwfDoAction, label.actions);
            sink(kSwfDoAction, Actions(
                                   [&](Avm1Assembler& a)
                                   {
                                       if (label.stops)
                                           a.Stop();
                                       else
                                           a.GotoLabel(label.name);
                                   }));
            sink(kSwfShowFrame, {});
        }
    }

    const ScreenMovie& m_movie;
    SwfWriter& m_out;
    uint16_t m_nextId = kFontId + 1;
};
} // namespace

ScreenClip& ScreenClip::Clip(const std::string& childName, int px, int py)
{
    ScreenClip c;
    c.name = childName;
    c.x = px;
    c.y = py;
    children.push_back(c);
    return children.back();
}

ScreenClip& ScreenClip::Button(const std::string& childName, int px, int py, int w, int h)
{
    ScreenClip& c = Clip(childName, px, py);
    c.kind = kButton;
    c.width = w;
    c.height = h;
    return c;
}

ScreenClip& ScreenClip::Text(const std::string& childName, int px, int py, const std::string& initial)
{
    ScreenClip& c = Clip(childName, px, py);
    c.kind = kText;
    c.text = initial;
    c.width = 200;
    c.color = {255, 255, 255, 255};
    return c;
}

ScreenClip& ScreenClip::Label(const std::string& label, int frames, bool stops)
{
    ScreenLabel l;
    l.name = label;
    l.frames = frames;
    l.stops = stops;
    labels.push_back(l);
    return *this;
}

ScreenClip& ScreenClip::Labels(std::initializer_list<const char*> names)
{
    for (const char* n : names)
        Label(n);
    return *this;
}

ScreenClip* ScreenClip::FindChild(const std::string& childName)
{
    for (ScreenClip& c : children)
    {
        if (c.name == childName)
            return &c;
        if (ScreenClip* deeper = c.FindChild(childName))
            return deeper;
    }
    return nullptr;
}

bool ScreenClip::RemovePath(const std::string& path)
{
    const std::string::size_type dot = path.find('.');
    if (dot != std::string::npos)
    {
        ScreenClip* first = FindChild(path.substr(0, dot));
        return first && first->RemovePath(path.substr(dot + 1));
    }
    for (auto c = children.begin(); c != children.end(); ++c)
    {
        if (c->name == path)
        {
            children.erase(c);
            return true;
        }
        if (c->RemovePath(path))
            return true;
    }
    return false;
}

ScreenClip& ScreenMovie::Screen(const std::string& name)
{
    return root.Clip(name).Labels({"show", "hide", "focus_in", "focus_out"});
}

std::vector<uint8_t> WriteScreenMovie(const ScreenMovie& movie)
{
    SwfWriter out(8, {0, movie.width * kTwips, 0, movie.height * kTwips}, movie.frameRate);
    Builder(movie, out).Write();
    return out.Fws();
}

} // namespace tools
