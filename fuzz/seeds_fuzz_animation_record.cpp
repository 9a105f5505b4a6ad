// Writes the seed corpus of fuzz_animation_record into the folder given as
// argument: an animation with every curve kind, and a cut one.
#include "AniObjRecordWriter.h"

#include "SeedCorpus.h"

#include <vector>

SeedList MakeSeeds()
{
    tools::AnimationRecord r;
    r.frames = 30;
    const std::vector<float> k1 = {0, 0, 1, 1};
    r.channels = {
        tools::ConstCurve({1, 2, 3}),
        tools::SplineCurve(tools::kCurveBSplineQuat, 1, 4, k1, {0, 0, 0, 1, 0.5f, 0, 0, 0.8f}),
        tools::SplineCurve(tools::kCurveBSpline, 3, 3, tools::ClampedKnots(5, 3),
                           {0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 1, 1}),
        tools::SplineCurve(tools::kCurveBSplineQuatOffset, 2, 4, tools::ClampedKnots(3, 2),
                           {0, 0, 0, 1, 0, 0.3f, 0, 0.9f, 0.2f, 0, 0, 1}, {0, 0, 0.6f, 0.8f}),
        tools::ConstCurve({0, 0, 10}),
        tools::LookAtCurve(0x5, 2, 1, 2),
        tools::ConstCurve({5, 0, 0}),
        tools::CopyRotCurve(),
        tools::SplineCurve(tools::kCurveBSpline, 1, 1, k1, {0.f, 1.f}),
        tools::SplineCurve(tools::kCurveBSplineExpQuat, 1, 4, k1, {0, 0, 0, 1, 0, 0, 0.48f, 0.88f}),
    };
    std::vector<uint8_t> full = tools::WriteAnimationRecord(r);
    std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(full.size() / 2));
    return {full, cut};
}

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}
