// Loading of the race scene: the level file of a track layout (objects and
// their tree, lights, racing lines, minimap extent, level-of-detail table),
// the sky, the car models' objects, the cockpit and the licence-test markers,
// and the start values the race director begins from. A level record that
// does not hold together is refused with a logged reason and a failure code.
#include "scene/Scene.h"

#include "Lib3D/CAniMgr.h"
#include "Lib3D/CAniObj.h"
#include "Lib3D/CTrailManager.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Light.h"
#include "Lib3D/LightOmni.h"
#include "Lib3D/LightSpecular.h"
#include "Lib3D/LightSpot.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/Sprite.h"
#include "Lib3D/StaticRenderGroup.h"
#include "Lib3D/TexturesLibrary.h"
#include "Lib3D/Vector2d.h"
#include "Menu/MenuFX.h"
#include "app/AppLog.h"
#include "car/CMap.h"
#include "car/CWeatherManager.h"
#include "career/CarDesc.h"
#include "career/CarManager.h"
#include "career/DeviceConfig.h"
#include "career/MissionManager.h"
#include "career/TrackManager.h"
#include "game/BaseFile.h"
#include "game/Game.h"
#include "game/GameClock.h"
#include "game/Memory.h"
#include "game/TrailPools.h"
#include "network/NetworkManager.h"
#include "network/Packet.h"
#include "scene/CMiniMap.h"
#include "scene/CarSceneObject.h"
#include "scene/NavLine.h"
#include "scene/NavLineGraphic.h"
#include "scene/StaticSceneObject.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

bool bIsLoadingScene = false;

namespace
{
constexpr char kMagic[] = "RDVER";
constexpr int kMagicBytes = 5;
constexpr int kWideModelIdVersion = 5; // model ids are i32 from this version, u16 before
constexpr int kExtentVersion = 4;      // the minimap extent is present from this version
constexpr int kSecondLineVersion = 2;  // racing line 1 is in the file
constexpr int kAllLinesVersion = 3;    // racing lines 1, 2 and 3 are in the file
constexpr uint8_t kLODTrackKindA = 2;
constexpr uint8_t kLODTrackKindB = 3;
constexpr int kLODEntryInts = 1 + Scene::kMaxLODAlternatives; // model, then the alternatives (-1 none)
constexpr int kNoModel = -1;
constexpr int kTypeDisabledA = 5; // object types that start disabled
constexpr int kTypeDisabledB = 7;
constexpr unsigned char kPreloadFlag = 1;
constexpr int kFirstAnim = 0;
constexpr int kAnimSpeed = 100;            // percent
constexpr float kIdealLineSpacing = 512.f; // cm, trail pool 1's point spacing when the pools are missing
constexpr int kCockpitTextureFlags = 4;
constexpr int kMarkerObject = 998;
constexpr float kMarkerHeight = 600.f; // cm above the ground
constexpr int kMinInteriorFrames = 3;
constexpr int kInteriorFrame = 2;
constexpr int kGhostColourSlot = 12;
constexpr int kGhostLOD = 1;
// Spoilers by the set-up's part flags.
constexpr uint32_t kSpoilerPartA = 0x20;
constexpr uint32_t kSpoilerPartB = 0x100;
constexpr int kSpoilerA = 800;
constexpr int kSpoilerB = 801;
// The race's weather manager: drops, an unused value, drift angle and speed.
constexpr int kWeatherDrops = 500;
constexpr int kWeatherIgnored = 75;
constexpr int kWeatherDriftAngle = 0;
constexpr int kWeatherDriftSpeed = 3;

// The thirteen HUD elements hidden until the start.
constexpr const char* kHiddenAtLoad[] = {
    "HUD.Camera",        "HUD.Lights",      "HUD.SpeedOMeter", "HUD.txtGearNumber", "HUD.txtSpeed",
    "HUD.txtSpeedMeter", "HUD.TimeStats",   "HUD.Gears",       "HUD.Direction",     "HUD.AccelBrake",
    "HUD.RenderTrack",   "HUD.RenderWheel", "HUD.RenderDash"};

int ReadModelId(BaseFile* file, int version)
{
    return version >= kWideModelIdVersion ? file->readInt() : (file->readUShort() & 0xFFFF);
}

int FreeTextureIndex(int index)
{
    return g_pTexLib && index >= 0 ? g_pTexLib->FreeTextureIdx(index) : 0;
}
} // namespace

// --- the level file ---

