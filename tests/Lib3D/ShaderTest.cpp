/*
 * Checks the table of render presets in two stages. The first stage turns the records of Presets()
 * into bytes, has a ShaderMgr read them back from memory or from an asset folder, and compares the
 * getters, return codes and log lines. The second stage applies presets on a 64 x 64 headless
 * context and reads back GL state and pixels. Its tests share the render core, which remembers
 * state it has sent, so a test that changes GL directly has the core forget that state before
 * expecting a preset to be sent in full. The forced colour is static and is reset after each test.
 */
#include "Lib3D/Shader/Shader.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Shader/Material.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/Shader/TexEnvCombine.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "game/Game.h"
#include "game/MemoryFile.h"
#include "RenderCoreFixture.h"
#include "support/LogCapture.h"
#include "support/TempFolders.h"

#include "PresetFileWriter.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Presets store colours as bytes and GL takes floats, so a byte b is expected as b / 255; 128
// becomes about 0.502.
constexpr float kByte = 1.f / 255.f;
constexpr int kSize = 64;

// Each value is a position in the vector that Presets() returns, so the two must change together.
// The tests also spell out 6 as the preset count and as the first index past the end.
enum PresetIndex
{
    kOpaque = 0,
    kLitCombined = 1,
    kVertexColorSkipped = 2,
    kVertexColorConstant = 3,
    kHalfRed = 4,
    kOpaqueBlue = 5,
};

// The first combiner entry is the RGB function. The other entries keep the defaults of PresetStage
// unless the caller sets them afterwards.
tools::PresetStage CombineStage(int32_t combineRGB)
{
    tools::PresetStage stage;
    stage.mode = tools::kGlCombine;
    stage.combiner[0] = combineRGB;
    return stage;
}

// One preset of each shape the file can hold.
std::vector<tools::PresetRecord> Presets()
{
    std::vector<tools::PresetRecord> presets(6);

    tools::PresetRecord& opaque = presets[kOpaque];
    // 2 is read back as GL_BACK once applied; the next preset's 1 is read back as GL_FRONT.
    opaque.culling = 2;
    opaque.stages.resize(1);

    // Nearly every field here differs from the opaque preset, so switching between the two shows
    // whether each part of the state is sent.
    tools::PresetRecord& lit = presets[kLitCombined];
    lit.hasColor = true;
    lit.color[0] = 255;
    lit.color[3] = 128;
    lit.depthTest = 0;
    lit.depthFunc = tools::kGlAlways;
    lit.depthWrite = 0;
    lit.alphaFunc = tools::kGlGreater;
    // 0x180 & 0xFF is 0x80, so the reference value expected from GL is 128 / 255.
    lit.alphaRef = 0x180; // only the low byte counts
    lit.blendMode = 1;
    lit.blendSrc = tools::kGlSrcAlpha;
    lit.blendDst = tools::kGlOneMinusSrcAlpha;
    lit.culling = 1;
    lit.lighting = 1;
    lit.hasMaterial = true;
    // Expected back as 128, the top of the range GL allows for GL_SHININESS.
    lit.material.shininess = 200; // above what GL accepts
    lit.material.ambient[0] = 255;
    lit.material.ambient[3] = 255;
    lit.material.diffuse[1] = 255;
    lit.material.diffuse[3] = 255;
    lit.material.specular[2] = 128;
    lit.material.emission[3] = 255;
    tools::PresetStage modulate; // no combiner block: the scales follow the coordinate set
    // Map 3 with coordinate set 1 lets the lookups be tried both with enough maps and sets in the
    // mesh group and with too few.
    modulate.texMap = 3;
    modulate.texCoordSet = 1;
    // Stored in one byte; read as unsigned it would come back as 254.
    modulate.rgbScale = -2;
    modulate.alphaScale = 4;
    // Interpolation takes three sources, so this stage also covers the third one. Source 1 is left
    // at its default, which the GL test expects to be GL_PREVIOUS.
    tools::PresetStage interpolate = CombineStage(tools::kGlInterpolate);
    interpolate.combiner[4] = tools::kGlPrevious; // RGB source 2
    interpolate.combiner[7] = tools::kGlSrcColor; // RGB operand 2
    interpolate.hasConstant = true;
    interpolate.constant[0] = 255;
    // 51 / 255 is 0.2, the blue expected in the environment colour of unit 1.
    interpolate.constant[2] = 51;
    interpolate.constant[3] = 255;
    lit.stages = {modulate, interpolate};

    // With vertex colour on, no constant colour and a stage without a texture, applying this
    // preset should leave the current colour and texture unit 0 as they were.
    tools::PresetRecord& skipped = presets[kVertexColorSkipped];
    skipped.vertexColor = 1;
    tools::PresetStage none = CombineStage(tools::kGlReplace);
    none.texMap = tools::kPresetNoTexture;
    skipped.stages = {none};

    // Vertex colour and a constant colour together: the colour array stays on and the current
    // colour is still set.
    tools::PresetRecord& tinted = presets[kVertexColorConstant];
    tinted.vertexColor = 1;
    tinted.hasColor = true;
    tinted.color[1] = 255;
    tinted.color[3] = 255;

    tools::PresetRecord& halfRed = presets[kHalfRed];
    halfRed.hasColor = true;
    halfRed.color[0] = 255;
    halfRed.color[3] = 128;
    // With the depth test off, the quad drawn by the pixel test cannot be rejected by depth.
    halfRed.depthTest = 0;
    halfRed.blendMode = 1;
    halfRed.blendSrc = tools::kGlSrcAlpha;
    halfRed.blendDst = tools::kGlOneMinusSrcAlpha;

    tools::PresetRecord& blue = presets[kOpaqueBlue];
    blue.hasColor = true;
    blue.color[2] = 255;
    blue.color[3] = 255;
    blue.depthTest = 0;
    return presets;
}

