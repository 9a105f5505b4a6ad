// Writer of the career event archive (".ba1", 10 entries): the descriptor, the
// restrictions, the sub-events and the texts of the seven languages.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tools
{

constexpr int kEventDescriptorInts = 54;
constexpr int kSubEventInts = 43;
constexpr int kEventLanguages = 7;

struct EventLimitSpec
{
    int16_t number = 0;
    int32_t min = -1;
    int32_t max = -1;
};

struct EventPartRuleSpec
{
    uint8_t forbidden = 0;
    uint32_t value = 0; // (part word 43..49) << 16 | bit 0 "check the group"
};

// A sub-event with the ints of an ordinary race: no licence test, race type 0,
// one lap, no opponents, the player's own car.
struct SubEventSpec
{
    std::array<int32_t, kSubEventInts> ints{};
    SubEventSpec();
    // Opponent k (0..10): car id, colour index, AI profile.
    void SetOpponent(int k, int32_t carId, int32_t colour, int32_t profile);
};

struct EventArchiveSpec
{
    // Descriptor int 4 is written as the number of sub-events unless
    // subEventCount is 0 or more.
    std::array<int32_t, kEventDescriptorInts> descriptor{};
    int32_t subEventCount = -1;
    std::vector<EventLimitSpec> carLimits;
    std::vector<EventLimitSpec> attributeLimits;
    std::vector<EventPartRuleSpec> partRules;
    std::vector<SubEventSpec> subEvents;
    std::u16string name = u"Event";
    std::u16string objective = u"Win";
    // Per language 1..7 (index 0..6); an empty list writes name and objective.
    std::array<std::vector<std::u16string>, kEventLanguages> texts;
    EventArchiveSpec();
};

// The 10 entries in order.
std::vector<std::vector<uint8_t>> EventArchiveEntries(const EventArchiveSpec& event);
std::vector<uint8_t> WriteEventArchive(const EventArchiveSpec& event);

} // namespace tools