int Scene::ReadLevelVersion(BaseFile* file)
{
    if (!file)
        return kErrorLevel;
    const unsigned start = file->ftell();
    char magic[kMagicBytes] = {};
    const int got = file->read(magic, kMagicBytes);
    if (got == kMagicBytes && std::memcmp(magic, kMagic, kMagicBytes) == 0)
    {
        m_nLevelVersion = static_cast<int16_t>(file->readShort());
        if (file->HasShortRead())
        {
            appPrint("Level file cut short in its header");
            return kErrorLevel;
        }
    }
    else
    {
        // No header: version 1, read from the first byte.
        file->ClearShortRead();
        file->fseek(start);
        m_nLevelVersion = 1;
    }
    if (m_nLevelVersion < kLevelVersionMin || m_nLevelVersion > kLevelVersionMax)
    {
        appPrint("Level file version %d is not known", m_nLevelVersion);
        LogFailedCheck();
        return kErrorLevel;
    }
    return kLoadOk;
}

int Scene::LoadSceneFromFile(int /*track*/, BaseFile* file)
{
    if (!file)
        return kErrorLevel;
    if (m_nLevelVersion < kLevelVersionMin || m_nLevelVersion > kLevelVersionMax)
    {
        appPrint("Level file version %d is not known", m_nLevelVersion);
        return kErrorLevel;
    }
    ReleaseLevel();

    // 1. Track kind, objects, root.
    m_nTrackKind = static_cast<uint8_t>(file->readUChar() & 0xFF);
    const int objectCount = file->readUShort() & 0xFFFF;
    const int rootCapacity = file->readInt();
    if (file->HasShortRead() || objectCount == 0)
    {
        appPrint("Level file has no objects");
        return kErrorLevel;
    }
    int result = ReadObjects(file, objectCount, rootCapacity);
    if (result != kLoadOk)
        return result;

    // 3. Lights.
    const int lights = loadLights(file);
    if (lights < 0)
    {
        LogFailedCheck();
        return kErrorLights;
    }

    // 4. Racing lines.
    result = ReadRacingLines(file);
    if (result != kLoadOk)
        return result;

    // 5. Minimap extent and the level-of-detail table.
    std::vector<int> lodTable;
    result = ReadLevelTail(file, lodTable);
    if (result != kLoadOk)
        return result;

    // 6, 7. Sky and every object with its detail levels.
    result = LoadObjectsAndSky(lodTable);
    if (result != kLoadOk)
        return result;

    // 8, 9. Car models.
    result = LoadCarModels();
    if (result != kLoadOk)
        return result;
    m_bGhostRecording = 0;

    // 10.
    if (m_pGame)
        m_pGame->m_nLoadedTrack = m_pGame->m_nTrackIndex;
    m_nLoadTime = static_cast<int>(GetCurrentTimeMiliseconds());

    // 11. A licence test enables the objects its waypoints name.
    if (g_pMissionManager && g_pMissionManager->IsMissionActive())
    {
        for (int id : g_pMissionManager->m_waypointIds)
        {
            const int index = id >= 0 ? GetWaypointIndexFromID(id) : -1;
            const WAYPOINT* wp = m_resource.GetWaypoint(index);
            const int model = wp ? wp->FirstListValue(0, 0) : 0;
            if (model <= 0)
                continue;
            for (int i = 0; i < m_nObjects; ++i)
            {
                if (m_pObjects[i]->m_nModelId == model)
                    m_pObjects[i]->m_bEnabled = 1;
            }
        }
    }

    // 12. The static render group over every object (it needs the render core).
    if (g_pLib3D)
    {
        m_pStaticRenderGroup = new (std::nothrow) StaticRenderGroup();
        if (!m_pStaticRenderGroup)
            return kErrorObjectArray;
        m_staticRenderObjects.assign(m_pObjects, m_pObjects + m_nObjects);
        m_pStaticRenderGroup->Init(m_staticRenderObjects.data(), m_nObjects);
    }
    return kLoadOk;
}

