// The demo save folder's player: profile slot 0 ("profiles.sav" and
// "Profile.0.tqs"), a new driver who owns the first car (the demo car) and
// drives it, with the start money and default settings.
#pragma once

#include <cstdint>
#include <vector>

namespace tools
{

std::vector<uint8_t> DemoProfileHeaders();
std::vector<uint8_t> DemoProfile();

} // namespace tools