// Reads an unpacked table straight from memory, without the packed file and asset folder that
// LoadShaders() without arguments goes through. The result is 0 on success or the negative code
// the tests compare.
int LoadTable(ShaderMgr& mgr, const std::vector<uint8_t>& bytes)
{
    MemoryFile file(bytes);
    return mgr.LoadShaders(file);
}

// --- the file ---

TEST(ShaderFileTest, PresetsRoundTripThroughThePackedFile)
{
    testsupport::TempFolders folders;
    folders.WriteAsset("shaderSettings.bar", tools::WritePresetFile(Presets(), {false, 0, {0x1234, 9}}));
    ShaderMgr mgr;
    ASSERT_EQ(mgr.LoadShaders(), 0);
    ASSERT_EQ(mgr.GetShaderCount(), 6);
    // Loading selects nothing; there is no current preset until SetShader is called.
    EXPECT_EQ(mgr.GetCurrentIndex(), -1);

    Shader* lit = mgr.GetShader(kLitCombined);
    EXPECT_EQ(lit->GetIndex(), kLitCombined);
    EXPECT_TRUE(lit->HasColor());
    EXPECT_FALSE(lit->HasVertexColor());
    EXPECT_FLOAT_EQ(lit->GetColor()[0], 1.f); // a byte 255 is 1.0
    EXPECT_FLOAT_EQ(lit->GetColor()[3], 128 * kByte);
    ASSERT_NE(lit->GetMaterial(), nullptr);
    // OpenGL ES 1.x sets material values for both faces at once and accepts no other face here.
    EXPECT_EQ(lit->GetMaterial()->GetFace(), GL_FRONT_AND_BACK);
    EXPECT_EQ(lit->GetMaterial()->GetShininess(), 128);
    EXPECT_FLOAT_EQ(lit->GetMaterial()->GetAmbient()[0], 1.f);
    EXPECT_FLOAT_EQ(lit->GetMaterial()->GetDiffuse()[1], 1.f);
    EXPECT_FLOAT_EQ(lit->GetMaterial()->GetSpecular()[2], 128 * kByte);
    EXPECT_FLOAT_EQ(lit->GetMaterial()->GetEmission()[3], 1.f);

    ASSERT_EQ(lit->GetTexMapNum(), 2);
    const TexEnvCombine* first = lit->GetStage(0);
    EXPECT_EQ(first->GetMode(), GL_MODULATE);
    EXPECT_EQ(first->GetCombineRGB(), GL_MODULATE); // start values stay without a block
    EXPECT_FLOAT_EQ(first->GetRGBScale(), -2.f);    // signed byte
    EXPECT_FLOAT_EQ(first->GetAlphaScale(), 4.f);
    const TexEnvCombine* second = lit->GetStage(1);
    EXPECT_EQ(second->GetMode(), GL_COMBINE);
    EXPECT_EQ(second->GetCombineRGB(), GL_INTERPOLATE);
    ASSERT_TRUE(second->HasConstantColor());
    EXPECT_FLOAT_EQ(second->GetConstantColor()[2], 51 * kByte);
    // Asking for a stage past the last one gives null, so callers can tell that the preset has
    // ended.
    EXPECT_EQ(lit->GetStage(2), nullptr);

    // Texture maps and coordinate sets against what the mesh group has.
    EXPECT_EQ(lit->GetTexMap(0, 2), 1); // map 3 of only 2
    // The second argument is how many maps the mesh group has. Map 3 exists among four and is used
    // as it is, while with two the last one, 1, takes its place. A stage the preset lacks also
    // ends at the last map.
    EXPECT_EQ(lit->GetTexMap(0, 4), 3);
    EXPECT_EQ(lit->GetTexMap(5, 4), 3); // no such stage
    // Coordinate sets do not fall back as maps do. Set 1 is valid when there are two sets; with a
    // single set, or for a stage the preset lacks, the answer is -1.
    EXPECT_EQ(lit->GetTexCoord(0, 2), 1);
    EXPECT_EQ(lit->GetTexCoord(0, 1), -1);
    EXPECT_EQ(lit->GetTexCoord(2, 4), -1);
    Shader* skipped = mgr.GetShader(kVertexColorSkipped);
    EXPECT_EQ(skipped->GetStage(0)->GetTexMap(), TexEnvCombine::kNoTexture); // map byte 255 is none
    // A stage without a texture still resolves to the last map of the group, so a caller has to
    // look at the stage itself to see that it has none.
    EXPECT_EQ(skipped->GetTexMap(0, 2), 1);
    EXPECT_TRUE(skipped->HasVertexColor());
    EXPECT_FALSE(skipped->HasColor());
    EXPECT_EQ(mgr.GetShader(kOpaque)->GetMaterial(), nullptr);

    // Replaces the loaded colours: blue was 0 in the ambient colour and 128 / 255 in the specular
    // one, and both must now be 0.75.
    lit->SetMaterialColor(0.25f, 0.5f, 0.75f, 1.f);
    for (const float* c : {lit->GetMaterial()->GetAmbient(), lit->GetMaterial()->GetSpecular()})
        EXPECT_FLOAT_EQ(c[2], 0.75f);
}