int Scene::ReadObjects(BaseFile* file, int objectCount, int rootCapacity)
{
    const int version = m_nLevelVersion;
    if (rootCapacity < 0 || rootCapacity > objectCount)
    {
        appPrint("Level root child capacity %d outside 0..%d", rootCapacity, objectCount);
        return kErrorObject;
    }
    m_pObjects = static_cast<StaticSceneObject**>(Alloc(sizeof(StaticSceneObject*) * objectCount));
    if (!m_pObjects)
        return kErrorObjectArray;
    m_pRootObject = new (std::nothrow) StaticSceneObject(kNoModel, -1);
    if (!m_pRootObject)
        return kErrorObject;
    m_pRootObject->CreateChildList(rootCapacity);

    for (int i = 0; i < objectCount; ++i)
    {
        const int model = ReadModelId(file, version);
        float pos[3];
        float rot[4];
        for (float& v : pos)
            v = file->readFloat();
        for (float& v : rot)
            v = file->readFloat();
        const uint8_t kind = static_cast<uint8_t>(file->readUChar() & 0xFF);
        const int capacity = file->readInt();
        const int parents = file->readChar();
        if (file->HasShortRead())
        {
            appPrint("Level object %d of %d cut short", i, objectCount);
            return kErrorObject;
        }
        if (capacity < 0 || capacity > objectCount)
        {
            appPrint("Level object %d child capacity %d outside 0..%d", i, capacity, objectCount);
            return kErrorObject;
        }
        if (parents > i)
        {
            appPrint("Level object %d names %d parents, only %d objects come before it", i, parents, i);
            return kErrorObject;
        }
        StaticSceneObject* object = new (std::nothrow) StaticSceneObject(model, i);
        if (!object)
            return kErrorObject;
        m_pObjects[i] = object;
        m_nObjects = i + 1;
        object->m_bTrackObject = 1;
        object->m_worldMatrix.LoadIdentity();
        object->m_worldMatrix.SetQuaternion(rot[0], rot[1], rot[2], rot[3]);
        object->m_worldMatrix.SetTranslation(pos[0], pos[1], pos[2]);
        object->UpdatePositionFromMatrix();
        object->m_nType = kind & 0x0F;
        object->m_nGroup = static_cast<uint8_t>(kind >> 4);
        object->m_bEnabled = (object->m_nType == kTypeDisabledA || object->m_nType == kTypeDisabledB) ? 0 : 1;
        object->CreateChildList(capacity);
        if (capacity > 0 && !object->m_pChildren)
            return kErrorObject;

        auto link = [&](SceneObject* parent, int parentIndex)
        {
            if (parent->m_nChildCount >= parent->m_nChildCapacity)
            {
                appPrint("Level object %d: the child list of %d is full", i, parentIndex);
                return false;
            }
            parent->AddChildObject(object);
            return true;
        };
        if (parents == 0 && !link(m_pRootObject, -1))
            return kErrorObject;
        for (int p = 0; p < parents; ++p)
        {
            const int index = file->readInt();
            if (file->HasShortRead())
            {
                appPrint("Level object %d cut short in its parents", i);
                return kErrorObject;
            }
            if (index < 0 || index >= i)
            {
                appPrint("Level object %d names parent %d, not an earlier object", i, index);
                return kErrorObject;
            }
            if (!link(m_pObjects[index], index))
                return kErrorObject;
        }
    }
    return kLoadOk;
}

int Scene::loadLights(BaseFile* file)
{
    if (!file)
        return kErrorLights;
    const int count = file->readUChar() & 0xFF;
    if (file->HasShortRead())
    {
        appPrint("Level file cut short at its lights");
        return kErrorLights;
    }
    if (count == 0)
        return 0;
    m_pLights = static_cast<Light**>(Alloc(sizeof(Light*) * count));
    if (!m_pLights)
        return -1;
    m_pLightTypes = static_cast<uint8_t*>(Alloc(static_cast<size_t>(count)));
    if (!m_pLightTypes)
        return -2;
    for (int i = 0; i < count; ++i)
        m_pLightTypes[i] = static_cast<uint8_t>(file->readUChar() & 0xFF);
    if (file->HasShortRead())
    {
        appPrint("Level file cut short in its light types");
        return kErrorLights;
    }
    for (int i = 0; i < count; ++i)
    {
        Light* light = nullptr;
        switch (m_pLightTypes[i])
        {
        case Light::kTypeOmni:
            light = new (std::nothrow) LightOmni();
            break;
        case Light::kTypeSpot:
            light = new (std::nothrow) LightSpot();
            break;
        case Light::kTypeSpecular:
            light = new (std::nothrow) LightSpecular();
            break;
        default:
            appPrint("Level light %d has the unknown type %d", i, m_pLightTypes[i]);
            return kErrorLights;
        }
        if (!light)
            return -1;
        m_pLights[i] = light;
        m_nLights = i + 1;
        if (light->load(file) != Light::kLoadOk)
        {
            appPrint("Level light %d cut short", i);
            return kErrorLights;
        }
    }
    return 0;
}

