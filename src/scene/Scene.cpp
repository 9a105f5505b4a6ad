#include "scene/Scene.h"

#include "Lib3D/RMVertList.h"
#include "car/CCar.h"
#include "game/Game.h"

Scene::Scene()
{
    m_pGame = g_pMainGameClass;
    m_nCarCount = m_pGame ? m_pGame->m_nOpponents + 1 : 1;
    m_pNetworkManager = m_pGame ? m_pGame->m_pNetworkManager : nullptr;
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
