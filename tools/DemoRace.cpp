#include "DemoRace.h"

#include "DListMeshWriter.h"
#include "DemoObjects.h"
#include "DisplayListWriter.h"
#include "ObjectArchiveWriter.h"
#include "ParticleRecordWriter.h"
#include "TextureArchiveWriter.h"

#include <cmath>

namespace tools
{
namespace
{
constexpr float kPi = 3.14159265f;
constexpr int kRoadSegments = 48;
constexpr int kFlatSide = 8; // pixels of the flat-coloured track textures
constexpr int kRankDigits = 8;
constexpr int kRankCell = 8; // pixels per digit cell

// Preset indices the game's code names.
constexpr int kPresetRank = 4;
constexpr int kPresetWheelPlanes = 5;
constexpr int kPresetRacingLine = 7;
constexpr int kPresetTyreMarks = 8;
constexpr int kPresetLights = 9;
constexpr int kPresetAdditive = 10;
constexpr int kPreset2DUntextured = 11;
constexpr int kPreset2DTextured = 12;
constexpr int kPresetLensFlare = 13;
constexpr int kPresetParticles = 15;
constexpr int kPresetForcedSky = 16;
constexpr int kPresetShadowAlpha = 19;
constexpr int kPresetShadow = 20;
constexpr int kPresetTrail = 25;
constexpr int kPresetGhost = 26;
constexpr int kPresetLights0 = 33;
constexpr int kPresetParticlesAdditive = 35;
constexpr int kCarPresets[] = {22, 23, 24, 31, 32, 33}; // tinted by the car's ambient colour

std::vector<uint8_t> Flat(int w, int h, uint32_t rgb, uint8_t alpha = 255)
{
    std::vector<uint8_t> px;
    for (int i = 0; i < w * h; ++i)
        px.insert(px.end(), {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                             static_cast<uint8_t>(rgb), alpha});
    return px;
}

PresetRecord Blended(PresetRecord p, int32_t src, int32_t dst)
{
    p.blendMode = 1;
    p.blendSrc = src;
    p.blendDst = dst;
    p.depthWrite = 0;
    return p;
}

PresetRecord WithColour(PresetRecord p, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    p.hasColor = true;
    p.color[0] = r;
    p.color[1] = g;
    p.color[2] = b;
    p.color[3] = a;
    return p;
}

// A display-list mesh whose vertices each carry a position and one texture
// pair, made of triangle lists (one per group).
struct FlatMesh
{
    DListMesh mesh;

    FlatMesh()
    {
        mesh.format = {{kAttrPos, 1, 4, 0}, {kAttrTex0, 1, 4, 0}};
        mesh.desc = {{kAttrPos, kIndex16}, {kAttrTex0, kIndex16}};
        mesh.texSets.resize(1);
    }

    int Vertex(float x, float y, float z, float u, float v)
    {
        const int i = static_cast<int>(mesh.positions.size() / 3);
        mesh.positions.insert(mesh.positions.end(), {x, y, z});
        mesh.texSets[0].insert(mesh.texSets[0].end(), {u, v});
        return i;
    }

    // Corners a, b, c, d of a quad as two triangles.
    static void Quad(std::vector<std::vector<int>>& tris, int a, int b, int c, int d)
    {
        tris.insert(tris.end(), {{a, a}, {b, b}, {c, c}, {a, a}, {c, c}, {d, d}});
    }

    void Group(uint8_t preset, int16_t texture, const std::vector<std::vector<int>>& tris)
    {
        DisplayListWriter list(DListFieldSizes(mesh.desc));
        list.Command(false, tris);
        DListMeshGroup group;
        group.preset = preset;
        group.stages = {{texture, 0}};
        group.list = list.Finish(32);
        mesh.groups.push_back(group);
    }

