#include "DemoSoundSets.h"

namespace tools
{

namespace
{
// On-load and off-load sample ids of one engine family, lowest window first.
struct Family
{
    std::vector<int32_t> on;
    std::vector<int32_t> off;
};

const Family kFamilies[] = {
    {{41, 44, 42, 43, 40}, {39, 37, 38, 36}},               // "mem_od_sfx_4na_"
    {{53, 58, 55, 56, 57, 52}, {51, 48, 49, 47}},           // "mem_od_sfx_4t_"
    {{67, 70, 68, 69, 66}, {65, 62, 63, 61}},               // "mem_od_sfx_v6na_"
    {{80, 83, 81, 82, 79}, {78, 75, 76, 74}},               // "mem_od_sfx_v6t_"
    {{93, 100, 98, 99, 95, 97}, {92, 88, 89, 91}},          // "mem_od_sfx_z06_"
    {{110, 113, 111, 112, 109}, {108, 105, 106, 103}},      // "mem_od_sfx_murcielago_"
    {{115, 116, 117, 118, 119}, {121, 122, 123, 124}},      // "mem_od_sfx_4_lowperf_"
    {{125, 126, 127, 128, 129, 130}, {134, 135, 136, 137}}, // "mem_od_sfx_pickup_"
};

// Windows that split min..max evenly and overlap their neighbours by a third of
// a share; the reference rpm sits in the middle of each.
std::vector<SoundRecordSpec> Spread(const std::vector<int32_t>& ids)
{
    const int n = static_cast<int>(ids.size());
    const int share = (kDemoSoundSetMaxRpm - kDemoSoundSetMinRpm) / n;
    std::vector<SoundRecordSpec> records;
    for (int i = 0; i < n; ++i)
    {
        SoundRecordSpec r;
        r.soundId = ids[i];
        r.windowStart = kDemoSoundSetMinRpm + i * share - (i > 0 ? share / 3 : 0);
        r.windowEnd = i + 1 < n ? kDemoSoundSetMinRpm + (i + 1) * share + share / 3 : kDemoSoundSetMaxRpm;
        r.reference = (r.windowStart + r.windowEnd) / 2;
        records.push_back(r);
    }
    return records;
}
} // namespace

std::vector<SoundSetSpec> DemoEngineSoundSets()
{
    std::vector<SoundSetSpec> sets;
    constexpr int kFamilyCount = static_cast<int>(sizeof(kFamilies) / sizeof(kFamilies[0]));
    for (int s = 0; s < kDemoSoundSets; ++s)
    {
        const Family& f = kFamilies[s % kFamilyCount];
        sets.push_back({Spread(f.on), Spread(f.off)});
    }
    return sets;
}

} // namespace tools
