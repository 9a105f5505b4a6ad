// The Date class: a time value in ms since 1970 UTC with the calendar rules of
// ECMA-262; local fields use the machine's time zone.
#include "gameswf/as_builtins.h"
#include "gameswf/as_function.h"
#include "gameswf/as_global.h"
#include "gameswf/as_object.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace gameswf
{

namespace
{
constexpr double kMsPerDay = 86400000.0;
constexpr double kMaxTime = 8.64e15;

class as_date : public as_object
{
public:
    explicit as_date(as_object* proto) : as_object(proto) {}
    as_value::hint get_default_hint() const override { return as_value::HINT_STRING; }
    double m_time = NAN; // ms since 1970 UTC
};

as_object* make_date(as_object* proto)
{
    return new as_date(proto);
}

double day(double t)
{
    return std::floor(t / kMsPerDay);
}

double days_in_year(double y)
{
    if (std::fmod(y, 4) != 0)
        return 365;
    if (std::fmod(y, 100) != 0)
        return 366;
    if (std::fmod(y, 400) != 0)
        return 365;
    return 366;
}

double day_from_year(double y)
{
    return 365 * (y - 1970) + std::floor((y - 1969) / 4) - std::floor((y - 1901) / 100) +
           std::floor((y - 1601) / 400);
}

double year_from_time(double t)
{
    double y = std::floor(t / (kMsPerDay * 365.2425)) + 1970;
    while (day_from_year(y) * kMsPerDay > t)
        --y;
    while (day_from_year(y + 1) * kMsPerDay <= t)
        ++y;
    return y;
}

const int kMonthStart[2][13] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
                                {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};

struct fields
{
    double year, month, date, hours, minutes, seconds, ms, weekday;
};

fields split(double t)
{
    fields f;
    f.year = year_from_time(t);
    const int leap = days_in_year(f.year) == 366 ? 1 : 0;
    const int in_year = static_cast<int>(day(t) - day_from_year(f.year));
    int m = 0;
    while (m < 11 && in_year >= kMonthStart[leap][m + 1])
        ++m;
    f.month = m;
    f.date = in_year - kMonthStart[leap][m] + 1;
    double within = std::fmod(t, kMsPerDay);
    if (within < 0)
        within += kMsPerDay;
    f.hours = std::floor(within / 3600000.0);
    f.minutes = std::fmod(std::floor(within / 60000.0), 60);
    f.seconds = std::fmod(std::floor(within / 1000.0), 60);
    f.ms = std::fmod(within, 1000);
    f.weekday = std::fmod(day(t) + 4, 7);
    if (f.weekday < 0)
        f.weekday += 7;
    return f;
}

double make_day(double year, double month, double date)
{
    if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(date))
        return NAN;
    const double y = year + std::floor(month / 12);
    double m = std::fmod(month, 12);
    if (m < 0)
        m += 12;
    const int leap = days_in_year(y) == 366 ? 1 : 0;
    return day_from_year(y) + kMonthStart[leap][static_cast<int>(m)] + date - 1;
}

double make_time(double h, double m, double s, double ms)
{
    return h * 3600000.0 + m * 60000.0 + s * 1000.0 + ms;
}

double time_clip(double t)
{
    if (!std::isfinite(t) || std::fabs(t) > kMaxTime)
        return NAN;
    return std::trunc(t);
}

// Offset of local time from UTC at t (ms).
double local_offset(double t)
{
    if (!std::isfinite(t))
        return 0;
    const std::time_t seconds = static_cast<std::time_t>(std::floor(t / 1000.0));
    std::tm local;
    if (!localtime_r(&seconds, &local))
        return 0;
    return static_cast<double>(local.tm_gmtoff) * 1000.0;
}

double now_ms()
{
    // The calendar time (Date is about the calendar, not the frame clock).
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

tu_string date_text(double t);

as_date* this_date(const fn_call& fn)
{
    return dynamic_cast<as_date*>(fn.this_ptr());
}

double arg_or(const fn_call& fn, int i, double fallback)
{
    return i < fn.nargs() ? fn.arg(i).to_number() : fallback;
}

double from_fields(const fn_call& fn, int first, bool utc)
{
    double year = arg_or(fn, first, NAN);
    if (std::isfinite(year) && year >= 0 && year <= 99)
        year += 1900;
    const double t = make_day(year, arg_or(fn, first + 1, 0), arg_or(fn, first + 2, 1)) * kMsPerDay +
                     make_time(arg_or(fn, first + 3, 0), arg_or(fn, first + 4, 0), arg_or(fn, first + 5, 0),
                               arg_or(fn, first + 6, 0));
    return time_clip(utc ? t : t - local_offset(t));
}

void date_ctor(const fn_call& fn)
{
    as_date* d = this_date(fn);
    if (!fn.m_is_new || !d)
    {
        // Date() called as a function gives today's text.
        fn.result(as_value(date_text(now_ms())));
        return;
    }
    if (fn.nargs() == 0)
        d->m_time = now_ms();
    else if (fn.nargs() == 1)
        d->m_time = time_clip(fn.arg(0).to_number());
    else
        d->m_time = from_fields(fn, 0, false);
}

void date_utc(const fn_call& fn)
{
    fn.result(as_value(from_fields(fn, 0, true)));
}

enum field_index
{
    F_YEAR,
    F_MONTH,
    F_DATE,
    F_HOURS,
    F_MINUTES,
    F_SECONDS,
    F_MS,
    F_DAY,
    F_TWO_DIGIT_YEAR,
};

template <int Field, bool Utc> void getter(const fn_call& fn)
{
    as_date* d = this_date(fn);
    if (!d || std::isnan(d->m_time))
    {
        fn.result(as_value(NAN));
        return;
    }
    const double t = Utc ? d->m_time : d->m_time + local_offset(d->m_time);
    const fields f = split(t);
    const double values[] = {f.year,    f.month, f.date,    f.hours,      f.minutes,
                             f.seconds, f.ms,    f.weekday, f.year - 1900};
    fn.result(as_value(values[Field]));
}

// setX(values...): the given fields from Field on replace the current ones.
template <int Field, bool Utc> void setter(const fn_call& fn)
{
    as_date* d = this_date(fn);
    if (!d)
        return;
    const double base = std::isnan(d->m_time) ? (Field == F_YEAR ? 0.0 : NAN) : d->m_time;
    const double local = Utc ? base : base + local_offset(base);
    fields f = split(std::isnan(local) ? 0.0 : local);
    if (std::isnan(local) && Field != F_YEAR)
    {
        d->m_time = NAN;
        fn.result(as_value(NAN));
        return;
    }
    double* slots[] = {&f.year, &f.month, &f.date, &f.hours, &f.minutes, &f.seconds, &f.ms};
    const int count = Field <= F_DATE ? F_DATE - Field + 1 : F_MS - Field + 1;
    for (int i = 0; i < count && i < fn.nargs(); ++i)
        *slots[Field + i] = fn.arg(i).to_number();
    const double t =
        make_day(f.year, f.month, f.date) * kMsPerDay + make_time(f.hours, f.minutes, f.seconds, f.ms);
    d->m_time = time_clip(Utc ? t : t - local_offset(t));
    fn.result(as_value(d->m_time));
}

// setYear(y): years 0 .. 99 are 1900 .. 1999; the month and day stay.
void set_year(const fn_call& fn)
{
    as_date* d = this_date(fn);
    if (!d)
        return;
    double year = fn.arg(0).to_number();
    if (std::isfinite(year) && year >= 0 && year <= 99)
        year = 1900 + std::trunc(year);
    const double base = std::isnan(d->m_time) ? 0.0 : d->m_time;
    fields f = split(base + local_offset(base));
    const double t =
        make_day(year, f.month, f.date) * kMsPerDay + make_time(f.hours, f.minutes, f.seconds, f.ms);
    d->m_time = time_clip(t - local_offset(t));
    fn.result(as_value(d->m_time));
}

void get_time(const fn_call& fn)
{
    as_date* d = this_date(fn);
    fn.result(as_value(d ? d->m_time : NAN));
}

void set_time(const fn_call& fn)
{
    if (as_date* d = this_date(fn))
    {
        d->m_time = time_clip(fn.arg(0).to_number());
        fn.result(as_value(d->m_time));
    }
}

void get_timezone_offset(const fn_call& fn)
{
    as_date* d = this_date(fn);
    fn.result(as_value(d && !std::isnan(d->m_time) ? -local_offset(d->m_time) / 60000.0 : NAN));
}

tu_string date_text(double t)
{
    if (std::isnan(t))
        return "Invalid Date";
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const double offset = local_offset(t);
    const fields f = split(t + offset);
    const int minutes = static_cast<int>(offset / 60000.0);
    char text[96];
    std::snprintf(text, sizeof(text), "%s %s %d %02d:%02d:%02d GMT%c%02d%02d %d",
                  kDays[static_cast<int>(f.weekday)], kMonths[static_cast<int>(f.month)],
                  static_cast<int>(f.date), static_cast<int>(f.hours), static_cast<int>(f.minutes),
                  static_cast<int>(f.seconds), minutes < 0 ? '-' : '+', std::abs(minutes) / 60,
                  std::abs(minutes) % 60, static_cast<int>(f.year));
    return text;
}

void date_to_string(const fn_call& fn)
{
    as_date* d = this_date(fn);
    fn.result(as_value(date_text(d ? d->m_time : NAN)));
}
} // namespace

void init_date_class(as_global& g)
{
    as_native_function* ctor = g.add_class("Date", date_ctor, make_date, PROTO_DATE);
    as_object* proto = g.get_builtin_proto(PROTO_DATE);
    struct entry
    {
        const char* name;
        native_function_ptr f;
    };
    const entry methods[] = {
        {"getFullYear", getter<F_YEAR, false>},
        {"getYear", getter<F_TWO_DIGIT_YEAR, false>},
        {"getMonth", getter<F_MONTH, false>},
        {"getDate", getter<F_DATE, false>},
        {"getDay", getter<F_DAY, false>},
        {"getHours", getter<F_HOURS, false>},
        {"getMinutes", getter<F_MINUTES, false>},
        {"getSeconds", getter<F_SECONDS, false>},
        {"getMilliseconds", getter<F_MS, false>},
        {"getUTCFullYear", getter<F_YEAR, true>},
        {"getUTCMonth", getter<F_MONTH, true>},
        {"getUTCDate", getter<F_DATE, true>},
        {"getUTCDay", getter<F_DAY, true>},
        {"getUTCHours", getter<F_HOURS, true>},
        {"getUTCMinutes", getter<F_MINUTES, true>},
        {"getUTCSeconds", getter<F_SECONDS, true>},
        {"getUTCMilliseconds", getter<F_MS, true>},
        {"getUTCYear", getter<F_TWO_DIGIT_YEAR, true>},
        {"setFullYear", setter<F_YEAR, false>},
        {"setYear", set_year},
        {"setMonth", setter<F_MONTH, false>},
        {"setDate", setter<F_DATE, false>},
        {"setHours", setter<F_HOURS, false>},
        {"setMinutes", setter<F_MINUTES, false>},
        {"setSeconds", setter<F_SECONDS, false>},
        {"setMilliseconds", setter<F_MS, false>},
        {"setUTCFullYear", setter<F_YEAR, true>},
        {"setUTCMonth", setter<F_MONTH, true>},
        {"setUTCDate", setter<F_DATE, true>},
        {"setUTCHours", setter<F_HOURS, true>},
        {"setUTCMinutes", setter<F_MINUTES, true>},
        {"setUTCSeconds", setter<F_SECONDS, true>},
        {"setUTCMilliseconds", setter<F_MS, true>},
        {"getTime", get_time},
        {"valueOf", get_time},
        {"setTime", set_time},
        {"getTimezoneOffset", get_timezone_offset},
        {"toString", date_to_string},
    };
    for (const entry& e : methods)
        g.add_function(proto, e.name, e.f);
    g.add_function(ctor, "UTC", date_utc);
}

} // namespace gameswf
