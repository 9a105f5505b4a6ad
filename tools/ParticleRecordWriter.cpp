#include "ParticleRecordWriter.h"

namespace tools
{

namespace
{
void Triple(ByteWriter& out, const std::array<int32_t, 3>& v)
{
    for (int32_t x : v)
        out.I32(x);
}
} // namespace

void WriteParticleEmitter(ByteWriter& out, const ParticleEmitterRecord& e)
{
    out.I32(e.spawnRadius);
    out.I32(e.speedMin);
    out.I32(e.speedMax);
    out.I32(e.follow);
    out.I32(e.lifeMin);
    out.I32(e.lifeMax);
    out.I32(e.heading);
    out.I32(e.pitch);
    out.I32(e.headingSpread);
    out.I32(e.pitchSpread);
    out.I32(e.alphaBirth);
    out.I32(e.alphaMidMin);
    out.I32(e.alphaMidMax);
    out.I32(e.alphaMidTime);
    out.I32(e.alphaEnd);
    out.I32(e.textureId);
    Triple(out, e.colorBirth);
    Triple(out, e.colorEnd);
    Triple(out, e.colorMidMin);
    Triple(out, e.colorMidMax);
    out.I32(e.colorMidTime);
    out.I32(e.blendMode);
    Triple(out, e.offset);
    out.I32(e.sizeBirthMin);
    out.I32(e.sizeBirthMax);
    out.I32(e.sizeEndMin);
    out.I32(e.sizeEndMax);
    out.I32(e.rate);
    out.I32(e.rotationSpread);
    out.I32(e.budget);
    out.I32(e.zJitter);
    out.I32(e.align);
    out.I32(e.turnTarget);
    out.I32(e.turnStartMax);
    out.I32(e.turnDurationMax);
    out.I32(e.startDelay);
    out.F32(e.streamStep);
    Triple(out, e.direction);
    out.I32(e.intensityScale);
}

std::vector<uint8_t> WriteParticleRecordWithCount(int8_t count,
                                                  const std::vector<ParticleEmitterRecord>& emitters)
{
    ByteWriter w;
    w.U16(kParticleRecordType);
    w.I8(count);
    for (const ParticleEmitterRecord& e : emitters)
        WriteParticleEmitter(w, e);
    return w.Take();
}

std::vector<uint8_t> WriteParticleRecord(const std::vector<ParticleEmitterRecord>& emitters)
{
    return WriteParticleRecordWithCount(static_cast<int8_t>(emitters.size()), emitters);
}

} // namespace tools
