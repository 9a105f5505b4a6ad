// Writes the seed corpus of fuzz_net_car_input into the folder given as
// argument: each throttle, steering and gear mode with a few input records
// written by the tools' writer (keys held, the wheel held, a tilt).
#include "ByteWriter.h"
#include "NetDatagramWriter.h"

#include "SeedCorpus.h"

#include <vector>

namespace
{

SeedList MakeSeeds()
{
    tools::NetCarInputFields accelerate;
    accelerate.pressed = accelerate.held = 0x8;
    accelerate.accel[1] = 1.f;
    tools::NetCarInputFields wheel;
    wheel.held = 0x4 | 0x10000;
    wheel.wheelHeld = 1;
    wheel.wheel = 80.f;
    wheel.throttle = -30.f;
    tools::NetCarInputFields tilt;
    tilt.accel[0] = 0.3f;
    tilt.accel[1] = 0.9f;
    tilt.accel[2] = -0.4f;
    tilt.pressed = 0x8000;
    SeedList seeds;
    for (int mode = 0; mode < 5; ++mode)
    {
        tools::ByteWriter w;
        w.U8(static_cast<uint8_t>(mode));
        w.U8(static_cast<uint8_t>(mode % 3));
        w.U8(static_cast<uint8_t>((mode + 1) % 3));
        for (const tools::NetCarInputFields* f : {&accelerate, &wheel, &tilt, &accelerate})
            w.Bytes(tools::WriteNetCarInput(*f));
        seeds.push_back(w.Take());
    }
    return seeds;
}

} // namespace

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, MakeSeeds);
}
