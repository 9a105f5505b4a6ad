#include "DemoProfile.h"

#include "DemoCar.h"
#include "DemoCareer.h"
#include "ProfileFileWriter.h"

namespace tools
{
namespace
{
constexpr int kProfileSlots = 3;
} // namespace

std::vector<uint8_t> DemoProfileHeaders(const std::u16string& name)
{
    std::vector<ProfileHeaderFields> headers(kProfileSlots);
    headers[0].used = 1;
    headers[0].fileName = "Profile.0.tqs";
    headers[0].name = name;
    return WriteProfileHeaders(headers);
}

std::vector<uint8_t> DemoProfile(const std::u16string& name)
{
    ProfileFileFields profile;
    profile.name = name;
    ProfileCarFields car;
    car.id = kDemoCarId;
    // The parts on sale as the car's own groups offer them.
    for (int32_t& word : car.partWords)
        word = kDemoPartsOnSale;
    profile.cars.push_back(car);
    profile.activeCar = 0;
    return WriteProfileFile(profile);
}

} // namespace tools
