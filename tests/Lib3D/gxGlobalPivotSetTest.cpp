// The global pivot hierarchy: a chain of rotation and translation parents
// worked out by hand, copy-rotation and look-at pivots, computing each pivot
// once, and the parent checks that refuse cycles.
#include "Lib3D/gxGlobalPivotSet.h"
#include "AniObjRecordWriter.h"
#include "Lib3D/CCamera.h"
#include "Lib3D/gxAnimation.h"
#include "game/MemoryFile.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using tools::ConstCurve;

constexpr float kTol = 1e-4f;
const float kS = std::sqrt(0.5f);

void ExpectMatrix(const Matrix& m, const float (&rows)[3][4])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(m.at(r, c), rows[r][c], kTol) << "row " << r << " column " << c;
}

class PivotTest : public ::testing::Test
{
protected:
    // Pivot g's channels 2g (translation) and 2g + 1 (rotation) and parents.
    struct PivotDef
    {
        tools::CurveRecord translation;
        tools::CurveRecord rotation;
        int rotParent;
        int transParent;
    };

    void Build(const std::vector<PivotDef>& defs)
    {
        tools::AnimationRecord r;
        for (const PivotDef& d : defs)
        {
            r.channels.push_back(d.translation);
            r.channels.push_back(d.rotation);
        }
        MemoryFile file(tools::WriteAnimationRecord(r));
        ASSERT_EQ(anim.load(&file), static_cast<int>(r.channels.size()));
        ASSERT_EQ(pivots.Init(static_cast<int>(defs.size())), 0);
        for (size_t g = 0; g < defs.size(); ++g)
        {
            pivots[static_cast<int>(g)].m_nRotParent = defs[g].rotParent;
            pivots[static_cast<int>(g)].m_nTransParent = defs[g].transParent;
        }
        ASSERT_TRUE(pivots.ValidateParents());
    }

    // 0: base, turned 90 degrees about z, at (100, 0, 0); 1: below 0, 10 along
    // x; 2: orientation from 1, position from 3, 1 along x; 3: no parents,
    // turned 90 degrees about y, at (0, 0, 500); 4: copies 3's rotation, 5
    // along x below 0.
    void BuildChain()
    {
        const tools::CurveRecord identity = ConstCurve({0, 0, 0, 1});
        Build({{ConstCurve({100, 0, 0}), ConstCurve({0, 0, kS, kS}), -1, -1},
               {ConstCurve({10, 0, 0}), identity, 0, 0},
               {ConstCurve({1, 0, 0}), identity, 1, 3},
               {ConstCurve({0, 0, 500}), ConstCurve({0, kS, 0, kS}), -1, -1},
               {ConstCurve({5, 0, 0}), tools::CopyRotCurve(), 3, 0}});
    }

    gxAnimation anim;
    gxGlobalPivotSet pivots;
};

TEST_F(PivotTest, ChainTakesOrientationFromTheRotationParentAndPositionFromTheTranslationParent)
{
    BuildChain();
    pivots.Compute(2, 0.5f, anim, nullptr);
    for (int g : {0, 1, 2, 3})
        EXPECT_TRUE(pivots.IsComputed(g)) << g;
    EXPECT_FALSE(pivots.IsComputed(4));
    pivots.Compute(4, 0.5f, anim, nullptr);
    const float base[3][4] = {{0, -1, 0, 100}, {1, 0, 0, 0}, {0, 0, 1, 0}};
    const float one[3][4] = {{0, -1, 0, 100}, {1, 0, 0, 10}, {0, 0, 1, 0}};
    const float two[3][4] = {{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 499}};
    const float three[3][4] = {{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 500}};
    const float four[3][4] = {{0, 0, 1, 100}, {0, 1, 0, 5}, {-1, 0, 0, 0}};
    ExpectMatrix(pivots[0].m_matrix, base);
    ExpectMatrix(pivots[1].m_matrix, one);
    ExpectMatrix(pivots[2].m_matrix, two);
    ExpectMatrix(pivots[3].m_matrix, three);
    ExpectMatrix(pivots[4].m_matrix, four);
}

TEST_F(PivotTest, APivotIsComputedOncePerEvaluation)
{
    BuildChain();
    pivots.Compute(1, 0.f, anim, nullptr);
    pivots[1].m_matrix.m[3] = -1.f;
    pivots.Compute(1, 0.f, anim, nullptr);
    pivots.Compute(2, 0.f, anim, nullptr); // needs 1: takes it as it stands
    EXPECT_FLOAT_EQ(pivots[1].m_matrix.m[3], -1.f);
    pivots.ClearComputed();
    pivots.Compute(1, 0.f, anim, nullptr);
    EXPECT_NEAR(pivots[1].m_matrix.m[3], 100.f, kTol);
    pivots.Compute(-1, 0.f, anim, nullptr); // nothing
}

