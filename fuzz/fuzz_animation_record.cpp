// libFuzzer target of the animation record: the input is one animation record.
// A loaded animation is evaluated on every channel (and one past each end) at
// a few times with the plain and the blending evaluators, saved into a pose
// buffer sized by its channel offsets, and drives a chain of global pivots
// (look-at pivots against a camera included) and a material reading its
// first channels. Every read of the pool, the curves and the pose stays in
// bounds.
#include "Lib3D/CCamera.h"
#include "Lib3D/gxAniMtl.h"
#include "Lib3D/gxAnimation.h"
#include "Lib3D/gxGlobalPivotSet.h"
#include "game/MemoryFile.h"
#include "platform/LogSink.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    // Out-of-range channels log a failed check each; the lines are dropped.
    static const bool quiet = []
    {
        platform::SetLogCapture([](const char*, const char*, void*) {}, nullptr, false);
        return true;
    }();
    (void)quiet;
    MemoryFile file(bytes, size);
    gxAnimation anim;
    const int channels = anim.load(&file);
    if (channels <= 0)
        return 0;

    const int poseFloats = anim.GetChannelOffset(channels);
    std::vector<float> pose(static_cast<size_t>(poseFloats) + 1, 0.5f);
    const int pivotCount = channels / 2;
    const float times[] = {-0.5f, 0.f, 0.37f, 1.f, 2.f};
    float out[8];
    for (int blend = 0; blend < 2; ++blend)
    {
        if (blend)
        {
            anim.SetBlend(pose.data(), poseFloats, 0.3f);
            anim.SetEvaluators(&gxAnimation::evalLerp, &gxAnimation::evalSlerp);
        }
        for (float t : times)
        {
            for (int ch = -1; ch <= channels; ++ch)
            {
                for (int n : {1, 3, 4, 8})
                {
                    anim.EvalTranslation(ch, t, out, n);
                    anim.EvalRotation(ch, t, out, n);
                }
            }
            anim.SaveAnimatables(pivotCount, t, pose.data(), poseFloats);
        }
    }

    CCamera camera;
    camera.m_viewMatrix.RotXYZ(0.2f, 0.4f, -0.7f);
    camera.m_viewMatrix.SetTranslation(5.f, 6.f, 7.f);
    camera.m_cameraMatrix = camera.m_viewMatrix.Inverse();
    gxGlobalPivotSet pivots;
    if (pivots.Init(pivotCount) == 0)
    {
        for (int g = 1; g < pivotCount; ++g)
        {
            pivots[g].m_nRotParent = g - 1;
            pivots[g].m_nTransParent = g / 2;
        }
        if (pivots.ValidateParents())
        {
            for (float t : times)
            {
                pivots.ClearComputed();
                for (int g = pivotCount - 1; g >= 0; --g)
                    pivots.Compute(g, t, anim, &camera);
                Matrix local;
                for (int g = 0; g < pivotCount; ++g)
                    anim.EvalPivotMatrix(g, t, local);
            }
        }
    }

    gxAniMtl mtl;
    mtl.m_nAlphaChannel = 0;
    mtl.m_nUChannel[0] = 1;
    mtl.m_nVChannel[1] = static_cast<int16_t>(channels - 1);
    for (float t : times)
        mtl.eval(anim, t);
    return 0;
}