int Scene::ReadRacingLines(BaseFile* file)
{
    for (int l = 0; l < kRacingLines; ++l)
    {
        delete m_racingLines[l];
        m_racingLines[l] = l == 0 ? new (std::nothrow) NavLineGraphic() : new (std::nothrow) NavLine();
        if (!m_racingLines[l])
            return kErrorRacingLine;
    }
    const int version = m_nLevelVersion;
    const int inFile = version >= kAllLinesVersion ? kRacingLines : (version >= kSecondLineVersion ? 2 : 1);
    for (int l = 0; l < inFile; ++l)
    {
        if (m_racingLines[l]->Load(file, m_pMap) != 0)
        {
            appPrint("Level racing line %d does not load", l);
            LogFailedCheck();
            return kErrorRacingLine;
        }
    }
    // The lines the file lacks copy its last one.
    for (int l = inFile; l < kRacingLines; ++l)
        *m_racingLines[l] = *m_racingLines[inFile - 1];

    CTrailManager* pool = libTrails(kRacingLinePool);
    const float spacing =
        pool && pool->GetMinDistance() > 0 ? static_cast<float>(pool->GetMinDistance()) : kIdealLineSpacing;
    static_cast<NavLineGraphic*>(m_racingLines[0])->SetupGraphicLine(spacing);
    return kLoadOk;
}

int Scene::ReadLevelTail(BaseFile* file, std::vector<int>& lodTable)
{
    if (m_nLevelVersion >= kExtentVersion)
    {
        const int x = file->readInt();
        const int y = file->readInt();
        if (file->HasShortRead())
        {
            appPrint("Level file cut short at its minimap extent");
            return kErrorLevel;
        }
        const double length = std::sqrt(double(x) * double(x) + double(y) * double(y));
        if (length > 0.0 && m_pMiniMap)
            m_pMiniMap->Rescale(Vector2d(static_cast<float>(x), static_cast<float>(y)));
    }
    if (m_nTrackKind != kLODTrackKindA && m_nTrackKind != kLODTrackKindB)
        return kLoadOk;

    const int entries = file->readShort();
    if (file->HasShortRead() || entries < 0)
    {
        appPrint("Level detail table has %d entries", entries);
        return kErrorLevel;
    }
    lodTable.reserve(static_cast<size_t>(entries) * kLODEntryInts);
    for (int e = 0; e < entries; ++e)
    {
        const int model = ReadModelId(file, m_nLevelVersion);
        const int alternatives = file->readUChar() & 0xFF;
        if (file->HasShortRead())
        {
            appPrint("Level detail table cut short at entry %d", e);
            return kErrorLevel;
        }
        if (alternatives > kMaxLODAlternatives)
        {
            appPrint("Level detail entry %d lists %d alternatives, at most %d", e, alternatives,
                     kMaxLODAlternatives);
            return kErrorLevel;
        }
        for (size_t k = 0; k < lodTable.size(); k += kLODEntryInts)
        {
            if (lodTable[k] == model)
            {
                appPrint("Level detail table lists model %d twice", model);
                return kErrorLevel;
            }
        }
        lodTable.push_back(model);
        for (int a = 0; a < kMaxLODAlternatives; ++a)
            lodTable.push_back(a < alternatives ? ReadModelId(file, m_nLevelVersion) : kNoModel);
        if (file->HasShortRead())
        {
            appPrint("Level detail table cut short at entry %d", e);
            return kErrorLevel;
        }
    }
    return kLoadOk;
}

int Scene::LoadObjectsAndSky(const std::vector<int>& lodTable)
{
    if (m_nSkyModel != kNoModel)
    {
        m_pSky = new (std::nothrow) StaticSceneObject(m_nSkyModel, -1);
        if (!m_pSky)
            return kErrorObject;
        if (m_pSky->Load(0) != 0)
        {
            appPrint("Sky model %d does not load", m_nSkyModel);
            return kErrorModel;
        }
        m_pSky->SetAnim(kFirstAnim, true, kAnimSpeed);
    }

    for (int i = 0; i < m_nObjects; ++i)
    {
        StaticSceneObject& object = *m_pObjects[i];
        const int model = object.m_nModelId;
        if (g_pObjLib)
            g_pObjLib->SetObjFlags(model, kPreloadFlag);
        object.m_nLODCount = 1;
        object.m_lodModels[0] = model;
        for (int level = 1; level < StaticSceneObject::kMaxLOD; ++level)
            object.m_lodModels[level] = kNoModel;
        for (size_t k = 0; k < lodTable.size(); k += kLODEntryInts)
        {
            if (lodTable[k] != model)
                continue;
            for (int a = 0; a < kMaxLODAlternatives && lodTable[k + 1 + a] != kNoModel; ++a)
            {
                object.m_lodModels[object.m_nLODCount++] = lodTable[k + 1 + a];
                if (g_pObjLib)
                    g_pObjLib->SetObjFlags(lodTable[k + 1 + a], kPreloadFlag);
            }
        }
    }
    if (g_pObjLib)
    {
        g_pObjLib->PreloadMarkedObjects();
        m_bPreloaded = 1;
    }
    for (int i = 0; i < m_nObjects; ++i)
    {
        StaticSceneObject& object = *m_pObjects[i];
        if (object.Load(0) != 0)
        {
            // A track object whose model is missing is not drawn; the race goes on.
            appPrint("Level object %d (model %d) does not load and is hidden", i, object.m_nModelId);
            object.m_bEnabled = 0;
        }
    }
    if (g_pTexLib)
        g_pTexLib->PreloadMarkedTextures();
    return kLoadOk;
}