TEST_F(PivotTest, LookAtPivotFacesTheCamera)
{
    const std::vector<float> local = {30, 40, -200};
    Build({{ConstCurve({0, 0, 0}), ConstCurve({0, 0, 0, 1}), -1, -1},
           {ConstCurve(local), tools::LookAtCurve(0, 2, 1, 1), -1, -1},
           {ConstCurve(local), tools::LookAtCurve(0x1 | 0x4, 2, 1, 2), -1, -1}});
    CCamera camera;
    camera.m_viewMatrix.RotXYZ(0.3f, -0.5f, 1.1f);
    camera.m_viewMatrix.SetTranslation(10, -20, 30);
    camera.m_cameraMatrix = camera.m_viewMatrix.Inverse();
    pivots.Compute(1, 0.f, anim, &camera);
    pivots.Compute(2, 0.f, anim, &camera);

    // Camera up: in view space the aim (z) points back at the eye, x is
    // perpendicular to the camera's up (view y), and the pivot stays where its
    // channel puts it in view space.
    const Matrix& m = pivots[1].m_matrix;
    const float len = std::sqrt(30.f * 30.f + 40.f * 40.f + 200.f * 200.f);
    for (int r = 0; r < 3; ++r)
    {
        EXPECT_NEAR(m.at(r, 2), -local[static_cast<size_t>(r)] / len, kTol);
        EXPECT_NEAR(m.at(r, 3), local[static_cast<size_t>(r)], 1e-2f);
    }
    EXPECT_NEAR(m.at(1, 0), 0.f, kTol);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(m.at(0, c) * m.at(0, c) + m.at(1, c) * m.at(1, c) + m.at(2, c) * m.at(2, c), 1.f, kTol);

    // World z up, aim made perpendicular to it: in the world the aim is
    // horizontal and the up axis is exactly z.
    Matrix world;
    world.SetMult(&camera.m_cameraMatrix, &pivots[2].m_matrix);
    EXPECT_NEAR(world.at(2, 2), 0.f, kTol);
    EXPECT_NEAR(world.at(0, 1), 0.f, kTol);
    EXPECT_NEAR(world.at(1, 1), 0.f, kTol);
    EXPECT_NEAR(world.at(2, 1), 1.f, kTol);
}

TEST(gxGlobalPivotSetTest, ParentsOutsideTheSetOrOnACycleAreRefused)
{
    const struct
    {
        const char* name;
        std::vector<std::pair<int, int>> parents; // rotation, translation
        bool valid;
    } cases[] = {
        {"chain with negative parents", {{-1, -1}, {0, 0}, {1, 0}, {-1, 2}}, true},
        {"self parent", {{-1, -1}, {1, 0}}, false},
        {"pivot 0 its own parent", {{0, -1}}, false},
        {"two-pivot rotation cycle", {{-1, -1}, {2, 0}, {1, 0}}, false},
        {"cycle through the translation parents", {{-1, -1}, {0, 3}, {0, 1}, {0, 2}}, false},
        {"parent past the set", {{-1, -1}, {0, 2}}, false},
    };
    for (const auto& c : cases)
    {
        gxGlobalPivotSet set;
        ASSERT_EQ(set.Init(static_cast<int>(c.parents.size())), 0);
        for (size_t g = 0; g < c.parents.size(); ++g)
        {
            set[static_cast<int>(g)].m_nRotParent = c.parents[g].first;
            set[static_cast<int>(g)].m_nTransParent = c.parents[g].second;
        }
        EXPECT_EQ(set.ValidateParents(), c.valid) << c.name;
        // Even unchecked, computing every pivot comes to an end.
        testsupport::LogCapture log;
        gxAnimation none;
        for (int g = 0; g < set.GetCount(); ++g)
            set.Compute(g, 0.f, none, nullptr);
        for (int g = 0; g < set.GetCount(); ++g)
            EXPECT_TRUE(set.IsComputed(g)) << c.name;
    }
}

TEST(gxGlobalPivotSetTest, NamesAreReadWithTheirTerminator)
{
    std::vector<uint8_t> bytes = {4, 'h', 'u', 'b', 's', 0, 0, 0xFE};
    MemoryFile file(bytes);
    gxGlobalPivot p;
    EXPECT_EQ(p.LoadName(&file), 0);
    EXPECT_STREQ(p.GetName(), "hubs");
    EXPECT_EQ(p.LoadName(&file), 0); // length 0: no text follows
    EXPECT_STREQ(p.GetName(), "");
    EXPECT_EQ(p.LoadName(&file), -1); // negative length
    MemoryFile cut(std::vector<uint8_t>{6, 'a', 'b'});
    EXPECT_EQ(p.LoadName(&cut), -1);
}

} // namespace