    // The faces of an axis box (bits: 1 -x, 2 +x, 4 -y, 8 +y, 16 -z, 32 +z).
    void Box(std::vector<std::vector<int>>& tris, const float lo[3], const float hi[3], int faces)
    {
        auto corner = [&](int k)
        {
            return Vertex(k & 1 ? hi[0] : lo[0], k & 2 ? hi[1] : lo[1], k & 4 ? hi[2] : lo[2],
                          static_cast<float>(k & 1), static_cast<float>((k >> 2) & 1));
        };
        const int sides[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                 {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
        for (int f = 0; f < 6; ++f)
        {
            if (faces & (1 << f))
                Quad(tris, corner(sides[f][0]), corner(sides[f][1]), corner(sides[f][2]),
                     corner(sides[f][3]));
        }
    }

    std::vector<uint8_t> Record(float radius)
    {
        mesh.sphere[3] = radius;
        return WriteDListMeshRecord(mesh);
    }
};

std::vector<uint8_t> Particles(uint16_t texture, int lifeMin, int lifeMax)
{
    ParticleEmitterRecord e;
    e.speedMin = 20;
    e.speedMax = 40;
    e.lifeMin = lifeMin;
    e.lifeMax = lifeMax;
    e.pitch = 90;
    e.pitchSpread = 20;
    e.alphaEnd = 0;
    e.textureId = texture;
    e.sizeEndMin = 40;
    e.sizeEndMax = 60;
    return WriteParticleRecord({e});
}
} // namespace

std::vector<PresetRecord> DemoPresets()
{
    PresetRecord opaque;
    opaque.stages.resize(1);
    std::vector<PresetRecord> p(kDemoPresetCount, opaque);
    for (int i : kCarPresets)
    {
        p[i].hasMaterial = true;
        for (uint8_t* c : {p[i].material.ambient, p[i].material.diffuse})
            c[0] = c[1] = c[2] = c[3] = 255;
    }
    // The roof: body paint times the environment map on texture set 1.
    p[kDemoCarRoofPreset].stages.resize(2);
    p[kDemoCarRoofPreset].stages[1].texMap = 1;
    p[kDemoCarRoofPreset].stages[1].texCoordSet = 1;

    p[kPresetRank] = Blended(opaque, kGlSrcAlpha, kGlOneMinusSrcAlpha);
    p[kPresetRank].depthTest = 0;
    p[kPresetRacingLine] = Blended(opaque, kGlSrcAlpha, kGlOneMinusSrcAlpha);
    p[kPresetTyreMarks] = Blended(opaque, kGlSrcAlpha, kGlOneMinusSrcAlpha);
    p[kPresetTrail] = p[kPresetTyreMarks];
    PresetRecord lights = WithColour(opaque, 255, 40, 40, 255);
    lights.stages.clear();
    p[kPresetLights] = lights;
    p[kPresetLights0] = lights;
    p[kPresetLights0].hasMaterial = true;
    p[kPresetAdditive] = Blended(opaque, kGlOne, kGlOne);
    p[kPresetParticlesAdditive] = p[kPresetAdditive];
    p[kPresetParticles] = Blended(opaque, kGlSrcAlpha, kGlOneMinusSrcAlpha);
    p[kPresetLensFlare] = Blended(opaque, kGlOne, kGlOne);
    p[kPresetLensFlare].vertexColor = 1;
    p[kPresetLensFlare].depthTest = 0;

    PresetRecord flat;
    flat.vertexColor = 1;
    flat.depthTest = 0;
    flat.depthFunc = kGlAlways;
    flat = Blended(flat, kGlSrcAlpha, kGlOneMinusSrcAlpha);
    p[kPreset2DUntextured] = flat;
    flat.stages.resize(1);
    p[kPreset2DTextured] = flat;

    // The sky draws first and writes no depth; its reflection blends over
    // whatever lies in front of it (the road and the ground) only.
    p[kPresetForcedSky] = opaque;
    p[kPresetForcedSky].depthWrite = 0;
    p[kDemoSkyPreset] = p[kPresetForcedSky];
    p[kDemoSkyReflectionPreset] =
        WithColour(Blended(opaque, kGlSrcAlpha, kGlOneMinusSrcAlpha), 255, 255, 255, 77);
    p[kDemoSkyReflectionPreset].depthFunc = kGlGreater;

    PresetRecord shadow = WithColour(opaque, 0, 0, 0, 128);
    shadow.stages.clear();
    p[kPresetShadowAlpha] = shadow;
    p[kPresetShadowAlpha].depthWrite = 0;
    p[kPresetShadow] = Blended(shadow, kGlSrcAlpha, kGlOneMinusSrcAlpha);
    p[kPresetGhost] = WithColour(Blended(opaque, kGlSrcAlpha, kGlOneMinusSrcAlpha), 255, 255, 255, 128);
    p[kPresetWheelPlanes] = opaque;
    return p;
}

TextureSet DemoRaceTextures()
{
    TextureSet set = DemoCarTextures();
    auto add = [&set](int id, int w, int h, const std::vector<uint8_t>& rgba)
    {
        set.ids.push_back(static_cast<uint16_t>(id));
        set.records.push_back(WriteRGBARecord(static_cast<uint16_t>(w), static_cast<uint16_t>(h), rgba));
    };
    add(kDemoRoadTexture, kFlatSide, kFlatSide, Flat(kFlatSide, kFlatSide, kDemoRoadColour));
    add(kDemoGroundTexture, kFlatSide, kFlatSide, Flat(kFlatSide, kFlatSide, kDemoGroundColour));
    add(kDemoSkyTexture, kFlatSide, kFlatSide, Flat(kFlatSide, kFlatSide, kDemoSkyColour));
    add(kDemoBarrierTexture, kFlatSide, kFlatSide, Flat(kFlatSide, kFlatSide, kDemoBarrierColour));
    add(kDemoTyreMarkTexture, kFlatSide, kFlatSide, Flat(kFlatSide, kFlatSide, 0x181818));
    add(kDemoRacingLineTexture, kFlatSide, kFlatSide, Flat(kFlatSide, kFlatSide, 0xFFFFFF));
    // The flare: four soft quadrants (spot, star, glow, halo).
    std::vector<uint8_t> flare;
    const int fs = 16;
    for (int y = 0; y < fs; ++y)
        for (int x = 0; x < fs; ++x)
        {
            const float dx = static_cast<float>(x % (fs / 2)) - 3.5f,
                        dy = static_cast<float>(y % (fs / 2)) - 3.5f;
            const auto v = static_cast<uint8_t>(std::fmax(0.f, 255.f - 50.f * std::sqrt(dx * dx + dy * dy)));
            flare.insert(flare.end(), {v, v, v, 255});
        }
    add(kDemoLensFlareTexture, fs, fs, flare);
    // Rank digits 1..8 side by side: cell k holds k + 1 light bars.
    std::vector<uint8_t> ranks;
    for (int y = 0; y < kRankCell; ++y)
        for (int x = 0; x < kRankDigits * kRankCell; ++x)
        {
            const int cell = x / kRankCell, cx = x % kRankCell;
            const bool ink = cx < (cell + 1) && y > 0 && y < kRankCell - 1;
            ranks.insert(ranks.end(), {255, 255, 255, static_cast<uint8_t>(ink ? 255 : 0)});
        }
    add(kDemoRankTexture, kRankDigits * kRankCell, kRankCell, ranks);
    return set;
}

std::vector<uint8_t> DemoRoadRecord()
{
    FlatMesh m;
    std::vector<std::vector<int>> tris;
    for (int k = 0; k < kRoadSegments; ++k)
    {
        const float a0 = 2.f * kPi * static_cast<float>(k) / kRoadSegments;
        const float a1 = 2.f * kPi * static_cast<float>(k + 1) / kRoadSegments;
        const float u0 = static_cast<float>(k), u1 = static_cast<float>(k + 1);
        const int i0 = m.Vertex(kDemoRoadInner * std::cos(a0), kDemoRoadInner * std::sin(a0), 0.f, u0, 0.f);
        const int o0 = m.Vertex(kDemoRoadOuter * std::cos(a0), kDemoRoadOuter * std::sin(a0), 0.f, u0, 1.f);
        const int o1 = m.Vertex(kDemoRoadOuter * std::cos(a1), kDemoRoadOuter * std::sin(a1), 0.f, u1, 1.f);
        const int i1 = m.Vertex(kDemoRoadInner * std::cos(a1), kDemoRoadInner * std::sin(a1), 0.f, u1, 0.f);
        FlatMesh::Quad(tris, i0, o0, o1, i1);
    }
    m.Group(kDemoTrackPreset, kDemoRoadTexture, tris);
    return m.Record(kDemoRoadOuter);
}

std::vector<uint8_t> DemoGroundRecord()
{
    FlatMesh m;
    std::vector<std::vector<int>> tris;
    const float h = kDemoGroundHalf, z = -5.f;
    FlatMesh::Quad(tris, m.Vertex(-h, -h, z, 0.f, 0.f), m.Vertex(h, -h, z, 1.f, 0.f),
                   m.Vertex(h, h, z, 1.f, 1.f), m.Vertex(-h, h, z, 0.f, 1.f));
    m.Group(kDemoTrackPreset, kDemoGroundTexture, tris);
    return m.Record(h * 1.4143f);
}

std::vector<uint8_t> DemoSkyRecord()
{
    FlatMesh m;
    const float h = kDemoSkyHalf;
    std::vector<std::vector<int>> upper;
    const float upLo[3] = {-h, -h, 0.f}, upHi[3] = {h, h, h};
    m.Box(upper, upLo, upHi, 1 | 2 | 4 | 8 | 32);
    m.Group(static_cast<uint8_t>(kDemoSkyPreset), kDemoSkyTexture, upper);
    // The lower half mirrors the sky onto the road.
    std::vector<std::vector<int>> lower;
    const float lowLo[3] = {-h, -h, -h}, lowHi[3] = {h, h, 0.f};
    m.Box(lower, lowLo, lowHi, 1 | 2 | 4 | 8 | 16);
    m.Group(static_cast<uint8_t>(kDemoSkyReflectionPreset), kDemoSkyTexture, lower);
    return m.Record(h * 1.7321f);
}

std::vector<uint8_t> DemoBarrierRecord()
{
    FlatMesh m;
    std::vector<std::vector<int>> tris;
    const float lo[3] = {-150.f, -40.f, 0.f}, hi[3] = {150.f, 40.f, 90.f};
    m.Box(tris, lo, hi, 63);
    m.Group(kDemoTrackPreset, kDemoBarrierTexture, tris);
    return m.Record(180.f);
}

std::vector<uint8_t> DemoRaceObjects()
{
    const auto smoke = Particles(static_cast<uint16_t>(kDemoGroundTexture), 800, 1200);
    return WriteBa5Archive(
        {kDemoCarModelId, kDemoRoadId, kDemoGroundId, kDemoSkyId, kDemoBarrierId, kDemoCockpitId, kDemoFireId,
         kDemoSmokeParticlesId, kDemoPlayerSmokeId, kDemoDustId, kDemoSparksId},
        {DemoCarModelRecord(), DemoRoadRecord(), DemoGroundRecord(), DemoSkyRecord(), DemoBarrierRecord(),
         DemoCockpitRecord(), Particles(static_cast<uint16_t>(kDemoBarrierTexture), 200, 300), smoke, smoke,
         Particles(static_cast<uint16_t>(kDemoRoadTexture), 800, 1200),
         Particles(static_cast<uint16_t>(kDemoRacingLineTexture), 100, 200)});
}

} // namespace tools