CarSceneObject* Scene::LoadCarModel(int setupSlot, int index, int colourSlot, uint32_t role)
{
    CarSetup& setup = m_pGame->m_carSetups[setupSlot];
    const int object = g_pCarManager->GetCarAnmObject(setup.m_nCarIndex);
    CarSceneObject* model = new (std::nothrow) CarSceneObject(object, index);
    if (!model)
        return nullptr;
    model->m_nRoleFlags = role;
    if (model->Load(object) != 0)
    {
        appPrint("Car model object %d of car %d does not load", object, index);
        delete model;
        return nullptr;
    }
    const uint32_t parts = static_cast<uint32_t>(setup.m_partWords[0]);
    if (parts & kSpoilerPartA)
        model->LoadSpoiler(kSpoilerA);
    else if (parts & kSpoilerPartB)
        model->LoadSpoiler(kSpoilerB);
    model->LoadColor(colourSlot, &setup.m_color);
    model->FreeTextureData();
    return model;
}

int Scene::LoadCarModels()
{
    if (m_nCarCount <= 0)
        return kLoadOk;
    if (!m_pGame || !g_pCarManager)
    {
        appPrint("Car models: no car set-ups or car database");
        return kErrorModel;
    }
    int slot = 0;
    for (int k = 0; k < m_nCarCount && k < kMaxCars; ++k)
    {
        while (slot < kCarSetupSlots && !m_pGame->m_carSetups[slot].m_bInUse)
            ++slot;
        if (slot >= kCarSetupSlots)
        {
            appPrint("Car models: %d cars but only %d set-up slots in use", m_nCarCount, k);
            return kErrorModel;
        }
        delete m_carModels[k];
        m_carModels[k] = LoadCarModel(slot, k, k, k == m_nPlayerCar ? CarSceneObject::kRolePlayer : 0u);
        if (!m_carModels[k])
            return kErrorModel;
        m_carModelSetups[k] = slot;
        ++slot;
    }
    // 9. The time-attack ghost: the car of slot 0 in the ghost's paint.
    if (GetMapRaceType() == CarRaceContext::kMapTimeAttack)
    {
        delete m_pGhostModel;
        m_pGhostModel = LoadCarModel(0, 0, kGhostColourSlot, CarSceneObject::kRoleGhost);
        if (!m_pGhostModel)
            return kErrorModel;
        m_pGhostModel->Update(false, 1.f);
        m_pGhostModel->m_nRoleFlags |= CarSceneObject::kRoleGhost;
        m_pGhostModel->SetLOD(kGhostLOD);
    }
    return kLoadOk;
}

// --- the rest of the race ---

int Scene::LoadPhysicsMap(int track, int variant)
{
    WAYPOINT* startUp = GetStartUpWaypoint();
    WAYPOINT* start = startUp;
    if (g_pMissionManager && g_pMissionManager->IsMissionActive())
    {
        const int* ids = g_pMissionManager->m_waypointIds;
        int index = GetWaypointIndexFromID(ids[MissionManager::WAYPOINT_ROLLING_START]);
        if (index < 0)
            index = GetWaypointIndexFromID(ids[MissionManager::WAYPOINT_START]);
        if (WAYPOINT* wp = m_resource.GetWaypoint(index))
            start = wp;
    }
    if (!start)
    {
        appPrint("Track script has no start point");
        return kErrorPhysics;
    }

    delete m_pMap;
    m_pMap = new (std::nothrow) CMap();
    if (!m_pMap)
        return kErrorPhysics;
    const Vector3d roadStart = RoadPosition(*start);
    if (m_pMap->Init(track, variant, nullptr, 0, &roadStart) != CMap::kLoadOk)
    {
        appPrint("Collision map of track %d layout %d does not load", track, variant);
        return kErrorPhysics;
    }
    m_pMap->SetupRace(GetGameMode(), m_pGame ? m_pGame->m_nLaps : CMap::kDefaultLaps);

    int made;
    if (g_pMissionManager && g_pMissionManager->IsMissionActive())
        made = InitCarPhysicsMission();
    else if (IsMultiplayer())
        made = InitCarPhysicsMultiplayer();
    else
        made = InitCarPhysics();
    if (made != 1)
        return kErrorPhysics;
    m_nFollowedCar = m_nPlayerCar;

    delete m_pMiniMap;
    m_pMiniMap = new (std::nothrow) CMiniMap();
    if (m_pMiniMap && startUp)
        m_pMiniMap->Init(track, m_pMap, RoadPosition(*startUp));
    return kLoadOk;
}

