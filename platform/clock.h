// The clock: time of day and today's date.
#pragma once

namespace platform {

// Local time of day in seconds since midnight, with a resolution of a millisecond.
double secondsSinceMidnight();

struct CalendarDay {
    int month;
    int day;
    int year;
};
// Today's local date.
CalendarDay today();

// Seconds on a clock that only moves forward, for measuring short intervals.
double monotonicSeconds();

// Sleeps about a millisecond, between two readings of the clock in a polling wait.
void waitBriefly();

}  // namespace platform