// In these cases code -1 means the preset count was read but refused, and -2 means the table ended
// early or a preset claimed more than eight stages.
struct BadFile
{
    const char* name;
    std::vector<uint8_t> bytes;
    int code;
};

// Writes as many stages as the count claims. With nine, the bytes are all there, so the refusal
// comes from the limit on stages and not from running out of data.
std::vector<uint8_t> WithStageCount(uint8_t stages)
{
    std::vector<tools::PresetRecord> one(1);
    one[0].stageCountOverride = true;
    one[0].stageCount = stages;
    one[0].stages.resize(stages);
    return tools::WritePresetTable(one);
}

TEST(ShaderFileTest, MalformedTablesAreRefusedWithTheirCodes)
{
    const std::vector<tools::PresetRecord> presets = Presets();
    // The first two options replace the count written ahead of the presets. A count of 7 is
    // accepted as a number, but the seventh preset runs past the end, hence -2; 0x7FFFFFFF is
    // already refused as a count.
    const std::vector<BadFile> cases = {
        {"empty", {}, -2},
        {"short count", {1, 0, 0}, -2},
        {"no presets", tools::WritePresetTable(presets, {true, 0, {}}), -1},
        {"negative count", tools::WritePresetTable(presets, {true, -3, {}}), -1},
        {"huge count", tools::WritePresetTable(presets, {true, 0x7FFFFFFF, {}}), -1},
        {"more presets than written", tools::WritePresetTable(presets, {true, 7, {}}), -2},
        {"nine stages", WithStageCount(9), -2},
    };
    testsupport::LogCapture log;
    ShaderMgr mgr;
    // A good table goes in first, so that each refused one can be shown to leave its six presets
    // in place.
    ASSERT_EQ(LoadTable(mgr, tools::WritePresetTable(presets)), 0);
    for (const BadFile& c : cases)
    {
        EXPECT_EQ(LoadTable(mgr, c.bytes), c.code) << c.name;
        EXPECT_EQ(mgr.GetShaderCount(), 6) << c.name << ": the previous table stays";
    }
    EXPECT_TRUE(log.Contains("CORVANE", "shaderSettings.bar: bad preset count 0"));
    // Eight stages are still accepted, and this successful load replaces the six presets with its
    // one.
    EXPECT_EQ(LoadTable(mgr, WithStageCount(8)), 0); // the largest stage count
    EXPECT_EQ(mgr.GetShaderCount(), 1);

    // Cut anywhere inside the presets, the table is short.
    const std::vector<uint8_t> whole = tools::WritePresetTable(presets);
    // The count takes the first four bytes, so cutting starts right behind it. The full length is
    // left out because that table loads.
    for (size_t cut = 4; cut < whole.size(); ++cut)
    {
        // A new manager for each cut starts without presets, so a count of 0 shows that presets
        // read before the cut are not kept.
        ShaderMgr fresh;
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(cut));
        ASSERT_EQ(LoadTable(fresh, part), -2) << "cut at " << cut;
        EXPECT_EQ(fresh.GetShaderCount(), 0);
    }
}

