#include "DemoCarModel.h"

#include "AniObjRecordWriter.h"
#include "DisplayListWriter.h"
#include "TextureArchiveWriter.h"

#include <array>

namespace tools
{
namespace
{
constexpr float kWheelRadius = 32.f;
constexpr float kWheelHalfWidth = 10.f;
constexpr float kWheelX = 78.f;
constexpr float kFrontAxle = -130.f;
constexpr float kRearAxle = 125.f;
constexpr float kBodyBottom = 22.f;
constexpr float kExhaustX = 40.f;
constexpr float kExhaustZ = 28.f;

// Materials in record order.
enum Material : int8_t
{
    kMatPaint,
    kMatRoof,
    kMatWheel,
    kMatDisc,
    kMatShadow,
    kMatLight,
};

// Builds the meshes of one object: each vertex adds its own entries to the
// position, normal and both texture tables (all indexed with 16 bits).
struct Builder
{
    AniObjectRecord& r;

    // Index fields per vertex: matrix, position, normal, texture sets 0 and 1.
    static std::vector<int> Fields() { return {1, 2, 2, 2, 2}; }

    std::vector<int> Vertex(int slot, std::array<float, 3> p, std::array<float, 3> n, float u, float v)
    {
        const int index = static_cast<int>(r.positions.size() / 3);
        r.positions.insert(r.positions.end(), p.begin(), p.end());
        r.normals.insert(r.normals.end(), n.begin(), n.end());
        r.texCoords[0].insert(r.texCoords[0].end(), {u, v});
        r.texCoords[1].insert(r.texCoords[1].end(), {0.f, 0.f});
        return {3 * slot, index, index, index, index};
    }

    // A quad of four corners (counter-clockwise seen from the normal's side)
    // as two triangles.
    void Quad(DisplayListWriter& w, int slot, const std::array<std::array<float, 3>, 4>& c,
              std::array<float, 3> n)
    {
        const auto a = Vertex(slot, c[0], n, 0.f, 0.f);
        const auto b = Vertex(slot, c[1], n, 1.f, 0.f);
        const auto d = Vertex(slot, c[2], n, 1.f, 1.f);
        const auto e = Vertex(slot, c[3], n, 0.f, 1.f);
        w.Command(false, {a, b, d, a, d, e});
    }