int Scene::LoadScene(int track, int variant, int weather)
{
    // 1.
    BaseFile* file = g_pTrackManager ? g_pTrackManager->GetTrackLevel(track, variant) : nullptr;
    if (!file)
    {
        appPrint("Level file of track %d layout %d missing", track, variant);
        return kErrorLevel;
    }
    int result = ReadLevelVersion(file);
    // 2, 3.
    if (result == kLoadOk)
        result = LoadPhysicsMap(track, variant);
    if (result == kLoadOk)
    {
        UpdateScriptsOnWeather(weather);
        // 4.
        bIsLoadingScene = true;
        result = LoadSceneFromFile(track, file);
        bIsLoadingScene = false;
    }
    BaseFile::Close(file);
    if (result != kLoadOk)
        return result;

    // 5, 6.
    LoadCockpitAndMarkers();
    // 7.
    InitCheckPoints();
    InitCarReflectionSet();
    InitCameraSwitch();
    InitJumps();
    // 8. The weather, whose type the cars step in.
    delete m_pWeather;
    m_pWeather = new (std::nothrow) CWeatherManager();
    if (m_pWeather)
    {
        m_pWeather->Init(kWeatherDrops, kWeatherIgnored, kWeatherDriftAngle, kWeatherDriftSpeed);
        m_pWeather->SetWeatherType(weather);
    }
    // 9.
    for (int k = 0; k < kMaxCars; ++k)
        PrepareCarForRace(k, weather);
    // 10.
    CCar* player = GetPlayerCar();
    if (m_racingLines[0] && m_racingLines[0]->GetSegmentCount() > 0)
    {
        if (player)
            m_racingLines[0]->SetupForCar(player, weather);
        InitCurveSpeedLabels();
    }
    // 11, 12.
    StartDirector();
    SetHudVisible("HUD.btnTouchContinue", true);
    SetHudVisible("HUD.btnLicenseContinue", true);
    for (const char* path : kHiddenAtLoad)
        SetHudVisible(path, false);
    // 13.
    LoadRaceTextures();
    ForEachCarModel([this](CarSceneObject& model)
                    { model.SetCarReflectionTextureID(m_reflectionTextureIds[0], m_reflectionTextureIds[1],
                                                      m_reflectionTextureIds[2]); });
    m_particles.SetupRenderGroups();
    m_nParticleTimer = 0;
    // 14.
    const float far[kLODLevels] = {DeviceConfig::s_LODFarClip0, DeviceConfig::s_LODFarClip1,
                                   DeviceConfig::s_LODFarClip2};
    for (int i = 0; i < kLODLevels; ++i)
        m_lodFarClipSq[i] = far[i] * far[i];
    // 15.
    SetupLightDirection();
    // 16.
    if (GetMapRaceType() == CarRaceContext::kMapTimeAttack)
        InitGhost();
    // 17.
    if (IsMultiplayer())
    {
        if (!IsServer())
            SendTypeOnly(kMsgRaceLoaded);
        const int local = m_pNetworkManager->m_nLocalPlayer;
        if (local >= 0 && local < kMaxCars)
        {
            LatencyRecord& me = m_latency[local];
            me.m_nPingCounter = 0;
            me.m_bLoaded = 1;
            me.m_bControlReceived = 1;
            BuildCarControl(&m_playerControls[local]);
        }
        m_bControlsRequested = 0;
        m_bAllControls = 0;
        if (m_pGame)
            m_pGame->m_bTimeAttack = 0;
    }
    // 18.
    UpdateCars(1);
    m_bLoading = 0;
    while (!m_deferredDisconnects.empty())
    {
        const int player = m_deferredDisconnects.back();
        m_deferredDisconnects.pop_back();
        OnUserDisconnect(player);
    }
    return kLoadOk;
}

