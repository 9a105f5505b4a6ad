#include "DemoProfile.h"

#include "DemoCareer.h"
#include "ProfileFileWriter.h"

namespace tools
{
namespace
{
constexpr int kProfileSlots = 3;
const char16_t* const kDriverName = u"Driver";
} // namespace

std::vector<uint8_t> DemoProfileHeaders()
{
    std::vector<ProfileHeaderFields> headers(kProfileSlots);
    headers[0].used = 1;
    headers[0].fileName = "Profile.0.tqs";
    headers[0].name = kDriverName;
    return WriteProfileHeaders(headers);
}

std::vector<uint8_t> DemoProfile()
{
    ProfileFileFields profile;
    profile.name = kDriverName;
    ProfileCarFields car;
    car.id = kDemoCarId;
    profile.cars.push_back(car);
    profile.activeCar = 0;
    return WriteProfileFile(profile);
}

} // namespace tools
