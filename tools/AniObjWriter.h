// Writer of animated-object records (".ba5" record types 98 and 101): the ten
// chunks from the vertex formats to the animations. Material and animation
// records come from AniObjRecordWriter; display-list bytes from
// DisplayListWriter. Fields are written as given, so tests can build broken
// records by giving bad values.
#pragma once

#include "AniObjRecordWriter.h"
#include "ByteWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tools
{

// GX attributes of the descriptor list and their index types.
constexpr int8_t kAniAttrMatrix = 0;
constexpr int8_t kAniAttrPosition = 9;
constexpr int8_t kAniAttrNormal = 10;
constexpr int8_t kAniAttrColour = 11;
constexpr int8_t kAniAttrTex0 = 13;
constexpr int8_t kAniAttrNBT = 25;
constexpr int8_t kAniAttrBlendIndices = 26;
constexpr int8_t kAniAttrBlendWeights = 27;
constexpr int8_t kAniDescDirect = 1;
constexpr int8_t kAniDescIndex8 = 2;
constexpr int8_t kAniDescIndex16 = 3;

struct AniVtxFormat
{
    uint8_t attr = 9;
    uint8_t count = 1;
    uint8_t type = 4;
    uint8_t frac = 0;
};

struct AniDescPair
{
    int8_t attr = 0;
    int8_t type = 0;
};

struct AniDListRecord
{
    std::vector<int16_t> palette; // mesh-pivot indices
    std::vector<uint8_t> data;    // display-list bytes
    int32_t lengthOverride = -1;  // written in place of data.size() when 0 or more
    int8_t paletteCountOverride = -1;
};

struct AniGroupRecord
{
    int8_t material = 0;
    std::vector<int16_t> textures;
    float value = 0.f;
    std::vector<AniDListRecord> lists;
};

struct AniLocalPivotRecord
{
    int16_t pivot = 0;
    float t[3] = {};
    float q[4] = {0.f, 0.f, 0.f, 1.f};
};

struct AniMeshPivotRecord
{
    std::vector<int16_t> locals;
    std::vector<float> weights; // one per local
};

struct AniMeshRecord
{
    std::string name; // written for type 101
    uint8_t meshByte = 0;
    std::vector<AniDescPair> overrides;
    std::vector<AniGroupRecord> groups;
    std::vector<AniLocalPivotRecord> locals;
    std::vector<AniMeshPivotRecord> meshPivots; // empty: count 0 (one per local pivot)
};

struct AniGlobalPivotRecord
{
    std::string name; // written for type 101
    int8_t rotParent = -1;
    int8_t transParent = -1;
};

struct AniPlaceholderRecord
{
    std::string name; // written for types above 100
    int16_t pivot = 0;
    float t[3] = {};
    float q[4] = {0.f, 0.f, 0.f, 1.f};
};

struct AniAnimatableRecord
{
    int16_t element = 0;
    int16_t channel = 0;
};

struct AniObjectRecord
{
    static constexpr int kAnimatableKinds = 12; // positions, colours, sets 0-7, normals, tangent space

    uint16_t type = 98;
    std::vector<AniVtxFormat> formats; // the terminator (attribute 255) is added
    std::vector<MaterialRecord> materials;
    std::vector<AniDescPair> desc;
    std::vector<AniMeshRecord> meshes;
    std::vector<AniAnimatableRecord> animatables[kAnimatableKinds];
    std::vector<AniGlobalPivotRecord> pivots;
    std::vector<AniPlaceholderRecord> placeholders;
    std::vector<float> positions;    // 3 per entry
    std::vector<uint8_t> colours;    // 3 per entry
    std::vector<float> texCoords[8]; // 2 per entry
    std::vector<float> normals;      // 3 per normal
    std::vector<float> tangents;     // 3 per tangent-space entry
    std::vector<AnimationRecord> animations;
};

// A name: s8 length, then the text and its terminator unless empty.
void AppendAniName(ByteWriter& out, const std::string& name);
// The record body after the type word / the whole record with it.
std::vector<uint8_t> WriteAniObjectBody(const AniObjectRecord& record);
std::vector<uint8_t> WriteAniObjectRecord(const AniObjectRecord& record);

// One animation whose channels are constants: for each global pivot its
// translation (the first 3 floats of its entry) and rotation (floats 3..6 of
// the entry, the identity when the entry has only 3), then one extra channel
// per entry of extraChannels.
AnimationRecord ConstPoseAnimation(int16_t frames, const std::vector<std::vector<float>>& pivotChannels,
                                   const std::vector<std::vector<float>>& extraChannels = {});

} // namespace tools
