// Today's date on the device's local calendar, for what counts in days (the
// online client's cache age). Tests set a date of their own; the override
// applies process-wide until cleared.
#pragma once

namespace platform
{

struct LocalDate
{
    int yearsSince1900 = 0; // 125 for 2025
    int dayOfYear = 0;      // 0 for the first of January, up to 365
};

// The local date now (localtime), or the override when one is set.
LocalDate TodayLocal();
void SetTodayOverride(const LocalDate& date);
void ClearTodayOverride();

} // namespace platform