TEST(ShaderFileTest, MissingOrBrokenPackedFilesFail)
{
    testsupport::TempFolders folders;
    testsupport::LogCapture log;
    ShaderMgr mgr;
    // No file has been written to the temporary asset folder yet, so both ways of loading must
    // report that it cannot be opened.
    EXPECT_EQ(mgr.LoadShaders(), -1);
    EXPECT_EQ(mgr.InitShaders(), -1);
    EXPECT_TRUE(log.Contains("CORVANE", "Cannot open"));

    std::vector<uint8_t> packed = tools::WritePresetFile(Presets());
    // Half a packed file opens but does not hold the whole table, which gives -2 instead of the -1
    // of a missing file.
    packed.resize(packed.size() / 2);
    folders.WriteAsset("shaderSettings.bar", packed);
    EXPECT_EQ(mgr.LoadShaders(), -2);
    EXPECT_EQ(mgr.GetShaderCount(), 0);

    // The same manager must load a good file after its earlier failures.
    folders.WriteAsset("shaderSettings.bar", tools::WritePresetFile(Presets()));
    EXPECT_EQ(mgr.InitShaders(), 0);
    EXPECT_EQ(mgr.GetShaderCount(), 6);
}

TEST(ShaderFileTest, ADamagedPresetFileSaysWhatIsWrongWithIt)
{
    testsupport::TempFolders folders;
    const std::vector<uint8_t> whole = tools::WritePresetFile(Presets());
    // A fixed byte pattern as long as the real file (11, 48, 85 and so on, modulo 256), so the
    // case gives the same result on each run.
    std::vector<uint8_t> other(whole.size());
    for (size_t i = 0; i < other.size(); ++i)
        other[i] = static_cast<uint8_t>(i * 37 + 11);
    std::vector<uint8_t> flipped = whole;
    // Starts behind the 8-byte header, so the header stays intact and the damage is confined to
    // the packed data.
    for (size_t i = 8; i < flipped.size(); ++i)
        flipped[i] ^= 0xFF;
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* line;
    };
    // Files of 0 and 5 bytes are too short for the header. The remaining cases have at least 8
    // bytes, get past that check and fail when the preset count is read.
    const Case cases[] = {
        {"empty", {}, "shaderSettings.bar: shorter than the 8-byte header of a packed record"},
        {"five bytes", {whole.begin(), whole.begin() + 5},
         "shaderSettings.bar: shorter than the 8-byte header of a packed record"},
        {"other bytes", other, "shaderSettings.bar: no preset count (the packed data is damaged or ends before it)"},
        {"the packed data flipped", flipped,
         "shaderSettings.bar: no preset count (the packed data is damaged or ends before it)"},
        {"the packed data cut to its header", {whole.begin(), whole.begin() + 8},
         "shaderSettings.bar: no preset count (the packed data is damaged or ends before it)"},
    };
    for (const Case& c : cases)
    {
        // Log and manager are made anew for each case; otherwise a line logged by an earlier case
        // could satisfy the search.
        testsupport::LogCapture log;
        folders.WriteAsset("shaderSettings.bar", c.bytes);
        ShaderMgr mgr;
        EXPECT_LT(mgr.LoadShaders(), 0) << c.what;
        // The file exists here, so the message for a file that cannot be opened would mislead
        // whoever reads the log.
        EXPECT_FALSE(log.Contains("CORVANE", "Cannot open " + folders.AssetPath("shaderSettings.bar"))) << c.what;
        EXPECT_TRUE(log.Contains("CORVANE", c.line)) << c.what;
    }
}

