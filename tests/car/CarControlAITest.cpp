#include "AIRaceRig.h"

#include "car/CarControlAI.h"

#include <gtest/gtest.h>
#include <cstdio>

namespace
{
using cartest::AIRaceRig;

TEST(Explore, OneCar)
{
    AIRaceRig race;
    race.Place(1, 3);
    CCar& car = *race.cars[0];
    for (int f = 0; f < 3000; ++f)
    {
        race.Frame();
        if (f % 60 == 0)
            std::printf("t=%d sec=%d frac=%.2f lap=%d speed=%.1f gear=%d rpm=%d thr=%.0f brk=%.0f aim=%.3f tgt=%.1f steer=%.3f pos=(%.0f,%.0f) state=%d line=%d df=%.2f dr=%.2f fl=%x dsp=%.1f\n",
                        f * 16, car.m_nSection, car.m_sectionFraction, car.m_nLap, car.m_speed, car.m_nGear,
                        car.m_nRPM, car.m_throttle, car.m_brake, race.AI(0)->m_aim, race.AI(0)->m_targetSpeed,
                        car.m_steer, car.m_pos.x, car.m_pos.z, race.AI(0)->m_nState, race.AI(0)->m_nCurrentLine, car.m_driftFront, car.m_driftRear, car.m_nFlags, car.m_driveSpeed);
    }
}
} // namespace
namespace
{
TEST(Explore, TwelveCars)
{
    cartest::AIRaceRig race;
    race.Place(12, 3);
    for (int f = 0; f < 6000; ++f)
    {
        race.Frame();
        if (f % 250 == 0)
        {
            std::printf("t=%5d", f * 16);
            for (auto& c : race.cars)
                std::printf(" [%d %d %.0f %d %d]", c->m_nLap, c->m_nSection, c->m_speed, static_cast<CarControlAI*>(c->m_pAIControl)->m_nState, static_cast<CarControlAI*>(c->m_pAIControl)->m_nCurrentLine);
            std::printf("\n");
        }
    }
}
}
