#include "scene/Scene.h"

#include "Lib3D/CTrailManager.h"
#include "Lib3D/Light.h"
#include "Lib3D/RMVertList.h"
#include "Lib3D/StaticRenderGroup.h"
#include "Lib3D/TexturesLibrary.h"
#include "car/CCar.h"
#include "car/CMap.h"
#include "car/CWeatherManager.h"
#include "game/Game.h"
#include "game/TrailPools.h"
#include "scene/CMiniMap.h"
#include "scene/CarSceneObject.h"
#include "scene/NavLine.h"
#include "scene/StaticSceneObject.h"

#include <algorithm>

Scene::Scene()
{
    m_pGame = g_pMainGameClass;
    m_nCarCount = m_pGame ? m_pGame->m_nOpponents + 1 : 1;
    m_pNetworkManager = m_pGame ? m_pGame->m_pNetworkManager : nullptr;
    std::fill(std::begin(m_waypointIndexById), std::end(m_waypointIndexById), int16_t(-1));
    for (Matrix& m : m_carBodyMatrices)
        m.LoadIdentity();
    for (Matrix& m : m_carGroundMatrices)
        m.LoadIdentity();
    InitSpeedEffectStrips();
}

Scene::~Scene()
{
    m_particles.CleanRenderGroups();
    delete m_pRootObject;
    m_pRootObject = nullptr;
    delete m_pStaticRenderGroup;
    m_pStaticRenderGroup = nullptr;
    for (StaticSceneObject*& o : m_objects)
    {
        delete o;
        o = nullptr;
    }
    m_objects.clear();
    delete m_pSky;
    m_pSky = nullptr;
    for (StaticSceneObject*& marker : m_markers)
    {
        delete marker;
        marker = nullptr;
    }
    delete m_pCockpit;
    m_pCockpit = nullptr;
    for (CarSceneObject*& model : m_carModels)
    {
        if (model)
            model->FreeAnimMgrs();
        delete model;
        model = nullptr;
    }
    for (Light*& light : m_lights)
    {
        delete light;
        light = nullptr;
    }
    m_lights.clear();
    if (m_pIdealLineTrail)
    {
        if (CTrailManager* pool = libTrails(kRacingLinePool))
            pool->FreeTrail(m_pIdealLineTrail);
        m_pIdealLineTrail = nullptr;
    }
    delete m_pGhostModel;
    m_pGhostModel = nullptr;
    delete m_pWeather;
    m_pWeather = nullptr;
    if (g_pTexLib)
    {
        for (int* held : {&m_nRankTextureIndex, &m_nLensFlareTextureIndex})
        {
            if (*held >= 0)
                g_pTexLib->FreeTextureIdx(*held);
            *held = -1;
        }
    }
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
    for (CarSceneObject* model : m_carModels)
    {
        if (model)
            model->UnbindObject();
    }
    if (m_pGhostModel)
        m_pGhostModel->UnbindObject();
}

void Scene::Resume()
{
    for (CarSceneObject* model : m_carModels)
    {
        if (model)
            model->BindObject();
    }
    if (m_pGhostModel)
        m_pGhostModel->BindObject();
    ReplayRMVerts();
}

void Scene::MuteAllCarSounds()
{
    for (CCar* car : m_cars)
        if (car && (car->m_nFlags & CCarBase::kFlagHuman))
            car->StopAllCarSounds();
}
