// The time-attack ghost: the recording of the player's laps, the best lap
// kept as the ghost, and its playback against the player's current lap time.
#include "scene/Scene.h"

#include "app/AppLog.h"
#include "game/Memory.h"
#include "scene/CarSceneObject.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace
{
template <typename T> T* AllocSamples()
{
    return static_cast<T*>(Alloc(sizeof(T) * Scene::kGhostSamples));
}

void FreeTrack(Scene::GhostTrack& track)
{
    Dealloc(track.m_pTimes);
    Dealloc(track.m_pPositions);
    Dealloc(track.m_pRotations);
    track = Scene::GhostTrack();
}

bool AllocTrack(Scene::GhostTrack& track)
{
    track.m_pTimes = AllocSamples<int>();
    track.m_pPositions = static_cast<float*>(Alloc(sizeof(float) * 3 * Scene::kGhostSamples));
    track.m_pRotations = AllocSamples<Quat>();
    return track.m_pTimes && track.m_pPositions && track.m_pRotations;
}
} // namespace

bool Scene::InitGhost()
{
    FreeGhost();
    if (!AllocTrack(m_ghostRecording) || !AllocTrack(m_ghost))
    {
        appPrint("Time-attack ghost: no memory for its %d samples", kGhostSamples);
        FreeGhost();
        return false;
    }
    return true;
}

void Scene::FreeGhost()
{
    FreeTrack(m_ghostRecording);
    FreeTrack(m_ghost);
    m_nGhostSamples = 0;
    m_bGhostRecording = 0;
    m_nGhostLapTime = INT_MAX;
    m_nGhostLastIndex = 0;
    m_nGhostPlaybackIndex = 0;
}

void Scene::UpdateTimeAttackRecording()
{
    const CCar* first = m_cars[0];
    CCar* player = GetPlayerCar();
    if (!m_ghostRecording.m_pTimes || !player || !first)
        return;
    if (!m_bGhostRecording && m_nGhostSamples == 0 && player->m_nSection == 0)
    {
        m_bGhostRecording = 1;
        player->m_nLapTime = 0;
    }
    if (!m_bGhostRecording || m_nGhostSamples >= kGhostSamples)
        return;
    // Car 0's body display matrix (Scene::UpdateCarsMatrices).
    Matrix body = m_carBodyMatrices[0];
    const int i = m_nGhostSamples++;
    m_ghostRecording.m_pPositions[3 * i] = body.m[3];
    m_ghostRecording.m_pPositions[3 * i + 1] = body.m[7];
    m_ghostRecording.m_pPositions[3 * i + 2] = body.m[11];
    body.GetQuaternion(m_ghostRecording.m_pRotations[i]);
    m_ghostRecording.m_pTimes[i] = player->m_nLapTime;
}

void Scene::OnTimeAttackLap(bool newBestLap)
{
    const CCar* player = GetPlayerCar();
    if (newBestLap && player && m_ghost.m_pTimes && m_ghostRecording.m_pTimes && m_nGhostSamples > 0)
    {
        m_nGhostLapTime = player->m_nLastLapTime;
        m_nGhostLastIndex = std::max(m_nGhostSamples - 1, 0);
        const size_t n = static_cast<size_t>(m_nGhostSamples);
        std::memcpy(m_ghost.m_pTimes, m_ghostRecording.m_pTimes, sizeof(int) * n);
        std::memcpy(m_ghost.m_pPositions, m_ghostRecording.m_pPositions, sizeof(float) * 3 * n);
        std::memcpy(m_ghost.m_pRotations, m_ghostRecording.m_pRotations, sizeof(Quat) * n);
    }
    m_nGhostSamples = 0;
    m_nGhostPlaybackIndex = 0;
}

void Scene::UpdateGhostPlayback()
{
    const CCar* player = GetPlayerCar();
    if (!player || !m_ghost.m_pTimes || m_nGhostLapTime == INT_MAX || player->m_nMaxLap <= 1)
    {
        m_bGhostShown = 0;
        return;
    }
    const int last = std::clamp(m_nGhostLastIndex, 0, kGhostSamples - 1);
    const int* time = m_ghost.m_pTimes;
    const int c = player->m_nLapTime;
    int i = last;
    float t = 0.f;
    if (c < m_nGhostLapTime)
    {
        i = std::clamp(m_nGhostPlaybackIndex, 0, last);
        if (c < time[i])
            i = 0;
        // Only recorded samples: past the last pair the ghost holds its last sample.
        while (i < last && !(time[i] <= c && c < time[i + 1]))
            ++i;
        if (i < last)
        {
            const int span = time[i + 1] - time[i];
            t = span > 0 ? static_cast<float>(c - time[i]) / static_cast<float>(span) : 0.f;
        }
    }
    m_nGhostPlaybackIndex = i;
    InterpolateGhostCar(i, t);
    m_bGhostShown = 1;
}

void Scene::InterpolateGhostCar(int index, float t)
{
    if (!m_ghost.m_pTimes)
        return;
    const int last = std::clamp(m_nGhostLastIndex, 0, kGhostSamples - 1);
    const int a = std::clamp(index, 0, last);
    const int b = std::min(a + 1, last);
    t = std::clamp(t, 0.f, 1.f);
    const Quat& qa = m_ghost.m_pRotations[a];
    const Quat& qb = m_ghost.m_pRotations[b];
    Quat q(qa.x + (qb.x - qa.x) * t, qa.y + (qb.y - qa.y) * t, qa.z + (qb.z - qa.z) * t,
           qa.w + (qb.w - qa.w) * t);
    const float length = q.Module();
    if (length > 0.f)
        q /= length;
    else
        q = Quat(0.f, 0.f, 0.f, 1.f);
    const float* pa = &m_ghost.m_pPositions[3 * a];
    const float* pb = &m_ghost.m_pPositions[3 * b];
    m_ghostPosition =
        Vector3d(pa[0] + (pb[0] - pa[0]) * t, pa[1] + (pb[1] - pa[1]) * t, pa[2] + (pb[2] - pa[2]) * t);
    m_ghostMatrix.SetQuaternion(q.x, q.y, q.z, q.w);
    m_ghostMatrix.SetTranslation(m_ghostPosition.x, m_ghostPosition.y, m_ghostPosition.z);
    if (m_pGhostModel)
    {
        m_pGhostModel->m_worldMatrix = m_ghostMatrix;
        m_pGhostModel->UpdatePositionFromMatrix();
    }
}
