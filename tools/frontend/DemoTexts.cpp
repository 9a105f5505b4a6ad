#include "DemoTexts.h"

namespace tools
{
namespace
{
constexpr int kTableShift = 10;
constexpr int kIndexMask = (1 << kTableShift) - 1;
} // namespace

void AddDemoTexts(std::vector<TextTable>& tables, const std::vector<DemoText>& texts)
{
    for (const DemoText& t : texts)
    {
        const size_t table = static_cast<size_t>(t.id >> kTableShift);
        const size_t index = static_cast<size_t>(t.id & kIndexMask);
        if (t.id < 0 || table >= tables.size())
            continue;
        std::vector<std::u16string>& strings = tables[table].strings;
        if (strings.size() <= index)
            strings.resize(index + 1);
        strings[index] = t.text;
    }
}

} // namespace tools
