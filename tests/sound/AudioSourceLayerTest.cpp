// The audio-source layer: every entry point does nothing, answers 0 or null and
// leaves its output arguments alone; none of them is exported from the shared
// library.
#include "sound/AudioSourceLayer.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{

// The outputs start at 7, so a getter that wrote 0 would show up just as one that wrote a real
// value. The same few variables serve many calls, so a failed check tells that some getter of that
// type wrote, not which one.
TEST(AudioSourceLayer, QueriesLeaveTheirOutputsAsTheCallerSetThem)
{
    ALint i = 7;
    ALint i3[3] = {7, 7, 7};
    ALfloat f = 7.f;
    ALfloat f3[3] = {7.f, 7.f, 7.f};
    ALboolean b = 7;
    ALdouble d = 7.0;
    alGetSourcei(1, AL_SOURCE_STATE, &i);
    alGetSourcei(1, AL_BUFFERS_PROCESSED, &i);
    alGetSourcei(1, AL_BUFFERS_QUEUED, &i);
    alGetSource3i(1, AL_POSITION, &i3[0], &i3[1], &i3[2]);
    alGetSourceiv(1, AL_POSITION, i3);
    alGetSourcef(1, AL_GAIN, &f);
    alGetSource3f(1, AL_POSITION, &f3[0], &f3[1], &f3[2]);
    alGetSourcefv(1, AL_POSITION, f3);
    alGetListenerf(AL_GAIN, &f);
    alGetListener3f(AL_POSITION, &f3[0], &f3[1], &f3[2]);
    alGetListenerfv(AL_ORIENTATION, f3);
    alGetListeneri(AL_GAIN, &i);
    alGetListener3i(AL_POSITION, &i3[0], &i3[1], &i3[2]);
    alGetListeneriv(AL_POSITION, i3);
    alGetBufferi(1, AL_SIZE, &i);
    alGetBuffer3i(1, AL_SIZE, &i3[0], &i3[1], &i3[2]);
    alGetBufferiv(1, AL_SIZE, i3);
    alGetBufferf(1, AL_FREQUENCY, &f);
    alGetBuffer3f(1, AL_FREQUENCY, &f3[0], &f3[1], &f3[2]);
    alGetBufferfv(1, AL_FREQUENCY, f3);
    alGetBooleanv(AL_DOPPLER_FACTOR, &b);
    alGetIntegerv(AL_DISTANCE_MODEL, &i);
    alGetFloatv(AL_DOPPLER_FACTOR, &f);
    alGetDoublev(AL_DOPPLER_FACTOR, &d);
    alcGetIntegerv(nullptr, ALC_MAJOR_VERSION, 1, &i);
    EXPECT_EQ(i, 7);
    // Three untouched sevens make 21; one element set to 0 would give 14.
    EXPECT_EQ(i3[0] + i3[1] + i3[2], 21);
    EXPECT_EQ(f, 7.f);
    EXPECT_EQ(f3[0] + f3[1] + f3[2], 21.f);
    EXPECT_EQ(b, 7);
    EXPECT_EQ(d, 7.0);

    // Generated ids stay as initialised.
    ALuint ids[2] = {0, 0};
    // Here the start value is 0, so the check is that no id is handed out.
    alGenSources(2, ids);
    alGenBuffers(2, ids);
    EXPECT_EQ(ids[0] + ids[1], 0u);
}

