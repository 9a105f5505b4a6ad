// A textured ribbon laid along a path of points (tyre marks, the drawn racing
// line): points sampled from a moving position are kept in a ring of fixed size
// and drawn as a triangle strip of two vertices per point, offset sideways by
// half the ribbon width in the plane of each point's surface normal. Game
// thread only.
#pragma once

#include "Lib3D/GXTypes.h"
#include "Lib3D/Vector3d.h"

#include <cstdint>
#include <memory>

class CTrail
{
public:
    static constexpr int kDefaultLife = 450;
    static constexpr float kDefaultWidth = 30.f; // cm
    static constexpr int kDefaultTexture0 = 40921;
    static constexpr int kDefaultPreset = 25;
    static constexpr int kNoTexture = -1;
    static constexpr int kTexLoadFlags = 4;
    // Vertex indices are 16-bit: a ring holds at most this many points.
    static constexpr int kMaxPoints = 32768;

    struct Point
    {
        Vector3d position; // cm
        Vector3d normal;   // surface normal at the point
        int life = 0;      // point life given when laid; nothing counts it down
    };

    // Interleaved strip vertex as handed to GL.
    struct Vertex
    {
        float pos[3]; // cm
        float u;      // along the ribbon, in texture-0 widths
        float v;      // 0 on one edge, 1 on the other
        GXColor color;
    };

    CTrail() = default;
    // Releases the texture references this trail took and frees its buffers.
    ~CTrail();
    CTrail(const CTrail&) = delete;
    CTrail& operator=(const CTrail&) = delete;

    // Set-up of a ring of `points` points: texture 0 (its width in pixels becomes
    // the u divisor) and texture 1 are loaded when their ids are >= 0, and all
    // buffers are allocated. An earlier set-up is released first. 1 on success;
    // 0 for a point count outside 1..kMaxPoints or an allocation failure, which
    // leaves the trail without buffers (it draws nothing and takes no point).
    int Init(int points, int preset, int texture0, int life, float width, int texture1, int minDistance);

    // Lays a point at position (with the surface normal) when the trail is
    // empty, when forced, or when the position is farther than the minimum
    // distance from the newest point. True when a point was laid.
    bool Update(const Vector3d& position, const Vector3d& normal, bool force);
    // Draws the ribbon over all points but the newest with the trail's preset
    // (or the render core's forced one); a unit the preset textures gets no
    // texture when the trail's id for it is -1 or not loaded. Leaves the vertex,
    // colour and both texture-coordinate arrays disabled, client unit 0 selected
    // and the render core's caches matching GL. Needs g_pLib3D and a current
    // context.
    void Render();
    // Writes the strip index list of the points Render draws into the index
    // buffer; the number of index entries written (0 with fewer than 2 points).
    int BuildStripIndices();

    // Empties the trail: no point held, the next point starts a new ribbon.
    void Reset();
    // Releases the texture references held and loads textures 0 and 1 again.
    void RefreshTextures();
    // Changes point life, width, preset and texture ids; nothing is loaded.
    void SetRenderParameters(int life, float width, int preset, int texture0, int texture1);
    // Multiplies the life of the held points in ring order from index 0 up to
    // the first whose life is 0 or less; the point count becomes their number.
    void ModifyLife(float factor);

    // Colour of the vertices laid from now on: r | g << 8 | b << 16 | a << 24.
    void SetColor(uint32_t rgba);
    uint32_t GetColor() const;
    void SetUStart(float u) { m_fUStart = u; } // u of the first point of a new ribbon

    int GetCapacity() const { return m_nMaxPoints; }
    int GetPointCount() const { return m_nPointCount; }
    int GetLastIndex() const { return m_nLastIndex; }
    int GetNextIndex() const { return m_nNextIndex; }
    const Vector3d& GetLastPosition() const { return m_lastPosition; }
    // Null before a successful Init; point i of the ring, 0..capacity - 1.
    const Point* GetPoints() const { return m_pPoints.get(); }
    const Vertex* GetVertices() const { return m_pVertices.get(); } // 2 x capacity
    const uint16_t* GetIndices() const { return m_pIndices.get(); } // 6 x capacity - 6
    int GetUDivisor() const { return m_nUDivisor; }
    int GetMinDistanceSq() const { return m_nMinDistanceSq; }
    int GetPreset() const { return m_nPreset; }
    int GetTexture0() const { return m_nTexture0; }
    int GetTexture1() const { return m_nTexture1; }
    int GetLife() const { return m_nLife; }
    float GetWidth() const { return m_fWidth; }

private:
    void Release();
    void AddPoint(const Vector3d& position, const Vector3d& normal);
    void BuildVertices(int i, int previous, bool first);
    void LoadTextures();
    void ReleaseTextures();
    void BindTexture(int unit, int id);

    int m_nLife = kDefaultLife;
    float m_fWidth = kDefaultWidth;         // cm
    int m_nMaxPoints = 0;                   // N, points in the ring; 0 before Init
    int m_nMaxSegments = 0;                 // N - 1
    int m_nMaxStripIndices = 0;             // 2N - 2
    int m_nMaxVertices = 0;                 // 2N
    int m_nMaxIndices = 0;                  // 6N - 6
    std::unique_ptr<Point[]> m_pPoints;     // N, owned
    std::unique_ptr<Vertex[]> m_pVertices;  // 2N, owned
    std::unique_ptr<uint16_t[]> m_pIndices; // 6N - 6, owned; its start is rewritten as a strip per draw
    int m_nLastIndex = 0;                   // ring index of the newest point
    int m_nNextIndex = 0;                   // ring index the next point takes
    int m_nPointCount = 0;                  // points held, 0..N
    Vector3d m_lastPosition;                // of the newest point, cm
    Vector3d m_side;                        // unit side vector of the newest segment
    int m_nTexture0 = kDefaultTexture0;     // texture ids, kNoTexture none
    int m_nTexture1 = kNoTexture;
    int m_heldTexIdx[2] = {-1, -1}; // library entries this trail holds a reference on, -1 none
    int m_nPreset = kDefaultPreset;
    int m_nMinDistanceSq = 0; // cm^2
    int m_nUDivisor = 1;      // width of texture 0 in pixels, else the minimum distance; never 0
    GXColor m_color = {128, 128, 128, 128};
    float m_fUStart = 0.f;
};
