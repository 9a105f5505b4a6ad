// The static render group of a track on a headless EGL pbuffer: 500 meshes of
// 200 triangles (an 11 x 11 vertex grid each) over 20 textures, given in
// object order so that neighbours rarely share a texture. Measures building
// the shared buffer (copy, index rebasing, the one upload) and one frame of
// row 1 (sort by texture, merged draws), and reports the draw calls per frame
// next to the goal: one per distinct (texture, preset, wrap) run.
#include "Lib3D/RMVertList.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Matrix.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/StaticMeshSource.h"
#include "Lib3D/StaticRenderGroup.h"
#include "Lib3D/StaticRenderObject.h"
#include "Lib3D/Texture.h"
#include "PresetFileWriter.h"
#include "app/AppShell.h"
#include "game/MemoryFile.h"
#include "support/EglContext.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

constexpr int kScreenW = 480;
constexpr int kScreenH = 320;
constexpr int kMeshes = 500;
constexpr int kTextures = 20;
constexpr int kGridSide = 11; // vertices per side: 10 x 10 cells, 200 triangles
constexpr int kGridVerts = kGridSide * kGridSide;
constexpr int kGridIndices = (kGridSide - 1) * (kGridSide - 1) * 6;
constexpr float kCell = 0.004f; // clip-space units

// An 11 x 11 grid generated on the fly, one group with one texture.
class GridMesh : public StaticMeshSource
{
public:
    GridMesh(int texId, Texture* tex) : m_nTexId(texId), m_pTex(tex) {}

    int GetVertexCount() override { return kGridVerts; }
    int GetIndexCount() override { return kGridIndices; }
    int GetRenderFlagsEx() override { return 1 | 4 | 8; }
    void CopyVBufferAndIdxBuffer(unsigned char* dst, unsigned short* indices, const Matrix* m,
                                 int base) override
    {
        for (int row = 0; row < kGridSide; ++row)
            for (int col = 0; col < kGridSide; ++col)
            {
                float pos[3] = {col * kCell, row * kCell, 0.f};
                if (m)
                    m->TransformVector(pos);
                const uint8_t rgba[4] = {static_cast<uint8_t>(col * 20), static_cast<uint8_t>(row * 20), 128,
                                         255};
                const float uv[2] = {col / 10.f, row / 10.f};
                std::memcpy(dst, pos, sizeof pos);
                std::memcpy(dst + StaticRenderGroup::kColorOffset, rgba, sizeof rgba);
                std::memcpy(dst + StaticRenderGroup::kTexCoordOffset, uv, sizeof uv);
                dst += StaticRenderGroup::kVertexSize;
            }
        for (int row = 0; row + 1 < kGridSide; ++row)
            for (int col = 0; col + 1 < kGridSide; ++col)
            {
                const int a = base + row * kGridSide + col;
                const int quad[6] = {a, a + 1, a + kGridSide + 1, a, a + kGridSide + 1, a + kGridSide};
                for (int v : quad)
                    *indices++ = static_cast<unsigned short>(v);
            }
    }
    int GetGroupCount() override { return 1; }
    StaticMeshGroup GetGroup(int) override
    {
        StaticMeshGroup g;
        g.textureId = m_nTexId;
        g.indexCount = kGridIndices;
        g.vertexCount = kGridVerts;
        g.triangleCount = kGridIndices / 3;
        return g;
    }
    Texture* GetGroupStageTex(int, int) override { return m_pTex; }
    void ClearGLBuffers() override {}

private:
    int m_nTexId;
    Texture* m_pTex; // not owned
};

class TrackPiece : public StaticRenderObject
{
public:
    TrackPiece(int index, GridMesh* mesh) : m_pMesh(mesh)
    {
        m_matrix.DefTranslate(-0.95f + (index % 40) * 0.047f, -0.95f + (index / 40) * 0.15f, 0.f);
    }
    int GetObjType() override { return 0; }
    int GetModelCount() override { return 1; }
    StaticMeshSource* GetModelMesh(int) override { return m_pMesh; }
    const Matrix* GetMatrix() override { return &m_matrix; }
    float GetCameraDistance() override { return 0.f; }
    bool HasAlpha() override { return false; }
    void RenderSelf() override {}

private:
    GridMesh* m_pMesh; // not owned
    Matrix m_matrix;
};