// The calls run in row order while the table is being built; the loop afterwards compares the
// stored answers and prints the name of the row that differs.
TEST(AudioSourceLayer, AnswersZeroOrNull)
{
    struct Case
    {
        const char* what;
        // One wide integer holds booleans, enums and integers alike. Pointers are first compared
        // with nullptr and floating-point answers with 0, because a plain cast would turn 0.5 into
        // 0 and hide it.
        long long answer;
    };
    const Case cases[] = {
        {"alIsEnabled", alIsEnabled(AL_SOURCE_RELATIVE)},
        {"alGetBoolean", alGetBoolean(AL_DOPPLER_FACTOR)},
        {"alGetInteger", alGetInteger(AL_DISTANCE_MODEL)},
        {"alGetFloat", static_cast<long long>(alGetFloat(AL_DOPPLER_FACTOR) != 0.f)},
        {"alGetDouble", static_cast<long long>(alGetDouble(AL_DOPPLER_FACTOR) != 0.0)},
        {"alGetError", alGetError()},
        {"alIsExtensionPresent", alIsExtensionPresent("AL_EXT_OFFSET")},
        {"alGetEnumValue", alGetEnumValue("AL_GAIN")},
        {"alIsSource", alIsSource(1)},
        {"alIsBuffer", alIsBuffer(1)},
        {"alcMakeContextCurrent", alcMakeContextCurrent(nullptr)},
        {"alcCloseDevice", alcCloseDevice(nullptr)},
        {"alcGetError", alcGetError(nullptr)},
        {"alcIsExtensionPresent", alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT")},
        {"alcGetEnumValue", alcGetEnumValue(nullptr, "ALC_FREQUENCY")},
        {"alcCaptureCloseDevice", alcCaptureCloseDevice(nullptr)},
        {"alGetString", alGetString(AL_VERSION) != nullptr},
        {"alGetProcAddress", alGetProcAddress("alGenSources") != nullptr},
        {"alcCreateContext", alcCreateContext(nullptr, nullptr) != nullptr},
        {"alcGetCurrentContext", alcGetCurrentContext() != nullptr},
        {"alcGetContextsDevice", alcGetContextsDevice(nullptr) != nullptr},
        {"alcOpenDevice", alcOpenDevice(nullptr) != nullptr},
        {"alcGetProcAddress", alcGetProcAddress(nullptr, "alcOpenDevice") != nullptr},
        {"alcGetString", alcGetString(nullptr, ALC_DEVICE_SPECIFIER) != nullptr},
        {"alcCaptureOpenDevice", alcCaptureOpenDevice(nullptr, 22050, AL_FORMAT_MONO16, 1024) != nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, 0) << c.what;

    // A failed context does not change what later calls answer.
    EXPECT_EQ(alcMakeContextCurrent(alcCreateContext(alcOpenDevice(nullptr), nullptr)), ALC_FALSE);
    // The chain above passes the null device on to the context call and the null context on to the
    // make-current call, as a caller that ignores failures would.
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
}

// Names of the defined symbols in the dynamic symbol table of an ELF64 file.
std::set<std::string> ExportedSymbols(const char* path)
{
    // Stays empty when the file cannot be opened, is not ELF or is not 64-bit, so a caller has to
    // tell "nothing exported" from "nothing read".
    std::set<std::string> names;
    std::ifstream in(path, std::ios::binary);
    auto readAt = [&in](uint64_t at, void* out, size_t size)
    {
        // A short read leaves the fail bit set, and seekg does nothing while it is set.
        in.clear();
        in.seekg(static_cast<std::streamoff>(at));
        in.read(static_cast<char*>(out), static_cast<std::streamsize>(size));
        return static_cast<size_t>(in.gcount()) == size;
    };
    Elf64_Ehdr header{};
    if (!readAt(0, &header, sizeof(header)) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64)
        return names;
    auto section = [&](uint64_t i)
    {
        // Zeroed first, so a header that lies wholly past the end of the file has type 0 and is
        // passed over by the loop.
        Elf64_Shdr s{};
        readAt(header.e_shoff + i * header.e_shentsize, &s, sizeof(s));
        return s;
    };
    for (uint64_t i = 0; i < header.e_shnum; ++i)
    {
        const Elf64_Shdr symbols = section(i);
        // The entry size is checked as well as the type, because the table is read straight into
        // Elf64_Sym records.
        if (symbols.sh_type != SHT_DYNSYM || symbols.sh_entsize != sizeof(Elf64_Sym))
            continue;
        // For a symbol table, sh_link is the index of the section that holds its names.
        const Elf64_Shdr strings = section(symbols.sh_link);
        std::vector<Elf64_Sym> table(symbols.sh_size / sizeof(Elf64_Sym));
        // The extra zero byte ends the last name even if the string section itself does not.
        std::vector<char> text(strings.sh_size + 1, '\0');
        if (!readAt(symbols.sh_offset, table.data(), table.size() * sizeof(Elf64_Sym)) ||
            !readAt(strings.sh_offset, text.data(), strings.sh_size))
            return names;
        // Undefined symbols are imports, so a mere use of an outside function does not count as an
        // export. The offset check keeps the name lookup inside the text.
        for (const Elf64_Sym& sym : table)
            if (sym.st_shndx != SHN_UNDEF && sym.st_name < strings.sh_size)
                names.insert(text.data() + sym.st_name);
    }
    return names;
}

TEST(AudioSourceLayer, IsNotExportedFromTheSharedLibrary)
{
    // An empty set would pass the loop below without a single comparison, hence the required known
    // name.
    const std::set<std::string> exported = ExportedSymbols(TARMIQ_SHARED_LIBRARY);
    // The library's own up-call wrappers are exported: the table was read.
    ASSERT_TRUE(exported.count("nativePlaySound")) << TARMIQ_SHARED_LIBRARY;
    // Matches "al" or "alc" followed by a capital letter. The capital keeps ordinary names out:
    // "alloc" has a lower-case letter in third place that is not c.
    auto isLayerName = [](const std::string& name)
    {
        // The length test comes first, so short names such as "al" simply do not match.
        auto upperAt = [&name](size_t i) { return name.size() > i && name[i] >= 'A' && name[i] <= 'Z'; };
        return name.compare(0, 2, "al") == 0 && (upperAt(2) || (name[2] == 'c' && upperAt(3)));
    };
    EXPECT_TRUE(isLayerName("alGenSources") && isLayerName("alcOpenDevice") && !isLayerName("alloc"));
    for (const std::string& name : exported)
        EXPECT_FALSE(isLayerName(name)) << name;
}

} // namespace
