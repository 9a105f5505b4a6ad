// Reading a 4 MiB packed record through LZMAFile in 4 KiB reads, against zlib's
// own uncompress of the same stream from memory, in one run; prints the ratio
// (the file layer should stay within 10% of raw zlib).
#include "ByteWriter.h"
#include "PackedRecordWriter.h"
#include "game/LZMAFile.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr size_t kRecordSize = 4u << 20; // unpacked bytes
constexpr unsigned kReadSize = 4096;     // bytes per LZMAFile::read

// Data shaped like the game's records: runs of small integers and floats with
// some noise, so zlib has real work to do.
std::vector<uint8_t> MakeRecord()
{
    std::vector<uint8_t> bytes(kRecordSize);
    std::mt19937 random(1);
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        const uint32_t r = random();
        bytes[i] = (r & 3) == 0 ? static_cast<uint8_t>(r >> 8) : static_cast<uint8_t>((i / 4) & 0x3F);
    }
    return bytes;
}

struct Fixture
{
    std::vector<uint8_t> unpacked = MakeRecord();
    std::vector<uint8_t> packed = tools::WritePackedRecord(unpacked);
    std::string path;

    Fixture()
    {
        std::random_device device;
        path =
            (std::filesystem::temp_directory_path() / ("tarmiq-bench-" + std::to_string(device()) + ".pak"))
                .string();
        if (!tools::WriteFileBytes(path, packed))
            path.clear();
    }
    ~Fixture()
    {
        if (!path.empty())
            std::remove(path.c_str());
    }
};

Fixture& Data()
{
    static Fixture fixture;
    return fixture;
}

void BM_FileLayer(benchmark::State& state)
{
    Fixture& data = Data();
    std::vector<uint8_t> buffer(kReadSize);
    for (auto _ : state)
    {
        LZMAFile* file = LZMAFile::Open(data.path.c_str());
        if (!file)
        {
            state.SkipWithError("cannot open the packed record");
            break;
        }
        const unsigned size = file->fileSize();
        for (unsigned at = 0; at < size; at += kReadSize)
        {
            if (file->read(buffer.data(), kReadSize) != 0)
            {
                state.SkipWithError("read failed");
                break;
            }
        }
        benchmark::DoNotOptimize(buffer.data());
        LZMAFile::Close(file);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kRecordSize);
}

void BM_ZlibUncompress(benchmark::State& state)
{
    Fixture& data = Data();
    std::vector<uint8_t> out(kRecordSize);
    const uint8_t* stream = data.packed.data() + LZMAFile::kHeaderSize;
    const uLong streamSize = static_cast<uLong>(data.packed.size() - LZMAFile::kHeaderSize);
    for (auto _ : state)
    {
        uLongf outSize = static_cast<uLongf>(out.size());
        if (uncompress(out.data(), &outSize, stream, streamSize) != Z_OK)
        {
            state.SkipWithError("uncompress failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kRecordSize);
}

constexpr int kRepetitions = 5;
BENCHMARK(BM_FileLayer)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

// Console output as usual, plus the real time per iteration of each benchmark:
// the fastest of its repetitions (the least disturbed by other load), or, when
// only the aggregates are reported (--benchmark_report_aggregates_only or
// --benchmark_display_aggregates_only), their median.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.error_occurred)
                continue;
            const std::string& name = run.run_name.function_name;
            const double t = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Iteration)
            {
                const auto it = fastest.find(name);
                if (it == fastest.end() || t < it->second)
                    fastest[name] = t;
            }
            else if (run.aggregate_name == "median")
            {
                medians[name] = t;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The time of a benchmark, 0 when it was not measured.
    double Time(const std::string& name) const
    {
        const auto best = fastest.find(name);
        if (best != fastest.end())
            return best->second;
        const auto median = medians.find(name);
        return median != medians.end() ? median->second : 0.0;
    }

private:
    std::map<std::string, double> fastest;
    std::map<std::string, double> medians;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double layer = reporter.Time("BM_FileLayer");
    const double zlib = reporter.Time("BM_ZlibUncompress");
    if (layer <= 0.0 || zlib <= 0.0)
    {
        std::printf("file layer / raw zlib: not measured\n");
        return 0;
    }
    const double ratio = layer / zlib;
    std::printf("file layer / raw zlib: %.3f (goal: at most 1.10)\n", ratio);
    return 0;
}
