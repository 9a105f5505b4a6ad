#include "car/CarControlFactory.h"

CarControlFactory* g_pCarControlFactory = nullptr;