void Scene::PrepareCarForRace(int k, int wet)
{
    CCar* car = k >= 0 && k < kMaxCars ? m_cars[k] : nullptr;
    if (!car)
        return;
    // The body extents come from the model's box.
    car->SetCarSceneObject(m_carModels[k]);
    car->m_bBodyValid = 0;
    car->ComputeCollisionBody();
    car->InitCarPhysic();
    car->ComputeWheelPositionAndLanes();
    car->UpdateRoadSurface(0, wet);
}

void Scene::LoadCockpitAndMarkers()
{
    // 5. Interior sprite and cockpit of the player's car.
    const int setupSlot = m_nPlayerCar >= 0 && m_nPlayerCar < kMaxCars ? m_carModelSetups[m_nPlayerCar] : -1;
    const int carIndex = m_pGame && setupSlot >= 0 ? m_pGame->m_carSetups[setupSlot].m_nCarIndex : -1;
    if (g_pCarManager && carIndex >= 0 && carIndex < g_pCarManager->GetCarCount())
    {
        delete m_pInteriorSprite;
        m_pInteriorSprite = g_pCarManager->GetCarInteriorSprite(carIndex);
        if (m_pInteriorSprite && m_pInteriorSprite->GetFrameCount() >= kMinInteriorFrames)
        {
            int rect[4];
            m_pInteriorSprite->GetFrameRect(rect, kInteriorFrame);
            m_interiorRect[0] = rect[0];
            m_interiorRect[1] = rect[1];
            m_interiorRect[2] = rect[2] - rect[0];
            m_interiorRect[3] = rect[3] - rect[1];
        }
        const int cockpit =
            g_pCarManager->m_cars[static_cast<size_t>(carIndex)].m_desc[CarDesc::kCockpitObject];
        delete m_pCockpit;
        m_pCockpit = new (std::nothrow) StaticSceneObject(cockpit, -1);
        if (m_pCockpit && m_pCockpit->Load(0) == 0 && m_pCockpit->GetLODManager(0))
        {
            m_pCockpit->m_worldMatrix.LoadIdentity();
            m_pCockpit->UpdatePositionFromMatrix();
            CAniMgr* mgr = m_pCockpit->GetLODManager(0);
            mgr->SetTextures(true, kCockpitTextureFlags);
            m_pCockpit->SetAnim(kFirstAnim, true, kAnimSpeed);
            const int texture = m_pInteriorSprite ? m_pInteriorSprite->GetTextureId() : -1;
            if (texture != -1 && g_pTexLib)
            {
                const int index = g_pTexLib->GetTexIdx(texture);
                if (index >= 0 && g_pTexLib->LoadTextureIdx(index, m_pGame->m_bFlushTexturesToVRam, 0) == 0)
                    m_raceTextures.push_back(index);
                mgr->ReplaceTexture(-1, texture, false);
            }
        }
        else
        {
            appPrint("Cockpit object %d of car %d does not load", cockpit, carIndex);
            delete m_pCockpit;
            m_pCockpit = nullptr;
        }
    }

    // 6. Licence-test markers.
    if (!(g_pMissionManager && g_pMissionManager->IsMissionActive()))
        return;
    const bool rolling =
        GetWaypointIndexFromID(g_pMissionManager->m_waypointIds[MissionManager::WAYPOINT_ROLLING_START]) >= 0;
    for (int m = rolling ? 0 : 1; m < kMissionMarkers; ++m)
    {
        delete m_markers[m];
        m_markers[m] = new (std::nothrow) StaticSceneObject(kMarkerObject, -1);
        StaticSceneObject* marker = m_markers[m];
        if (!marker || marker->Load(0) != 0 || !marker->GetLODManager(0))
        {
            appPrint("Marker object %d does not load", kMarkerObject);
            delete marker;
            m_markers[m] = nullptr;
            continue;
        }
        const Vector3d& p = m_missionPoints[m];
        marker->m_worldMatrix.LoadIdentity();
        marker->m_worldMatrix.SetTranslation(-p.x, p.z, CalculateHeightFromPosOnCollMap(p) + kMarkerHeight);
        marker->UpdatePositionFromMatrix();
        marker->GetLODManager(0)->SetTextures(true, 0);
        marker->SetAnim(kFirstAnim, true, kAnimSpeed);
    }
}

