// libFuzzer target of the licence data: the input is read as "License.bin"
// (every licence and slot is then made active and looked up) and as a ".ba3"
// test archive (its time limits are read back).
#include "career/MissionManager.h"
#include "game/MemoryFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MissionManager missions;
    missions.m_missions.resize(3);
    for (int i = 0; i < 3; ++i)
        missions.m_missions[i].m_nId = 10 * (i + 1);
    {
        MemoryFile file(data, size);
        if (missions.ReadLicenseTable(file))
        {
            for (int l = 0; l < MissionManager::kLicenses; ++l)
                for (int slot = -1; slot <= missions.GetLicenseTestCount(l); ++slot)
                    missions.SetActiveLicense(l, slot);
        }
    }
    {
        MemoryFile file(data, size);
        MissionDesc test;
        if (MissionManager::ReadMissionArchive(file, test, 1))
        {
            missions.m_missions.push_back(std::move(test));
            for (int which = 0; which < 3; ++which)
                missions.GetMissionTimeLimit(3, which);
            missions.GetMissionIndex(missions.m_missions[3].m_nId);
        }
    }
    return 0;
}
