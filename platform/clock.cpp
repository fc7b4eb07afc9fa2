/*
 * Takes dates and times of day in the local zone, and intervals from a separate clock that setting
 * the time does not move.
 */
#include "platform/clock.h"

#include <ctime>

namespace platform {

double secondsSinceMidnight() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    time_t seconds = now.tv_sec;
    tm local{};
    localtime_r(&seconds, &local);
    // 01:02:03.5 gives 3600 + 120 + 3 + 0.5 = 3723.5.
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec / 1e9;
}

CalendarDay today() {
    time_t seconds = time(nullptr);
    tm local{};
    localtime_r(&seconds, &local);
    // March 2024 arrives as tm_mon 2 and tm_year 124.
    return CalendarDay{local.tm_mon + 1, local.tm_mday, local.tm_year + 1900};
}

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void waitBriefly() {
    timespec pause{0, 1000000};
    nanosleep(&pause, nullptr);
}

}  // namespace platform
