#include "scene/Scene.h"

#include "Lib3D/RMVertList.h"
#include "car/CCar.h"
#include "car/CMap.h"
#include "game/Game.h"
#include "scene/CMiniMap.h"
#include "scene/NavLine.h"

#include <algorithm>

Scene::Scene()
{
    m_pGame = g_pMainGameClass;
    m_nCarCount = m_pGame ? m_pGame->m_nOpponents + 1 : 1;
    m_pNetworkManager = m_pGame ? m_pGame->m_pNetworkManager : nullptr;
    std::fill(std::begin(m_waypointIndexById), std::end(m_waypointIndexById), int16_t(-1));
}

Scene::~Scene()
{
    ReleaseReflectionTextures();
    for (NavLine*& line : m_racingLines)
    {
        delete line;
        line = nullptr;
    }
    delete m_pMiniMap;
    m_pMiniMap = nullptr;
    for (CCar*& car : m_cars)
    {
        delete car;
        car = nullptr;
    }
    delete m_pMap;
    m_pMap = nullptr;
}

void Scene::PrepareInterrupt()
{
    // No car model holds GPU objects yet: nothing to unbind.
}

void Scene::Resume()
{
    ReplayRMVerts();
}

void Scene::MuteAllCarSounds()
{
    for (CCar* car : m_cars)
        if (car && (car->m_nFlags & CCarBase::kFlagHuman))
            car->StopAllCarSounds();
}
