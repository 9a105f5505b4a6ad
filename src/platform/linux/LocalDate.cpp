#include "platform/LocalDate.h"

#include <atomic>
#include <ctime>

namespace platform
{
namespace
{
std::atomic<bool> s_overridden{false};
std::atomic<int> s_year{0};
std::atomic<int> s_day{0};
} // namespace

LocalDate TodayLocal()
{
    LocalDate date;
    if (s_overridden.load())
    {
        date.yearsSince1900 = s_year.load();
        date.dayOfYear = s_day.load();
        return date;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local))
    {
        date.yearsSince1900 = local.tm_year;
        date.dayOfYear = local.tm_yday;
    }
    return date;
}

void SetTodayOverride(const LocalDate& date)
{
    s_year.store(date.yearsSince1900);
    s_day.store(date.dayOfYear);
    s_overridden.store(true);
}

void ClearTodayOverride()
{
    s_overridden.store(false);
}

} // namespace platform
