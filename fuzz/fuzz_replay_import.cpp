// libFuzzer target of the replay import: the input is read as a replay export
// file; an accepted one is played to its end on a race of test cars.
#include "car/CCar.h"
#include "career/CarDesc.h"
#include "career/CarManager.h"
#include "career/RaceRecorder.h"
#include "career/RecorderRaceContext.h"
#include "game/Game.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
class FuzzRace : public RecorderRaceContext
{
public:
    explicit FuzzRace(int n)
    {
        for (int i = 0; i < n; ++i)
            cars.push_back(std::make_unique<CCar>(nullptr));
    }
    int GetRecordedCarCount() const override { return static_cast<int>(cars.size()); }
    CCar* GetRecordedCar(int i) override { return cars[i].get(); }
    int GetNextSectionIndex(int s) const override { return s + 1; }
    int GetPrevSectionIndex(int s) const override { return s - 1; }
    void StartReplay() override {}
    void SetReplayCameraClock(int) override {}
    std::vector<std::unique_ptr<CCar>> cars;
};

// One Game for the whole run: its race set-up is what an import writes.
Game& TheGame()
{
    static Game* game = new Game();
    g_pMainGameClass = game;
    return *game;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Game& game = TheGame();
    CarManager cars;
    cars.m_cars.resize(2);
    cars.m_cars[0].m_desc[CarDesc::kCarId] = 10;
    cars.m_cars[1].m_desc[CarDesc::kCarId] = 20;
    cars.GenerateSortedList();
    g_pCarManager = &cars;

    std::vector<uint8_t> bytes(data, data + size);
    FILE* file = bytes.empty() ? nullptr : fmemopen(bytes.data(), bytes.size(), "rb");
    RaceRecorder recorder;
    if (file && recorder.LoadVideoInfo(file) == 0)
    {
        FuzzRace race(game.m_nOpponents + 1);
        recorder.SetCurrentRace(&race);
        recorder.StartReplay(0);
        for (int step = 0; step <= RaceRecorder::kMaxFrames; ++step)
        {
            recorder.UpdatePlayback(RaceRecorder::kFrameTime);
            if (recorder.UpdateReplayState() == 0)
                break;
        }
        recorder.GetCurrentTimeStr();
        std::vector<char> out(recorder.GetReplayDataSize());
        recorder.GetReplayData(out.data());
        recorder.SetCurrentRace(nullptr);
    }
    if (file)
        std::fclose(file);
    g_pCarManager = nullptr;
    return 0;
}
