// Animated materials: the record's fields by flags, alpha and texture-offset
// evaluation from channels, and what Set and ResetTextureMatrix leave in GL
// (preset, material colour, the texture matrices of units 0 and 1).
#include "Lib3D/gxAniMtl.h"
#include "AniObjRecordWriter.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/gxAnimation.h"
#include "PresetFileWriter.h"
#include "RenderCoreFixture.h"
#include "game/MemoryFile.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <vector>

using namespace lib3dtest;

namespace
{

using tools::ConstCurve;
using tools::MaterialRecord;

// An animation whose channel i is the constant values[i].
void MakeScalars(gxAnimation& anim, const std::vector<float>& values)
{
    // One single-value curve per input, so the position in the list is the channel index, and load
    // returns the number of channels read.
    tools::AnimationRecord r;
    for (float v : values)
        r.channels.push_back(ConstCurve({v}));
    MemoryFile file(tools::WriteAnimationRecord(r));
    // An ASSERT in a helper leaves only the helper, so a failed load is reported but the calling
    // test carries on.
    ASSERT_EQ(anim.load(&file), static_cast<int>(values.size()));
}

// Writes the record to memory and loads it back. The channels argument goes in and out: it carries
// the number of channels known so far, and load raises it when the record names a higher index.
// The consumed result is the stream position after the load.
int LoadMaterial(gxAniMtl& mtl, const MaterialRecord& r, int& channels, size_t* consumed = nullptr)
{
    std::vector<uint8_t> bytes = tools::WriteMaterialRecord(r);
    // With a byte left over, a loader that reads one byte too many still succeeds, but consumed
    // then exceeds the record size and gives it away.
    bytes.push_back(0x5A); // the next record's first byte
    MemoryFile file(bytes);
    const int rc = mtl.load(&file, channels);
    if (consumed)
        *consumed = file.ftell();
    return rc;
}

TEST(gxAniMtlTest, RecordFieldsFollowTheFlags)
{
    // A field whose flag is off holds 9 as a decoy: if it were taken, it would appear in the
    // result and lift the channel count to 10. Flags 3 enable alpha and U, 4 enables V, and a
    // negative value enables nothing although -1 has every bit set. The count becomes the highest
    // index plus one, so V channels 1 and 7 turn 2 into 8, while -1 marks a stage without a
    // channel. Alpha is clamped and truncated: 0.25 * 255 = 63.75 gives 63.
    const struct
    {
        const char* name;
        MaterialRecord record;
        int channelsAfter; // starting from 2
        uint8_t alpha;
        int16_t alphaChannel;
        int16_t u0, u1, v0, v1;
    } cases[] = {
        {"flags 0", {0, 3, 0.5f, 9, {9, 9}, {9, 9}}, 2, 127, -1, -1, -1, -1, -1},
        {"negative flags", {-1, 3, 1.5f, 9, {9, 9}, {9, 9}}, 2, 255, -1, -1, -1, -1, -1},
        {"alpha and u", {3, 3, -0.2f, 4, {5, -1}, {9, 9}}, 6, 0, 4, 5, -1, -1, -1},
        {"v only", {4, 3, 1.f, 9, {9, 9}, {1, 7}}, 8, 255, -1, -1, -1, 1, 7},
        {"all", {7, 3, 0.25f, 0, {1, 0}, {-1, 1}}, 2, 63, 0, 1, 0, -1, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        gxAniMtl mtl;
        int channels = 2;
        size_t consumed = 0;
        ASSERT_EQ(LoadMaterial(mtl, c.record, channels, &consumed), 0);
        EXPECT_EQ(consumed, tools::WriteMaterialRecord(c.record).size());
        EXPECT_EQ(channels, c.channelsAfter);
        EXPECT_EQ(mtl.m_color.a, c.alpha);
        EXPECT_EQ(mtl.m_color.r, 255);
        EXPECT_EQ(mtl.m_nAlphaChannel, c.alphaChannel);
        EXPECT_EQ(mtl.m_nUChannel[0], c.u0);
        EXPECT_EQ(mtl.m_nUChannel[1], c.u1);
        EXPECT_EQ(mtl.m_nVChannel[0], c.v0);
        EXPECT_EQ(mtl.m_nVChannel[1], c.v1);
        EXPECT_EQ(mtl.m_nPreset, 0); // no presets loaded: every id validates to 0
    }
}

TEST(gxAniMtlTest, ACutRecordFails)
{
    // Flags 7 put the alpha, U and V channels all in use, so the cuts also fall inside the
    // optional fields.
    const std::vector<uint8_t> bytes = tools::WriteMaterialRecord({7, 0, 1.f, 1, {2, 3}, {4, 5}});
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        MemoryFile file(bytes.data(), cut);
        gxAniMtl mtl;
        int channels = 0;
        EXPECT_EQ(mtl.load(&file, channels), -1) << cut;
    }
}

TEST(gxAniMtlTest, EvaluationClampsAlphaAndResetsOffsets)
{
    gxAnimation anim;
    // Channels 0 to 2 drive alpha above, below and inside the range (0.5 * 255 = 127.5, stored as
    // 127). Channels 3 and 4 are the texture offsets used further down.
    MakeScalars(anim, {1.3f, -0.5f, 0.5f, 0.125f, 0.75f});
    const struct
    {
        int16_t channel;
        uint8_t alpha;
    } alphas[] = {{0, 255}, {1, 0}, {2, 127}};
    for (const auto& a : alphas)
    {
        gxAniMtl mtl;
        mtl.m_nAlphaChannel = a.channel;
        mtl.eval(anim, 0.f);
        EXPECT_EQ(mtl.m_color.a, a.alpha) << a.channel;
    }
    gxAniMtl mtl;
    mtl.m_fOffsetU[1] = 0.9f; // a stale offset is cleared
    // Stage 0 gets only a U channel and stage 1 only a V channel, so mixed-up stages or axes would
    // show in the four offsets.
    mtl.m_nUChannel[0] = 3;
    mtl.m_nVChannel[1] = 4;
    mtl.m_color.a = 200;
    mtl.eval(anim, 0.f);
    EXPECT_EQ(mtl.m_color.a, 200); // no alpha channel: the loaded alpha stays
    EXPECT_FLOAT_EQ(mtl.m_fOffsetU[0], 0.125f);
    EXPECT_FLOAT_EQ(mtl.m_fOffsetV[0], 0.f);
    EXPECT_FLOAT_EQ(mtl.m_fOffsetU[1], 0.f);
    EXPECT_FLOAT_EQ(mtl.m_fOffsetV[1], 0.75f);
}

// Loads three presets on top of the base fixture, so ids 0 to 2 pass validation and a material
// keeps its own preset.
class gxAniMtlGLTest : public RenderCoreTest
{
protected:
    void SetUp() override
    {
        RenderCoreTest::SetUp();
        // A fatal failure in the base SetUp returns only from that call, so it has to be checked
        // before the presets are loaded.
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(LoadPresets(std::vector<tools::PresetRecord>(3)));
    }

