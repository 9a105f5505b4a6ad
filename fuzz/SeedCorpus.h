// The entry of every seed writer: writes the seeds as seed_0, seed_1, ... into
// the corpus folder given as the one argument. 0 on success, 2 on a usage
// error, 1 when a file cannot be written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using SeedList = std::vector<std::vector<uint8_t>>;

int RunSeedWriter(int argc, char** argv, SeedList (*makeSeeds)());

// One seed per text, its bytes as they are.
SeedList TextSeeds(const std::vector<std::string>& texts);
