// GX display lists: the byte streams of draw commands in which mesh records
// store their geometry, and the functions that measure, count and stamp them.
//
// A list is a run of commands, each a command byte, a u16 vertex count n
// (little-endian) and n vertices; bytes 0x00-0x07 are one-byte padding. A
// vertex is the index fields of its attributes in descriptor order. Every walk
// is bounded by the list length: a command byte outside the known ranges, or a
// command that runs past the end, makes the list malformed (failed check
// logged) and the walk stops there.
#pragma once

#include <cstdint>

// One attribute of a vertex descriptor list; a list ends with attr 255.
struct GXVtxDescList
{
    int32_t attr; // 0 position-matrix index, 9 position, 10 normal, 11 colour 0,
                  // 13-20 texture sets 0-7, 25 normal+binormal+tangent,
                  // 26 blend-matrix indices, 27 blend weights
    int32_t type; // index type: 0 absent, 2 8-bit, any other non-zero 16-bit
};

constexpr int kGXDescEnd = 255;       // attr that ends a descriptor list
constexpr int kGXMaxDescEntries = 64; // longest descriptor list walked, end included
constexpr int kGXIndexNone = 0;
constexpr int kGXIndex8 = 2;
constexpr int kGXAttrPosMtx = 0;
constexpr int kGXAttrNBT = 25;
constexpr int kGXAttrBlendIndices = 26;
constexpr int kGXAttrBlendWeights = 27;
constexpr int kGXBlendIndexBytes = 30;  // per vertex
constexpr int kGXBlendWeightBytes = 120; // per vertex

constexpr uint8_t kGXPaddingMax = 0x07;
constexpr uint8_t kGXDrawTriangles = 0x90; // | vertex-format slot (low 3 bits)
constexpr uint8_t kGXDrawStrip = 0x98;
constexpr uint8_t kGXCommandMask = 0xF8;
constexpr uint8_t kGXSlotMask = 0x07;
constexpr int kGXCommandHeader = 3; // command byte + u16 count

// Bytes of one index field of an index type (0, 1 or 2).
int GXIndexFieldSize(int type);
// Bytes per vertex of a descriptor list. An attribute outside the table with a
// non-zero index type logs a failed check and counts 0 bytes.
int GetDListVtxSize(const GXVtxDescList* desc);

// Triangles (n / 3 per triangles command, n - 2 per strip) and vertices (sum
// of n) of a list of len bytes. False when the list is malformed; the counts
// then cover the commands before the fault.
bool GetDListInfo(const unsigned char* list, int len, const GXVtxDescList* desc, int& triangles,
                  int& vertices);
// ORs a vertex-format slot (0-7) into the low three bits of every command
// byte; padding stays. False when the list is malformed (commands after the
// fault are not stamped).
bool SetupDList(unsigned char* list, int len, const GXVtxDescList* desc, int slot);
// Number of commands (bytes 0x90-0x9F) / total vertex count of a list of len
// bytes with vertexSize bytes per vertex; -1 when the list is malformed.
int CountDListCommands(const unsigned char* list, int len, int vertexSize);
int CountDListVerts(const unsigned char* list, int len, int vertexSize);

// Reads an index field of size 0, 1 or 2 bytes (little-endian) and advances
// the cursor; size 0 reads nothing and gives 0.
int readIdx(const unsigned char*& cursor, int size);
int readIdx(unsigned char*& cursor, int size);

// One command of a list as the walk meets it.
struct GXDListCommand
{
    uint8_t code;               // command byte, slot bits included
    int count;                  // vertices
    const unsigned char* verts; // first vertex, count * vertex size bytes follow
};

// Walks a list and calls visit(command) for each command in order; visit
// returns false to stop early. False when the list is malformed (failed check
// logged) or the visitor stopped.
template <typename Visit>
bool WalkDList(const unsigned char* list, int len, int vertexSize, Visit&& visit);

bool GXDListStepFault(); // logs the failed check of a malformed list; false

template <typename Visit>
bool WalkDList(const unsigned char* list, int len, int vertexSize, Visit&& visit)
{
    if (!list || len < 0 || vertexSize < 0)
        return len == 0 ? true : GXDListStepFault();
    int pos = 0;
    while (pos < len)
    {
        const uint8_t code = list[pos];
        if (code <= kGXPaddingMax)
        {
            ++pos;
            continue;
        }
        if ((code & 0xF0) != kGXDrawTriangles || len - pos < kGXCommandHeader)
            return GXDListStepFault();
        const int count = list[pos + 1] | (list[pos + 2] << 8);
        const int64_t bytes = static_cast<int64_t>(count) * vertexSize;
        if (bytes > len - pos - kGXCommandHeader)
            return GXDListStepFault();
        const GXDListCommand command{code, count, list + pos + kGXCommandHeader};
        if (!visit(command))
            return false;
        pos += kGXCommandHeader + static_cast<int>(bytes);
    }
    return true;
}