// --- applying presets on a context ---

// A 64 x 64 headless context and an initialised render core standing in as
// g_pLib3D, with the preset table loaded from memory.
class ShaderGLTest : public lib3dtest::RenderCoreTest
{
protected:
    void SetUp() override
    {
        // Used in place of the base SetUp to get the size that DrawWithPreset relies on when it
        // reads the centre pixel. A fatal failure inside StartCore returns from that call alone,
        // so it is checked before core is used.
        StartCore(kSize, kSize);
        if (HasFatalFailure())
            return;
        mgr = core->m_pShaderMgr;
        ASSERT_EQ(LoadTable(*mgr, tools::WritePresetTable(Presets())), 0);
    }

    void TearDown() override
    {
        // These are static and outlive the test. Left at 0.5, 0.6 and 0.7 by one test, they would
        // break a later one that expects white from the opaque preset.
        Shader::staticForcedR = Shader::staticForcedG = Shader::staticForcedB = Shader::staticForcedA = 1.f;
        RenderCoreTest::TearDown();
    }

    // Borrowed from the core in SetUp; the tests do not delete it.
    ShaderMgr* mgr = nullptr;
};

using lib3dtest::Integer;

bool Enabled(GLenum cap)
{
    return glIsEnabled(cap) == GL_TRUE;
}

// n must be at least the number of values GL writes for this query: 4 for a colour, 1 for the
// alpha reference.
std::vector<float> Floats(GLenum what, int n = 4)
{
    std::vector<float> v(static_cast<size_t>(n));
    glGetFloatv(what, v.data());
    return v;
}

// The query takes GL_FRONT or GL_BACK, not the combined face used for setting, so callers ask for
// each in turn.
std::vector<float> MaterialOf(GLenum face, GLenum what)
{
    std::vector<float> v(4);
    glGetMaterialfv(face, what, v.data());
    return v;
}

// Leaves the given unit active. A test that checks GL_ACTIVE_TEXTURE has to do so before its first
// call.
GLint TexEnvOn(int unit, GLenum what)
{
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    GLint v = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, what, &v);
    return v;
}

// The tolerance of 0.001 is below one byte step, 1 / 255 or about 0.004, so a colour that is off
// by one byte value still fails.
void ExpectColor(const std::vector<float>& got, float r, float g, float b, float a)
{
    ASSERT_EQ(got.size(), 4u);
    EXPECT_NEAR(got[0], r, 1e-3f);
    EXPECT_NEAR(got[1], g, 1e-3f);
    EXPECT_NEAR(got[2], b, 1e-3f);
    EXPECT_NEAR(got[3], a, 1e-3f);
}