    // The faces of a box between lo and hi; `faces` bits: 1 -x, 2 +x, 4 -y,
    // 8 +y, 16 -z, 32 +z.
    void Box(DisplayListWriter& w, int slot, std::array<float, 3> lo, std::array<float, 3> hi, int faces = 63)
    {
        const float x0 = lo[0], y0 = lo[1], z0 = lo[2], x1 = hi[0], y1 = hi[1], z1 = hi[2];
        if (faces & 1)
            Quad(w, slot, {{{x0, y1, z0}, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}}}, {-1.f, 0.f, 0.f});
        if (faces & 2)
            Quad(w, slot, {{{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}}, {1.f, 0.f, 0.f});
        if (faces & 4)
            Quad(w, slot, {{{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}}, {0.f, -1.f, 0.f});
        if (faces & 8)
            Quad(w, slot, {{{x1, y1, z0}, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}}}, {0.f, 1.f, 0.f});
        if (faces & 16)
            Quad(w, slot, {{{x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, {x0, y0, z0}}}, {0.f, 0.f, -1.f});
        if (faces & 32)
            Quad(w, slot, {{{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}}, {0.f, 0.f, 1.f});
    }
};

AniGroupRecord Group(Material material, std::vector<int16_t> textures, DisplayListWriter& w, int16_t palette)
{
    AniGroupRecord g;
    g.material = material;
    g.textures = std::move(textures);
    AniDListRecord list;
    for (int16_t p = 0; p < palette; ++p)
        list.palette.push_back(p);
    list.data = w.Finish();
    g.lists.push_back(list);
    return g;
}

AniMeshRecord Mesh(const char* name, std::vector<int16_t> pivots)
{
    AniMeshRecord m;
    m.name = name;
    for (int16_t p : pivots)
    {
        AniLocalPivotRecord l;
        l.pivot = p;
        m.locals.push_back(l);
    }
    return m;
}

constexpr int16_t kBodyPivot = 1;
constexpr int16_t kWheelPivot0 = 9; // wheels 0..3 on pivots 9..12 (0, 1 front)
const float kWheelPos[4][2] = {
    {-kWheelX, kFrontAxle}, {kWheelX, kFrontAxle}, {-kWheelX, kRearAxle}, {kWheelX, kRearAxle}};

// The body: painted sides, nose and tail, a reflective roof.
AniMeshRecord Body(Builder& b, const char* name, bool roofApart)
{
    AniMeshRecord m = Mesh(name, {kBodyPivot});
    const std::array<float, 3> lo = {-kDemoCarHalfWidth, -kDemoCarFront, kBodyBottom};
    const std::array<float, 3> hi = {kDemoCarHalfWidth, kDemoCarRear, kDemoCarRoof};
    DisplayListWriter paint(Builder::Fields());
    b.Box(paint, 0, lo, hi, roofApart ? 31 : 63);
    m.groups.push_back(Group(kMatPaint, {kDemoCarBodyTexture}, paint, 1));
    if (roofApart)
    {
        DisplayListWriter roof(Builder::Fields());
        b.Box(roof, 0, lo, hi, 32);
        m.groups.push_back(Group(kMatRoof, {kDemoCarBodyTexture, kDemoReflectionTexture}, roof, 1));
    }
    return m;
}

// A far body: one reflective box drawn with its own texture.
AniMeshRecord FarBody(Builder& b, const char* name)
{
    AniMeshRecord m = Mesh(name, {kBodyPivot});
    DisplayListWriter w(Builder::Fields());
    b.Box(w, 0, {-kDemoCarHalfWidth, -kDemoCarFront, kBodyBottom},
          {kDemoCarHalfWidth, kDemoCarRear, kDemoCarRoof});
    m.groups.push_back(Group(kMatRoof, {kDemoCarBodyTexture}, w, 1));
    return m;
}

// Two wheels (a wheel pair) around their own pivots.
AniMeshRecord WheelPair(Builder& b, const char* name, int first)
{
    AniMeshRecord m = Mesh(
        name, {static_cast<int16_t>(kWheelPivot0 + first), static_cast<int16_t>(kWheelPivot0 + first + 1)});
    DisplayListWriter w(Builder::Fields());
    for (int slot = 0; slot < 2; ++slot)
        b.Box(w, slot, {-kWheelHalfWidth, -kWheelRadius, -kWheelRadius},
              {kWheelHalfWidth, kWheelRadius, kWheelRadius});
    m.groups.push_back(Group(kMatWheel, {kDemoCarWheelTexture}, w, 2));
    return m;
}

// The outer disc of one wheel.
AniMeshRecord Disc(Builder& b, int wheel)
{
    AniMeshRecord m = Mesh("disc", {static_cast<int16_t>(kWheelPivot0 + wheel)});
    DisplayListWriter w(Builder::Fields());
    const float x = (wheel % 2 == 0 ? -1.f : 1.f) * (kWheelHalfWidth + 1.f);
    const float r = kWheelRadius * 0.7f;
    b.Box(w, 0, {x, -r, -r}, {x, r, r}, wheel % 2 == 0 ? 1 : 2);
    m.groups.push_back(Group(kMatDisc, {kDemoCarWheelTexture}, w, 1));
    return m;
}

AniMeshRecord Empty(const char* name)
{
    return Mesh(name, {kBodyPivot});
}
} // namespace

std::vector<std::vector<float>> DemoCarAnimationExtras()
{
    return {{0.f, 0.f, 0.5f * (kBodyBottom + kDemoCarRoof)},
            {kDemoCarFront + kDemoCarHalfWidth},
            {-kDemoCarHalfWidth, -kDemoCarFront, 0.f},
            {kDemoCarHalfWidth, kDemoCarRear, kDemoCarRoof}};
}

AniObjectRecord DemoCarModelObject()
{
    AniObjectRecord r;
    r.type = 98;
    r.formats = {{9, 1, 4, 0}, {10, 0, 4, 0}, {13, 1, 4, 0}, {14, 1, 4, 0}};
    for (int16_t preset : {kDemoCarPaintPreset, kDemoCarRoofPreset, kDemoCarWheelPreset, kDemoCarDiscPreset,
                           kDemoCarShadowPreset, kDemoCarLightPreset})
    {
        MaterialRecord m;
        m.preset = preset;
        r.materials.push_back(m);
    }
    r.desc = {{kAniAttrMatrix, kAniDescDirect},
              {kAniAttrPosition, kAniDescIndex16},
              {kAniAttrNormal, kAniDescIndex16},
              {kAniAttrTex0, kAniDescIndex16},
              {kAniAttrTex0 + 1, kAniDescIndex16}};
    Builder b{r};
    r.meshes.push_back(Body(b, "body0", true)); // 0
    r.meshes.push_back(Body(b, "body1", true)); // 1
    r.meshes.push_back(FarBody(b, "body3"));    // 2
    r.meshes.push_back(FarBody(b, "body4"));    // 3
    {
        AniMeshRecord under = Mesh("under", {kBodyPivot}); // 4
        DisplayListWriter w(Builder::Fields());
        b.Box(w, 0, {-kDemoCarHalfWidth + 5.f, -kDemoCarFront + 5.f, kBodyBottom - 6.f},
              {kDemoCarHalfWidth - 5.f, kDemoCarRear - 5.f, kBodyBottom}, 31);
        under.groups.push_back(Group(kMatWheel, {kDemoCarWheelTexture}, w, 1));
        r.meshes.push_back(under);
    }
    for (const char* name : {"lower5", "lower6", "lower7"}) // 5..7
        r.meshes.push_back(Empty(name));
    for (int w = 0; w < 4; ++w) // 8..11
        r.meshes.push_back(Disc(b, w));
    r.meshes.push_back(WheelPair(b, "front", 0)); // 12
    {
        AniMeshRecord shadow = Mesh("shadow", {kBodyPivot}); // 13
        DisplayListWriter w(Builder::Fields());
        b.Quad(w, 0,
               {{{-kDemoCarHalfWidth, -kDemoCarFront, 1.f},
                 {kDemoCarHalfWidth, -kDemoCarFront, 1.f},
                 {kDemoCarHalfWidth, kDemoCarRear, 1.f},
                 {-kDemoCarHalfWidth, kDemoCarRear, 1.f}}},
               {0.f, 0.f, 1.f});
        shadow.groups.push_back(Group(kMatShadow, {}, w, 1));
        r.meshes.push_back(shadow);
    }
    r.meshes.push_back(Empty("unused14"));       // 14
    r.meshes.push_back(WheelPair(b, "rear", 2)); // 15
    {
        AniMeshRecord lights = Mesh("brake", {kBodyPivot}); // 16
        DisplayListWriter w(Builder::Fields());
        for (float x : {-kDemoCarHalfWidth + 10.f, kDemoCarHalfWidth - 40.f})
            b.Box(w, 0, {x, kDemoCarRear - 1.f, 80.f}, {x + 30.f, kDemoCarRear, 100.f}, 8);
        lights.groups.push_back(Group(kMatLight, {}, w, 1));
        r.meshes.push_back(lights);
    }

    r.pivots.push_back({"root", -1, -1});
    r.pivots.push_back({"body", 0, 0});
    for (const char* name : {"spare2", "spare3", "spare4", "caliper0", "caliper1", "caliper2", "caliper3"})
        r.pivots.push_back({name, 1, 1});
    for (const char* name : {"wheel0", "wheel1", "wheel2", "wheel3"})
        r.pivots.push_back({name, 1, 1});
    std::vector<std::vector<float>> pose(kDemoCarPivots, std::vector<float>{0.f, 0.f, 0.f});
    for (int w = 0; w < 4; ++w)
    {
        pose[5 + w] = {kWheelPos[w][0], kWheelPos[w][1], kWheelRadius};
        pose[kWheelPivot0 + w] = {kWheelPos[w][0], kWheelPos[w][1], kWheelRadius};
    }
    r.animations.push_back(ConstPoseAnimation(30, pose, DemoCarAnimationExtras()));

    r.placeholders.push_back({"exhaust0", kBodyPivot, {-kExhaustX, kDemoCarRear, kExhaustZ}});
    r.placeholders.push_back({"exhaust1", kBodyPivot, {kExhaustX, kDemoCarRear, kExhaustZ}});
    for (int w = 0; w < 4; ++w)
        r.placeholders.push_back({"tyre", kBodyPivot, {kWheelPos[w][0], kWheelPos[w][1], 0.f}});
    r.placeholders.push_back(
        {"hood", kBodyPivot, {kDemoCarHoodPoint[0], kDemoCarHoodPoint[1], kDemoCarHoodPoint[2]}});
    return r;
}

std::vector<uint8_t> DemoCarModelRecord()
{
    return WriteAniObjectRecord(DemoCarModelObject());
}

AniObjectRecord DemoCockpitObject()
{
    constexpr float kRim = 100.f;    // cm from the hub to the rim's middle
    constexpr float kThick = 8.f;    // of the rim, the hub and the stick
    constexpr float kStickX = 170.f; // the stick right of the wheel
    AniObjectRecord r;
    r.type = 98;
    r.formats = DemoCarModelObject().formats;
    MaterialRecord wheel;
    wheel.preset = kDemoCarWheelPreset;
    r.materials.push_back(wheel);
    r.desc = DemoCarModelObject().desc;
    Builder b{r};
    // The wheel lies in the x-z plane, facing the camera above it (+y).
    AniMeshRecord rim = Mesh("rim", {kBodyPivot});
    DisplayListWriter w(Builder::Fields());
    b.Box(w, 0, {-kRim - kThick, -kThick, -kRim - kThick}, {kRim + kThick, kThick, -kRim + kThick});
    b.Box(w, 0, {-kRim - kThick, -kThick, kRim - kThick}, {kRim + kThick, kThick, kRim + kThick});
    b.Box(w, 0, {-kRim - kThick, -kThick, -kRim}, {-kRim + kThick, kThick, kRim});
    b.Box(w, 0, {kRim - kThick, -kThick, -kRim}, {kRim + kThick, kThick, kRim});
    rim.groups.push_back(Group(kMatPaint, {kDemoCarWheelTexture}, w, 1));
    r.meshes.push_back(rim);
    AniMeshRecord hub = Mesh("hub", {kBodyPivot});
    DisplayListWriter h(Builder::Fields());
    b.Box(h, 0, {-kRim, -kThick, -kThick}, {kRim, kThick, kThick});
    b.Box(h, 0, {-2.f * kThick, -kThick, -2.f * kThick}, {2.f * kThick, kThick, 2.f * kThick});
    hub.groups.push_back(Group(kMatPaint, {kDemoCarWheelTexture}, h, 1));
    r.meshes.push_back(hub);
    AniMeshRecord stick = Mesh("stick", {kBodyPivot});
    DisplayListWriter g(Builder::Fields());
    b.Box(g, 0, {kStickX - kThick, -kThick, -kRim}, {kStickX + kThick, kThick, 0.f});
    stick.groups.push_back(Group(kMatPaint, {kDemoCarWheelTexture}, g, 1));
    r.meshes.push_back(stick);
    r.pivots = {{"root", -1, -1}, {"wheel", 0, 0}};
    const std::vector<std::vector<float>> pose(2, std::vector<float>{0.f, 0.f, 0.f});
    const std::vector<std::vector<float>> extras = {{kStickX / 2.f, 0.f, 0.f},
                                                    {kStickX + kRim},
                                                    {-kRim - kThick, -kThick, -kRim - kThick},
                                                    {kStickX + kThick, kThick, kRim + kThick}};
    r.animations.push_back(ConstPoseAnimation(30, pose, extras)); // idle
    r.animations.push_back(ConstPoseAnimation(10, pose, extras)); // shift
    return r;
}

std::vector<uint8_t> DemoCockpitRecord()
{
    return WriteAniObjectRecord(DemoCockpitObject());
}

TextureSet DemoCarTextures()
{
    const int side = kDemoCarTextureSide;
    auto fill = [side](uint32_t rgba)
    {
        std::vector<uint8_t> px;
        for (int i = 0; i < side * side; ++i)
            px.insert(px.end(), {static_cast<uint8_t>(rgba >> 24), static_cast<uint8_t>(rgba >> 16),
                                 static_cast<uint8_t>(rgba >> 8), static_cast<uint8_t>(rgba)});
        return px;
    };
    TextureSet set;
    auto add = [&set](int id, std::vector<uint8_t> record)
    {
        set.ids.push_back(static_cast<uint16_t>(id));
        set.records.push_back(std::move(record));
    };
    // Mid grey shading under a full green mask paints the body in the paint's
    // first colour exactly.
    add(kDemoCarBodyTexture, WriteRGBARecord(side, side, fill(0x808080FFu)));
    add(kDemoCarMaskTexture, WriteRGBARecord(side, side, fill(0x00FF00FFu)));
    std::vector<uint8_t> wheel = fill(0x202020FFu);
    for (int x = 0; x < side; ++x) // a light band shows the wheel turning
        for (int c = 0; c < 3; ++c)
            wheel[static_cast<size_t>(4 * (side / 2 * side + x) + c)] = 0xC0;
    add(kDemoCarWheelTexture, WriteRGBARecord(side, side, wheel));
    for (int id : {static_cast<int>(kDemoReflectionTexture), 20701, 20700})
        add(id, WriteRGBARecord(side, side, fill(0xB0C8E0FFu)));
    for (int slot = 0; slot < kDemoPaintSlots; ++slot)
        add(kDemoPaintTextureBase + slot, WriteEmptyRecord(side, side));
    return set;
}

} // namespace tools