    // The translation (x, y) of unit's texture matrix.
    static std::pair<float, float> TexOffset(int unit)
    {
        // This leaves the given unit active in GL. The matrix comes back column by column, which
        // puts the translation in elements 12 and 13.
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        float m[16];
        glGetFloatv(GL_TEXTURE_MATRIX, m);
        return {m[12], m[13]};
    }
};

TEST_F(gxAniMtlGLTest, ScrollingTranslatesOnlyTheStagesWithOffsets)
{
    gxAnimation anim;
    // Channel 5 is the U offset of stage 0, and channel 6 is the alpha: 0.6 * 255 = 153. Index 6
    // is the highest in use, hence 7 channels after the load.
    MakeScalars(anim, {0, 0, 0, 0, 0, 0.25f, 0.6f});
    gxAniMtl mtl;
    int channels = 0;
    ASSERT_EQ(LoadMaterial(mtl, {3, 2, 1.f, 6, {5, -1}, {-1, -1}}, channels), 0);
    EXPECT_EQ(channels, 7);
    EXPECT_EQ(mtl.m_nPreset, 2);
    // The evaluation must come before Set, which sends the offsets and alpha stored here to GL.
    mtl.eval(anim, 0.5f);
    EXPECT_FLOAT_EQ(mtl.m_fOffsetU[0], 0.25f);
    EXPECT_FLOAT_EQ(mtl.m_fOffsetU[1], 0.f);
    EXPECT_EQ(mtl.m_color.a, 153);

    mtl.Set();
    EXPECT_EQ(core->m_pShaderMgr->GetCurrentIndex(), 2);
    EXPECT_EQ(TexOffset(0), std::make_pair(0.25f, 0.f));
    EXPECT_EQ(TexOffset(1), std::make_pair(0.f, 0.f));
    float diffuse[4];
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    EXPECT_NEAR(diffuse[3], 153.f / 255.f, 1e-3f);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    // Set has to leave the modelview matrix selected, or later matrix calls would change the
    // texture matrix.
    EXPECT_EQ(mode, GL_MODELVIEW);

    mtl.ResetTextureMatrix();
    EXPECT_EQ(TexOffset(0), std::make_pair(0.f, 0.f));

    // A forced shader takes precedence over the material's own preset 2.
    core->m_nForcedShader = 1;
    mtl.Set();
    EXPECT_EQ(core->m_pShaderMgr->GetCurrentIndex(), 1);
    mtl.ResetTextureMatrix();
}

TEST_F(gxAniMtlGLTest, ZeroOffsetsLeaveBothTextureMatricesAlone)
{
    // Both units start from a translation that is not the identity, so a stray load of the
    // identity or an extra translation in Set or the reset would be visible.
    for (int unit = 0; unit < 2; ++unit)
    {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glTranslatef(0.5f, 0.125f, 0.f);
    }
    glMatrixMode(GL_MODELVIEW);
    // The loop switched units directly through GL, so the core must drop the unit it remembers
    // before Set relies on it.
    core->ForgetActiveTexUnit();
    gxAniMtl mtl;
    mtl.m_nPreset = 1;
    mtl.Set();
    mtl.ResetTextureMatrix();
    EXPECT_EQ(TexOffset(0), std::make_pair(0.5f, 0.125f));
    EXPECT_EQ(TexOffset(1), std::make_pair(0.5f, 0.125f));
    EXPECT_EQ(core->m_pShaderMgr->GetCurrentIndex(), 1);
}

} // namespace