TEST_F(ShaderGLTest, SetShaderSendsEveryPartOfThePreset)
{
    mgr->SetShader(kLitCombined);
    EXPECT_EQ(mgr->GetCurrentIndex(), kLitCombined);
    EXPECT_EQ(mgr->GetCurrentShader(), mgr->GetShader(kLitCombined));
    EXPECT_FALSE(Enabled(GL_DEPTH_TEST));
    EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_FALSE);
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_ALWAYS);
    EXPECT_TRUE(Enabled(GL_BLEND));
    EXPECT_EQ(Integer(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(Integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(Enabled(GL_ALPHA_TEST));
    EXPECT_EQ(Integer(GL_ALPHA_TEST_FUNC), GL_GREATER);
    EXPECT_NEAR(Floats(GL_ALPHA_TEST_REF, 1)[0], 128 * kByte, 1e-3f);
    EXPECT_TRUE(Enabled(GL_CULL_FACE));
    EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_FRONT);
    EXPECT_FALSE(Enabled(GL_COLOR_ARRAY));
    ExpectColor(Floats(GL_CURRENT_COLOR), 1.f, 0.f, 0.f, 128 * kByte);

    EXPECT_TRUE(Enabled(GL_LIGHTING));
    for (GLenum face : {GL_FRONT, GL_BACK})
    {
        ExpectColor(MaterialOf(face, GL_AMBIENT), 1.f, 0.f, 0.f, 1.f);
        ExpectColor(MaterialOf(face, GL_DIFFUSE), 0.f, 1.f, 0.f, 1.f);
        ExpectColor(MaterialOf(face, GL_SPECULAR), 0.f, 0.f, 128 * kByte, 0.f);
        ExpectColor(MaterialOf(face, GL_EMISSION), 0.f, 0.f, 0.f, 1.f);
        EXPECT_FLOAT_EQ(MaterialOf(face, GL_SHININESS)[0], 128.f);
    }

    // Read ahead of the TexEnvOn calls below, which move the active unit themselves.
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE1); // left on the last stage's unit
    EXPECT_EQ(TexEnvOn(0, GL_TEXTURE_ENV_MODE), GL_MODULATE);
    EXPECT_EQ(TexEnvOn(1, GL_TEXTURE_ENV_MODE), GL_COMBINE);
    EXPECT_EQ(TexEnvOn(1, GL_COMBINE_RGB), GL_INTERPOLATE);
    EXPECT_EQ(TexEnvOn(1, GL_SRC0_RGB), GL_TEXTURE);
    EXPECT_EQ(TexEnvOn(1, GL_SRC1_RGB), GL_PREVIOUS);
    EXPECT_EQ(TexEnvOn(1, GL_SRC2_RGB), GL_PREVIOUS);
    EXPECT_EQ(TexEnvOn(1, GL_OPERAND2_RGB), GL_SRC_COLOR);
    // The environment colour is read from the active unit, and the interpolating stage is on unit
    // 1.
    glActiveTexture(GL_TEXTURE1);
    std::vector<float> constant(4);
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant.data());
    ExpectColor(constant, 1.f, 0.f, 0.2f, 1.f);

    // Back to the opaque preset: every part is set again.
    mgr->SetShader(kOpaque);
    // The values expected from here on differ from what the lit preset left behind, so a part that
    // was not sent again would show.
    EXPECT_TRUE(Enabled(GL_DEPTH_TEST));
    EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_TRUE);
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_FALSE(Enabled(GL_BLEND));
    EXPECT_FALSE(Enabled(GL_ALPHA_TEST));
    EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_FALSE(Enabled(GL_LIGHTING));
    ExpectColor(Floats(GL_CURRENT_COLOR), 1.f, 1.f, 1.f, 1.f); // the forced colour
}

TEST_F(ShaderGLTest, ACurrentPresetIsNotSentAgainUntilForgotten)
{
    mgr->SetShader(kHalfRed);
    // Serves as a probe: if the second SetShader sent the preset again, blending would be back on.
    glDisable(GL_BLEND); // behind the presets' back
    mgr->SetShader(kHalfRed);
    EXPECT_FALSE(Enabled(GL_BLEND));

    // The core's memory of the GL state and the manager's current index are both cleared, so the
    // same preset has to be sent again and restores blending.
    core->InvaliadateRenderState();
    mgr->ForgetCurrentShader();
    EXPECT_EQ(mgr->GetCurrentIndex(), -1);
    mgr->SetShader(kHalfRed);
    EXPECT_TRUE(Enabled(GL_BLEND));

    // The forced colour is read when a preset without colours is applied.
    Shader::staticForcedR = 0.5f;
    // Changing the statics sends nothing by itself; the colour reaches GL with the next SetShader.
    // Alpha is not changed and stays 1.
    Shader::staticForcedG = 0.6f;
    Shader::staticForcedB = 0.7f;
    mgr->SetShader(kOpaque);
    ExpectColor(Floats(GL_CURRENT_COLOR), 0.5f, 0.6f, 0.7f, 1.f);
}

