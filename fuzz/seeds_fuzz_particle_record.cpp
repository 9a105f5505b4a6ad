// Writes the seed corpus of fuzz_particle_record into the folder given as
// argument: a steady emitter, two emitters with turns, fades, follow mode and a
// start delay, a record cut inside a description and one with too many emitters.
#include "ByteWriter.h"
#include "ParticleRecordWriter.h"

#include "SeedCorpus.h"

#include <vector>

SeedList MakeSeeds()
{
    tools::ParticleEmitterRecord steady;
    steady.rate = 20;
    steady.lifeMin = 500;
    steady.lifeMax = 1500;
    steady.speedMin = 2;
    steady.speedMax = 8;
    steady.textureId = 1;
    tools::ParticleEmitterRecord busy = steady;
    busy.spawnRadius = 30;
    busy.zJitter = 1;
    busy.follow = 1;
    busy.headingSpread = 360;
    busy.pitch = 45;
    busy.pitchSpread = 30;
    busy.alphaBirth = 0;
    busy.alphaMidMin = 128;
    busy.alphaMidMax = 255;
    busy.alphaMidTime = 500;
    busy.alphaEnd = 0;
    busy.colorMidTime = 700;
    busy.colorEnd = {40, 40, 40};
    busy.blendMode = 1;
    busy.sizeEndMin = 30;
    busy.sizeEndMax = 60;
    busy.rotationSpread = 180;
    busy.budget = 12;
    busy.align = 1;
    busy.turnTarget = 90;
    busy.turnStartMax = 400;
    busy.turnDurationMax = 600;
    busy.startDelay = 3;
    busy.streamStep = 4.f;
    busy.direction = {0, 0, 1};
    busy.intensityScale = 50;
    const std::vector<uint8_t> two = tools::WriteParticleRecord({steady, busy});
    std::vector<uint8_t> cut(two.begin(), two.begin() + static_cast<long>(two.size() - 100));
    const SeedList seeds = {tools::WriteParticleRecord({steady}), two, cut,
                            tools::WriteParticleRecordWithCount(11, {steady})};
    return seeds;
}

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}
