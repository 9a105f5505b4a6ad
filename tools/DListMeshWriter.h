// Writer of display-list mesh records (object record type 97): counts, bounding
// sphere, attribute format list, the arrays the format list announces, the
// vertex descriptor list and the material groups with their display lists.
#pragma once

#include <cstdint>
#include <vector>

namespace tools
{

constexpr uint16_t kDListMeshType = 97;
constexpr uint16_t kDListMeshTypeOld = 93;

// GX attributes of the format and descriptor lists.
constexpr uint8_t kAttrPosMtx = 0;
constexpr uint8_t kAttrPos = 9;
constexpr uint8_t kAttrNrm = 10;
constexpr uint8_t kAttrClr = 11;
constexpr uint8_t kAttrTex0 = 13; // + set
constexpr uint8_t kAttrNBT = 25;
constexpr uint8_t kAttrEnd = 255;
// Index types of the descriptor list.
constexpr uint8_t kIndexDirect = 1;
constexpr uint8_t kIndex8 = 2;
constexpr uint8_t kIndex16 = 3;

struct DListFmtEntry
{
    uint8_t attr = 0;
    uint8_t count = 0; // component count byte; for colours non-zero means RGBA
    uint8_t type = 0;
    uint8_t frac = 0;
};

struct DListDescEntry
{
    uint8_t attr = 0;
    uint8_t type = 0; // 0 absent, 2 8-bit, other 16-bit
};

struct DListMeshStage
{
    int16_t texId = 0; // <= 0: no texture
    uint16_t flags = 0; // bits 0-1: clamp
};

struct DListMeshGroup
{
    uint8_t preset = 0;
    std::vector<DListMeshStage> stages;
    std::vector<uint8_t> list; // a display list (DisplayListWriter)
    bool stageCountOverride = false; // write stageCount in place of stages.size()
    uint8_t stageCount = 0;
    bool lengthOverride = false; // write length in place of list.size()
    int32_t length = 0;
};

struct DListMesh
{
    int16_t secondCount = 0;
    float sphere[4] = {0.f, 0.f, 0.f, 100.f}; // centre x, y, z, radius
    // Written as given, then the terminator {255, 0, 0, 0} unless noTerminator.
    std::vector<DListFmtEntry> format;
    bool noTerminator = false;
    std::vector<float> positions; // x, y, z per entry; the vertex count is their number
    // Written when the format has attribute 10 or 25: x, y, z per entry.
    std::vector<float> normals;
    // One per texture attribute of the format, in order: u, v per entry.
    std::vector<std::vector<float>> texSets;
    // Written when the format has attribute 11: 3 or 4 bytes per entry, as the
    // colour entry's count byte says.
    std::vector<uint8_t> colors;
    std::vector<DListDescEntry> desc; // the terminator is not stored
    std::vector<DListMeshGroup> groups;
    bool groupCountOverride = false;
    int16_t groupCount = 0;
};

// The record after its type word.
std::vector<uint8_t> WriteDListMeshBody(const DListMesh& mesh);
// Type word and body.
std::vector<uint8_t> WriteDListMeshRecord(const DListMesh& mesh, uint16_t type = kDListMeshType);
// Index field sizes of one vertex in the order the loader reads them (matrix,
// position, normal, the three fields of attribute 25, colour, texture sets),
// for DisplayListWriter; absent attributes give no field.
std::vector<int> DListFieldSizes(const std::vector<DListDescEntry>& desc);

} // namespace tools