struct Track
{
    Track()
    {
        OS_SCREEN_W = kScreenW;
        OS_SCREEN_H = kScreenH;
        if (!gl.Ok() || core.Init3D() != 0)
            return;
        g_pLib3D = &core;
        std::vector<tools::PresetRecord> presets(1);
        presets[0].vertexColor = 1;
        presets[0].depthTest = 0;
        presets[0].stages.resize(1);
        MemoryFile file(tools::WritePresetTable(presets));
        if (core.m_pShaderMgr->LoadShaders(file) != 0 || !CreateRMVerts())
            return;
        glGenTextures(kTextures, names);
        const uint8_t texels[4 * 4 * 4] = {};
        for (int i = 0; i < kTextures; ++i)
        {
            glBindTexture(GL_TEXTURE_2D, names[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            textures[i].m_nWidth = textures[i].m_nHeight = 4;
            textures[i].m_nFrameCount = 1;
            textures[i].m_pGLNames = &names[i];
        }
        core.InvaliadateRenderState(); // the textures were bound behind the core
        for (int i = 0; i < kMeshes; ++i)
            meshes.push_back(std::make_unique<GridMesh>(i % kTextures + 1, &textures[i % kTextures]));
        for (int i = 0; i < kMeshes; ++i)
        {
            pieces.push_back(std::make_unique<TrackPiece>(i, meshes[i].get()));
            objects.push_back(pieces.back().get());
        }
        ok = true;
    }

    ~Track()
    {
        group.reset();
        CleanRMVerts();
        // The names are the benchmark's, not the textures'.
        for (Texture& t : textures)
            t.m_pGLNames = nullptr;
        if (ok)
            glDeleteTextures(kTextures, names);
        g_pLib3D = nullptr;
    }

    void Build()
    {
        if (!group)
            group = std::make_unique<StaticRenderGroup>();
        group->Init(objects.data(), static_cast<int>(objects.size()));
    }

    testsupport::EglContext gl{kScreenW, kScreenH};
    Lib3D core;
    GLuint names[kTextures] = {};
    Texture textures[kTextures];
    std::vector<std::unique_ptr<GridMesh>> meshes;
    std::vector<std::unique_ptr<TrackPiece>> pieces;
    std::vector<StaticRenderObject*> objects;
    std::unique_ptr<StaticRenderGroup> group;
    bool ok = false;
};

Track& TheTrack()
{
    static Track track;
    return track;
}

void BM_StaticGroupBuild(benchmark::State& state)
{
    Track& track = TheTrack();
    if (!track.ok)
    {
        state.SkipWithError("no headless EGL context");
        return;
    }
    for (auto _ : state)
    {
        track.Build();
        glFinish();
    }
    state.counters["vertices"] = track.group->GetTotalVertices();
    state.counters["items"] = track.group->GetItemCount();
    state.counters["upload_records"] = static_cast<double>(g_pVertList->size());
}

void BM_StaticGroupFrame(benchmark::State& state)
{
    Track& track = TheTrack();
    if (!track.ok)
    {
        state.SkipWithError("no headless EGL context");
        return;
    }
    track.Build();
    int draws = 0;
    double ms = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        glClear(GL_COLOR_BUFFER_BIT);
        track.group->ClearRenderItems();
        for (StaticRenderObject* o : track.objects)
            for (StaticRenderItem* it = o->m_pModelItems[0]; it; it = it->m_pNextInModel)
                track.group->AddRenderItem(it);
        track.group->SortRenderItems();
        track.core.m_nDrawCalls = 0;
        track.group->RenderGroup(1);
        draws = track.core.m_nDrawCalls;
        glFinish();
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    // Every mesh has one group; all use preset 0 and repeat, so the runs are
    // the distinct textures.
    state.counters["draws_per_frame"] = draws;
    state.counters["goal_draws"] = kTextures;
    state.counters["triangles_per_ms"] =
        ms > 0.0 ? static_cast<double>(kMeshes) * (kGridIndices / 3) * state.iterations() / ms : 0.0;
    if (draws != kTextures)
        std::printf("static group: %d draw calls per frame, %d would do\n", draws, kTextures);
}

BENCHMARK(BM_StaticGroupBuild)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StaticGroupFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
