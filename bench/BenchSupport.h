// What the car benchmarks share: a count of every heap allocation of the
// process (operator new, malloc, calloc and realloc, each once; a sanitizer
// build counts operator new only), and a car database of one drivable car
// written into fresh asset and save folders.
#pragma once

#include "career/CarManager.h"
#include "career/CarSetup.h"

#include <string>

namespace bench
{

// Heap allocations since the start of the process.
long long Allocations();

// The car database of one car (rear-wheel drive, 1200 kg, five gears,
// redline 7000 rpm, 30 degree lock) in temporary folders that the object
// removes again; it is g_pCarManager while it lives. Setup() is the car's
// set-up slot (car index 0).
class CarDatabase
{
public:
    CarDatabase();
    ~CarDatabase();
    CarDatabase(const CarDatabase&) = delete;
    CarDatabase& operator=(const CarDatabase&) = delete;

    bool Ok() const { return m_cars.GetCarCount() == 1; }
    CarSetup& Setup() { return m_setup; }

private:
    std::string m_root;
    CarManager m_cars;
    CarSetup m_setup;
};

} // namespace bench