void Scene::SetupLightDirection()
{
    // Without an omni light the tweakable default position lights the cars.
    m_lightPos[0] = static_cast<float>(LightOmni::kDefaultLightX);
    m_lightPos[1] = static_cast<float>(LightOmni::kDefaultLightY);
    m_lightPos[2] = static_cast<float>(LightOmni::kDefaultLightZ);
    Light* first = m_nLights > 0 && m_pLights ? m_pLights[0] : nullptr;
    if (!first || first->getType() != Light::kTypeOmni)
        LogFailedCheck();
    if (first && (first->getType() == Light::kTypeOmni || first->getType() == Light::kTypeSpot))
    {
        const float* pos = static_cast<LightOmni*>(first)->getPos();
        std::copy(pos, pos + 3, m_lightPos);
    }
    Vector2d dir(m_lightPos[0], m_lightPos[1]);
    dir.Normalize();
    m_fLightAngle = Vector2d::AngleBetween(dir, Vector2d(1.f, 0.f));
    ForEachCarModel([this](CarSceneObject& model) { model.m_fLightAngle = m_fLightAngle; });
}

void Scene::LoadRaceTextures()
{
    if (!g_pTexLib)
        return;
    const bool flush = m_pGame && m_pGame->m_bFlushTexturesToVRam;
    auto hold = [&](int id)
    {
        const int index = id >= 0 ? g_pTexLib->GetTexIdx(id) : -1;
        if (index >= 0 && g_pTexLib->LoadTextureIdx(index, flush, 0) == 0)
            m_raceTextures.push_back(index);
    };
    for (int id : m_reflectionTextureIds)
        hold(id);
    hold(Scene::kLensFlareTexture);
}

void Scene::StartDirector()
{
    m_nRaceState = kStateIntro;
    m_nStateTimer = 0;
    m_bIntroDone = m_pGame ? m_pGame->m_bTimeAttack : 0;
    m_nGridViewStartRank = -1;
    m_bDistanceCounted = 0;
    m_bIntroContinue = 0;
    m_bTrackPreview = 0;
    m_nStartSound = -1;
    m_fClosestCarDistance = -1.f;
    m_nGapTimer = 0;
    m_nPlayerGapTimer = 1000;
    for (int r = 0; r < kMaxCars; ++r)
        m_rankToCar[r] = r;
    for (int k = 0; k < kMaxCars; ++k)
    {
        const CCar* car = m_cars[k];
        if (car && car->m_nRank >= 1 && car->m_nRank <= kMaxCars)
            m_rankToCar[car->m_nRank - 1] = k;
    }
    m_nPlayerRank = GetPlayerRank();
}

void Scene::SetHudVisible(const char* path, bool visible)
{
    if (MenuFX* hud = HudMovie())
        hud->SetVisible(path, visible);
}

void Scene::ReleaseLevel()
{
    m_particles.CleanRenderGroups();
    if (m_pStaticRenderGroup)
        m_pStaticRenderGroup->Clean();
    delete m_pStaticRenderGroup;
    m_pStaticRenderGroup = nullptr;
    m_staticRenderObjects.clear();
    delete m_pRootObject;
    m_pRootObject = nullptr;
    for (int i = 0; i < m_nObjects; ++i)
        delete m_pObjects[i];
    Dealloc(m_pObjects);
    m_pObjects = nullptr;
    m_nObjects = 0;
    for (int index : m_raceTextures)
        FreeTextureIndex(index);
    m_raceTextures.clear();
    if (m_bPreloaded)
    {
        if (g_pObjLib)
            g_pObjLib->FreePreloadedObjects();
        if (g_pTexLib)
            g_pTexLib->FreePreloadedTextures();
        m_bPreloaded = 0;
    }
    delete m_pSky;
    m_pSky = nullptr;
    delete m_pWeather;
    m_pWeather = nullptr;
    for (StaticSceneObject*& marker : m_markers)
    {
        delete marker;
        marker = nullptr;
    }
    delete m_pCockpit;
    m_pCockpit = nullptr;
    delete m_pInteriorSprite;
    m_pInteriorSprite = nullptr;
    for (int k = 0; k < kMaxCars; ++k)
    {
        // A car keeps no pointer to a model that is gone.
        if (m_cars[k] && m_cars[k]->m_pModel == m_carModels[k])
            m_cars[k]->SetCarSceneObject(nullptr);
        if (m_carModels[k])
            m_carModels[k]->FreeAnimMgrs();
        delete m_carModels[k];
        m_carModels[k] = nullptr;
        m_carModelSetups[k] = -1;
    }
    delete m_pGhostModel;
    m_pGhostModel = nullptr;
    for (int i = 0; i < m_nLights; ++i)
        delete m_pLights[i];
    Dealloc(m_pLights);
    m_pLights = nullptr;
    Dealloc(m_pLightTypes);
    m_pLightTypes = nullptr;
    m_nLights = 0;
    if (m_pIdealLineTrail)
    {
        if (CTrailManager* pool = libTrails(kRacingLinePool))
            pool->FreeTrail(m_pIdealLineTrail);
        m_pIdealLineTrail = nullptr;
    }
}