TEST_F(ShaderGLTest, VertexColourPresetsKeepTheColourArrayAndSkipStagesWithoutTexture)
{
    glActiveTexture(GL_TEXTURE1);
    glActiveTexture(GL_TEXTURE0);
    // Marker values on unit 0. The stage of the preset would replace them with GL_COMBINE and
    // GL_REPLACE if it were not skipped.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_SUBTRACT);
    // Unit 1 is left active so that selecting unit 0 for the skipped stage would be noticed.
    glActiveTexture(GL_TEXTURE1);
    // Goes through the core, not straight to GL, so that the core's record of the array matches
    // the real state.
    core->EnableClientStateColorArray(true);
    glColor4f(0.25f, 0.5f, 0.75f, 1.f);

    mgr->SetShader(kVertexColorSkipped);
    EXPECT_TRUE(Enabled(GL_COLOR_ARRAY));
    ExpectColor(Floats(GL_CURRENT_COLOR), 0.25f, 0.5f, 0.75f, 1.f);
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE1); // not even glActiveTexture
    EXPECT_EQ(TexEnvOn(0, GL_TEXTURE_ENV_MODE), GL_ADD);
    EXPECT_EQ(TexEnvOn(0, GL_COMBINE_RGB), GL_SUBTRACT);

    mgr->SetShader(kVertexColorConstant);
    EXPECT_TRUE(Enabled(GL_COLOR_ARRAY));
    ExpectColor(Floats(GL_CURRENT_COLOR), 0.f, 1.f, 0.f, 1.f);

    // A preset without vertex colour turns the array off, and the core knows.
    mgr->SetShader(kOpaque);
    EXPECT_FALSE(Enabled(GL_COLOR_ARRAY));
    // If the core still took the array for enabled, it could drop this call as redundant and the
    // array would stay off.
    core->EnableClientStateColorArray(true);
    EXPECT_TRUE(Enabled(GL_COLOR_ARRAY));
}

// For one combine function, whether RGB sources 1 and 2 are expected to be sent to GL.
struct CombineCase
{
    int32_t combine;
    bool sendsSource1;
    bool sendsSource2;
};

// Replace reads one source, modulate two and interpolate three. A source the function does not
// read must keep the value it had in GL.
TEST_F(ShaderGLTest, TheCombinerSendsTheSourcesItsFunctionUses)
{
    const CombineCase cases[] = {
        {tools::kGlReplace, false, false},
        {tools::kGlModulate, true, false},
        {tools::kGlInterpolate, true, true},
    };
    for (const CombineCase& c : cases)
    {
        tools::PresetStage stage = CombineStage(c.combine);
        // Both sources differ from the GL_PRIMARY_COLOR put into GL below, so the value read back
        // tells whether the source was sent.
        stage.combiner[3] = tools::kGlConstant; // RGB source 1
        stage.combiner[4] = tools::kGlTexture;  // RGB source 2
        std::vector<tools::PresetRecord> presets(1);
        presets[0].stages = {stage};
        ASSERT_EQ(LoadTable(*mgr, tools::WritePresetTable(presets)), 0);
        glActiveTexture(GL_TEXTURE0);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC2_RGB, GL_PRIMARY_COLOR);
        // The glTexEnvi calls above bypass the core, so its record of the texture environment must
        // be dropped before the preset is applied.
        core->InvaliadateRenderState();
        // The round before also applied index 0, yet the new table's preset behind that number is
        // expected to be sent.
        mgr->SetShader(0);
        EXPECT_EQ(TexEnvOn(0, GL_TEXTURE_ENV_MODE), GL_COMBINE);
        EXPECT_EQ(TexEnvOn(0, GL_COMBINE_RGB), c.combine);
        EXPECT_EQ(TexEnvOn(0, GL_SRC1_RGB), c.sendsSource1 ? GL_CONSTANT : GL_PRIMARY_COLOR) << c.combine;
        EXPECT_EQ(TexEnvOn(0, GL_SRC2_RGB), c.sendsSource2 ? GL_TEXTURE : GL_PRIMARY_COLOR) << c.combine;
    }
}

