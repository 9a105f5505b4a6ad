// The demo data's objects load through the object library and get their
// instance managers, so the play command's archive stays readable as the
// loaders grow stricter.
#include "DemoObjects.h"
#include "Lib3D/CAniMgr.h"
#include "Lib3D/CAniObj.h"
#include "Lib3D/ObjectsLibrary.h"
#include "RenderCoreFixture.h"
#include "TextureArchiveWriter.h"

#include <memory>
#include <vector>

using namespace lib3dtest;

namespace
{

constexpr uint16_t kTexture = 900;

class DemoObjectsTest : public TexturedRenderTest
{
protected:
    void TearDown() override
    {
        g_pObjLib = nullptr;
        objects.reset();
        TexturedRenderTest::TearDown();
    }
    std::unique_ptr<ObjectsLibrary> objects;
};

TEST_F(DemoObjectsTest, EveryObjectLoadsWithItsManager)
{
    InstallTextures("demo.ba4", tools::WriteBa4Archive({kTexture}, {tools::WriteRGBARecord(
                                                                        2, 2, std::vector<uint8_t>(16, 255))}));
    folders->WriteAsset("objects.ba5", tools::DemoObjects(kTexture));
    objects = std::make_unique<ObjectsLibrary>();
    g_pObjLib = objects.get();
    ASSERT_EQ(objects->Init(), 0);

    struct Case
    {
        uint32_t id;
        int type;
        bool managed;
    } cases[] = {
        {tools::kDemoGarageId, kObjTypeDLists, true},
        {tools::kDemoCubeId, kObjTypeDLists, true},
        {tools::kDemoSmokeId, kObjTypeParticles, false},
        {tools::kDemoPennantId, kObjTypeAni, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        CAniObj* obj = objects->LoadObject(static_cast<int>(c.id));
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(obj->GetType(), c.type);
        std::unique_ptr<CAniMgr> mgr(CAniMgr::LoadAni(obj));
        EXPECT_EQ(mgr != nullptr, c.managed);
        if (mgr)
        {
            mgr->SetTextures(true, 0);
            mgr->UpdateAnim();
        }
        mgr.reset();
        EXPECT_EQ(objects->FreeObject(static_cast<int>(c.id)), 0);
    }
    objects->DoneLoading();
}

} // namespace
