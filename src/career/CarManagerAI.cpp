// The car manager's AI tables ("AI.bin") and engine sound sets
// ("EngineSoundSets.bin").
#include "app/AppLog.h"
#include "app/FileProblem.h"
#include "career/ArchiveContainer.h"
#include "career/CarManager.h"
#include "game/BaseFile.h"
#include "game/Memory.h"

#include <cstdint>
#include <cstdio>

namespace
{
constexpr const char* kAIFileName = "AI.bin";
constexpr const char* kSoundSetsFileName = "EngineSoundSets.bin";
constexpr int kMinOnLoadRecords = 1; // the last on-load record gives the engine's maximum rpm
// Equals kSoundRecordInts (4) ints of 4 bytes; the size check in GetCarSoundSet depends on the two
// staying in step.
constexpr int kSoundRecordBytes = 16;
// Sound set of engine types 0..9; any other type takes kOtherEngineSoundSet.
constexpr int kEngineTypeSoundSets[] = {1, 1, 1, 1, 5, 5, 5, 8, 4, 4};
constexpr int kOtherEngineSoundSet = 4;

// Callback for m_ai.Load: user is the CarManager that InitAI passes as this. The answers come from
// the catalogue, so its id index has to be built before InitAI runs.
int LookupCarId(int id, const void* user)
{
    return static_cast<const CarManager*>(user)->GetCarIndex(id);
}

// The set is not loaded: "EngineSoundSets.bin", the cause and what follows.
void RefuseSoundSet(int set, const char* cause)
{
    char outcome[64];
    std::snprintf(outcome, sizeof(outcome), "the cars of sound set %d have no engine sound", set);
    FileProblemCheck(kSoundSetsFileName, cause, outcome);
}

// count records of kSoundRecordInts ints from the file into a new Alloc array.
int* ReadRecords(BaseFile& file, int count)
{
    // Null here means "no records", not a failure; the caller tells the two apart by the count.
    if (count == 0)
        return nullptr;
    int* records =
        static_cast<int*>(Alloc(static_cast<size_t>(count) * CarManager::kSoundRecordInts * sizeof(int)));
    for (int i = 0; records && i < count * CarManager::kSoundRecordInts; ++i)
        records[i] = file.readInt();
    return records;
}
} // namespace

void CarManager::InitAI()
{
    // Cleared before the file is opened, so a missing "AI.bin" leaves empty tables instead of
    // those of an earlier load.
    m_ai.Clear();
    BaseFile* file = OpenAssetFile(kAIFileName);
    if (!file)
    {
        appDebugLog(kLogTag, "AI.bin is missing: AI tables cleared");
        return;
    }
    m_ai.Load(*file, LookupCarId, this);
    BaseFile::Close(file);
}

int CarManager::GetCarSoundSet(int set, int*& on, int& nOn, int*& off, int& nOff)
{
    on = off = nullptr;
    nOn = nOff = 0;
    BaseFile* file = OpenAssetFile(kSoundSetsFileName);
    if (!file)
    {
        RefuseSoundSet(set, "it cannot be opened");
        return -1;
    }
    // The result is kept so that the file is closed on success and failure alike.
    const int result = GetCarSoundSet(*file, set, on, nOn, off, nOff);
    BaseFile::Close(file);
    return result;
}

int CarManager::GetCarSoundSet(BaseFile& file, int set, int*& on, int& nOn, int*& off, int& nOff)
{
    on = off = nullptr;
    nOn = nOff = 0;
    ArchiveContainer container;
    if (set < 0)
    {
        LogFailedCheck();
        return -1;
    }
    // Sets count from 0, so set 5 needs an index of at least 6 entries.
    if (!container.ReadIndex(file, set + 1))
    {
        RefuseSoundSet(set, container.Error());
        return -1;
    }
    container.SeekToEntry(file, set);
    const int countOn = file.readInt();
    const int countOff = file.readInt();
    // Summed in 64 bits because damaged counts could overflow an int. For example, 3 on-load and 2
    // off-load records need 5 x 16 = 80 bytes.
    const int64_t bytes = (static_cast<int64_t>(countOn) + countOff) * kSoundRecordBytes;
    // Tested before anything is allocated, so a damaged count cannot ask for more memory than the
    // entry's own size.
    if (file.HasShortRead() || countOn < kMinOnLoadRecords || countOff < 0 ||
        bytes > static_cast<int64_t>(container.EntrySize(set)))
    {
        char cause[96];
        if (file.HasShortRead())
            std::snprintf(cause, sizeof(cause), "set %d is cut short", set);
        else
            std::snprintf(cause, sizeof(cause), "set %d claims %d on-load and %d off-load records", set, countOn,
                          countOff);
        RefuseSoundSet(set, cause);
        return -1;
    }
    int* onRecords = ReadRecords(file, countOn);
    int* offRecords = ReadRecords(file, countOff);
    // countOn is at least 1 here, so a null on-load array means the allocation failed; a null
    // off-load array does so only when countOff is above 0.
    if (file.HasShortRead() || !onRecords || (countOff > 0 && !offRecords))
    {
        char cause[64];
        std::snprintf(cause, sizeof(cause), file.HasShortRead() ? "the records of set %d are cut short"
                                                                  : "no memory for the records of set %d",
                      set);
        RefuseSoundSet(set, cause);
        Dealloc(onRecords);
        Dealloc(offRecords);
        return -1;
    }
    // Ownership passes to the caller from here; until now the outputs were null and 0, which is
    // what a failure returns.
    on = onRecords;
    off = offRecords;
    nOn = countOn;
    nOff = countOff;
    return 0;
}

int CarManager::GetCarSoundSetIndex(int index) const
{
    if (!IsValid(index))
        return -1;
    const CarDesc& car = m_cars[index];
    // A set number given in the descriptor is passed on unchecked; GetCarSoundSet refuses it if it
    // is negative or not in the file.
    if (car.m_desc[CarDesc::kSoundSet] != -1)
        return car.m_desc[CarDesc::kSoundSet];
    const int type = car.m_desc[CarDesc::kEngineType];
    constexpr int kTypes = static_cast<int>(sizeof(kEngineTypeSoundSets) / sizeof(kEngineTypeSoundSets[0]));
    // Type 4 gives set 5 and type 7 gives set 8, while type 10 or a negative type gives set 4.
    return type >= 0 && type < kTypes ? kEngineTypeSoundSets[type] : kOtherEngineSoundSet;
}
