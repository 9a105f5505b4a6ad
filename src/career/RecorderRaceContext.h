// What the race recorder reads of (and changes in) the race it records and
// replays: the cars, the road's section neighbours, and the two things a replay
// starts in the race itself. The scene implements it for a race; tests
// implement it with cars of their own.
#pragma once

class CCar;

class RecorderRaceContext
{
public:
    virtual ~RecorderRaceContext() = default;

    // Scene::m_nCarCount: cars of the race, in car order.
    virtual int GetRecordedCarCount() const = 0;
    // Car i of the race (0..count - 1), null for an empty slot. The recorder
    // reads its state when recording and writes its replay samples, sections,
    // flags, lap counter and rank when replaying.
    virtual CCar* GetRecordedCar(int i) = 0;
    // The road's neighbours of a section (RoadStruct::GetNextSectionIndex and
    // GetPrevSectionIndex with n = 1).
    virtual int GetNextSectionIndex(int section) const = 0;
    virtual int GetPrevSectionIndex(int section) const = 0;
    // Scene::StartReplay: cars placed from the oldest frame, the replay camera,
    // race state 13.
    virtual void StartReplay() = 0;
    // The race camera's intro clock, ms (it drives the replay cameras).
    virtual void SetReplayCameraClock(int ms) = 0;
};
