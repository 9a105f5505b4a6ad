// The demo save folder's player: profile slot 0 ("profiles.sav" and
// "Profile.0.tqs"), a new driver who owns the first car (the demo car) and
// drives it, with the start money and default settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools
{

// The driver's name is "Driver" unless another is given.
std::vector<uint8_t> DemoProfileHeaders(const std::u16string& name = u"Driver");
std::vector<uint8_t> DemoProfile(const std::u16string& name = u"Driver");

} // namespace tools
