#include "SeedCorpus.h"

#include "ByteWriter.h"

#include <cstdio>
#include <string>

int RunSeedWriter(int argc, char** argv, SeedList (*makeSeeds)())
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus-folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    int n = 0;
    for (const std::vector<uint8_t>& seed : makeSeeds())
    {
        const std::string path = folder + "/seed_" + std::to_string(n++);
        if (!tools::WriteFileBytes(path, seed))
        {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

SeedList TextSeeds(const std::vector<std::string>& texts)
{
    SeedList seeds;
    for (const std::string& t : texts)
        seeds.emplace_back(t.begin(), t.end());
    return seeds;
}
