// timers.h: named stopwatches for developers. The calculi and the conversion of attributes
// start and stop them around their work; the reports go only to the log call, which writes
// nothing. Times are host ticks in milliseconds.
#pragma once
#include <cstddef>
#include <cstdint>

enum { TIMER_TABLE_SIZE = 100 };

struct Timer {
    const char *name; // not owned
    int32_t start;
    int32_t stop;
    int32_t last;     // stop - start of the latest run
    int32_t total;    // sum of every run
    uint16_t starts;
};

// The next entry with the name and the rest cleared; 0 (after a panic) when 100 are in use.
// Entry 0, "DefaultClock", exists from the start, so the first call answers 1.
int createTimer(const char *name);
void resetTimer(int id);             // clears all but the name
void startTimer(int id);
void stopTimer(int id);
// The report line, handed to the log under "TIMER".
void logTimer(int id, const char *text);
// The report line of logTimer, cut to size-1 characters. Returns the buffer.
char *timerReportLine(int id, const char *text, char *buffer, std::size_t size);
// The entry of an id in use, NULL for any other id.
const Timer *timerEntry(int id);
int timerCount();
// Back to the start: only "DefaultClock". For tests.
void resetTimerTable();
