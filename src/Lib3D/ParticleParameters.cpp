#include "Lib3D/ParticleParameters.h"

#include "game/BaseFile.h"

#include <cstring>

static_assert(sizeof(ParticleParameters) == ParticleParameters::kBytes, "51 values of 4 bytes");

bool ParticleParameters::Read(BaseFile& file)
{
    for (int32_t& v : m_values)
        v = file.readInt();
    return !file.HasShortRead();
}

float ParticleParameters::StreamStep() const
{
    float f;
    std::memcpy(&f, &m_values[kStreamStep], sizeof f);
    return f;
}

void ParticleParameters::SetStreamStep(float step)
{
    std::memcpy(&m_values[kStreamStep], &step, sizeof step);
}
