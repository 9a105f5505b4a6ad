// The one place where the drivers of a race's cars are made. The scene (the
// cars' race context) asks its factory for every controller a car needs; the
// game's own controllers (human, network, AI) come from the factory installed
// in g_pCarControlFactory, and tests hand a scene a factory of scripted drivers.
#pragma once

#include "car/CarRaceContext.h"

class CarControlBase;
class CCar;

class CarControlFactory
{
public:
    virtual ~CarControlFactory() = default;
    // A new controller of that kind for the car; the car owns it from then on.
    // Null when none can be made (the car then runs without it).
    virtual CarControlBase* CreateCarControl(CarControlKind kind, CCar* car) = 0;
};

// The factory of the game's own controllers, taken by every scene at its
// construction. Null until the controller code installs one at start (the
// cars then drive without controllers); not owned, never freed by the scene.
extern CarControlFactory* g_pCarControlFactory;