TEST_F(ShaderGLTest, OutOfRangeIndicesFallBackToPresetZero)
{
    testsupport::LogCapture log;
    // This preset turns the depth test off, so finding it on afterwards shows that preset 0 was
    // really applied and not just recorded as current.
    mgr->SetShader(kHalfRed);
    mgr->SetShader(6);
    EXPECT_EQ(log.Count("CORVANE", kFailedCheckText), 1);
    EXPECT_EQ(mgr->GetCurrentIndex(), kOpaque);
    EXPECT_TRUE(Enabled(GL_DEPTH_TEST));
    EXPECT_EQ(mgr->GetShader(-1), mgr->GetShader(kOpaque));
    EXPECT_EQ(log.Count("CORVANE", kFailedCheckText), 2);
    EXPECT_EQ(mgr->ValidateShader(5), 5);
    EXPECT_EQ(mgr->ValidateShader(6), 0);
    EXPECT_EQ(mgr->ValidateShader(-1), 0);

    // Without presets there is no preset 0 to fall back to: nothing becomes current and the lookup
    // returns null.
    ShaderMgr empty;
    empty.SetShader(0);
    EXPECT_EQ(empty.GetCurrentIndex(), -1);
    EXPECT_EQ(empty.GetShader(0), nullptr);
    EXPECT_EQ(log.Count("CORVANE", kFailedCheckText), 4);
}

// A quad over the whole viewport in the preset's state, over a white clear.
uint32_t DrawWithPreset(ShaderMgr& mgr, int preset, const testsupport::EglContext& egl)
{
    glClearColor(1.f, 1.f, 1.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // With both matrices at identity, the corners at -1 and 1 are already clip coordinates and
    // span the viewport.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    mgr.SetShader(preset);
    const GLfloat quad[8] = {-1.f, -1.f, 1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
    glEnableClientState(GL_VERTEX_ARRAY);
    // GL keeps the address of the array and reads it when drawing, so the draw has to happen while
    // quad is in scope. The vertex array is switched off again before the function returns.
    glVertexPointer(2, GL_FLOAT, 0, quad);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
    return egl.PixelRGBA(kSize / 2, kSize / 2);
}

TEST_F(ShaderGLTest, APresetsConstantColourAndBlendingReachThePixels)
{
    core->InvaliadateRenderState(); // the quad's direct vertex-array calls
    // Source alpha is 128 / 255, so white keeps a share of 127 / 255. Red gives 128 + 127 = 255,
    // while green and blue get 0 + 127. The tolerance of 2 allows for rounding in the blend.
    const uint32_t blended = DrawWithPreset(*mgr, kHalfRed, *egl);
    EXPECT_EQ(blended >> 24, 0xFFu); // r
    EXPECT_NEAR(static_cast<int>((blended >> 16) & 0xFF), 127, 2);
    EXPECT_NEAR(static_cast<int>((blended >> 8) & 0xFF), 127, 2);

    const uint32_t opaque = DrawWithPreset(*mgr, kOpaqueBlue, *egl);
    // The shift drops alpha and leaves red, green and blue.
    EXPECT_EQ(opaque >> 8, 0x0000FFu); // blue 255 is 1.0, no blending left over
}

TEST_F(ShaderGLTest, Init3DShadersLoadsThePresetFileOfTheAssetFolder)
{
    testsupport::TempFolders folders;
    testsupport::LogCapture log;
    // The temporary asset folder is still empty, so loading fails and the core returns its own
    // code, -101, where the manager returns -1.
    EXPECT_EQ(core->Init3DShaders(), -101);
    EXPECT_EQ(mgr->GetShaderCount(), 6); // the table loaded before stays
    // Two default records are enough: the count going from 6 to 2 shows that the file replaced the
    // table loaded in SetUp.
    std::vector<tools::PresetRecord> two(2);
    folders.WriteAsset("shaderSettings.bar", tools::WritePresetFile(two));
    EXPECT_EQ(core->Init3DShaders(), 0);
    EXPECT_EQ(mgr->GetShaderCount(), 2);
}

} // namespace
