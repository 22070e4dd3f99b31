// timers.cpp: the timer table.
#include "frame/timers.h"

#include <cstdio>

#include "frame/diag.h"
#include "frame/utility.h"
#include "host.h"

namespace {
// Ids are indexes into this table, and those below g_timerCount are in use. Entries are not given
// back one at a time, so an id stays good until resetTimerTable.
Timer g_timers[TIMER_TABLE_SIZE] = {{"DefaultClock", 0, 0, 0, 0, 0}};
int g_timerCount = 1;

// Ids come from callers: one outside the entries in use touches nothing.
Timer *entry(int id) { return id >= 0 && id < g_timerCount ? &g_timers[id] : nullptr; }

// Tick differences and sums wrap like the 32-bit clock they come from.
int32_t wrap(uint32_t value) { return (int32_t)value; }
} // namespace

int createTimer(const char *name) {
    if (g_timerCount >= TIMER_TABLE_SIZE) {
        panic(fileNamePart(__FILE__), __LINE__);
        // The id answered here is that of entry 0, so a caller that goes on after the panic shares
        // "DefaultClock".
        return 0;
    }
    int id = g_timerCount++;
    // The name is kept as a pointer, so its text must outlive the entry.
    g_timers[id] = Timer{name, 0, 0, 0, 0, 0};
    return id;
}

void resetTimer(int id) {
    if (Timer *t = entry(id)) *t = Timer{t->name, 0, 0, 0, 0, 0};
}

void startTimer(int id) {
    if (Timer *t = entry(id)) {
        t->start = wrap(host().tickCount());
        ++t->starts;
    }
}

void stopTimer(int id) {
    if (Timer *t = entry(id)) {
        t->stop = wrap(host().tickCount());
        // Unsigned subtraction stays right across a wrap of the clock: start 0xFFFFFFF0 and stop
        // 0x10 give 32 ms. A second stop without a new start measures from the same start and adds
        // to the total again.
        t->last = wrap((uint32_t)t->stop - (uint32_t)t->start);
        t->total = wrap((uint32_t)t->total + (uint32_t)t->last);
    }
}

char *timerReportLine(int id, const char *text, char *buffer, std::size_t size) {
    if (!buffer || size == 0) return buffer;
    buffer[0] = 0;
    const Timer *t = entry(id);
    if (!t) return buffer;
    if (!text) text = "";
    int n = std::snprintf(buffer, size, "%-24s", t->name ? t->name : "");
    // Once the name has filled the buffer there is nothing to add, and size - n below would wrap.
    if (n < 0 || (std::size_t)n >= size) return buffer;
    char *rest = buffer + n;
    std::size_t room = size - (std::size_t)n;
    // The mean appears from the second start on: a total of 300 ms over 4 starts gives 75.00. The
    // brackets of all three forms hold 42 characters while the numbers fit their widths, so log
    // lines stay in columns.
    if (t->starts > 1)
        std::snprintf(rest, room, ": timer =%5ld ms [ %6ld ms, count =%3d, mean =%8.2f ms ] %s\n", (long)t->last,
                      (long)t->total, (int)t->starts, (double)t->total / t->starts, text);
    else if (t->starts == 1)
        std::snprintf(rest, room, ": timer =%5ld ms [ %10s count =%3d %18s ] %s\n", (long)t->last, "",
                      (int)t->starts, "", text);
    else
        std::snprintf(rest, room, ": timer =%5ld ms [%42s] %s\n", (long)t->last, "", text);
    return buffer;
}

void logTimer(int id, const char *text) {
    char line[512];
    timerReportLine(id, text, line, sizeof line);
    blirt("TIMER", 100, "timer", "%s", line);
}

const Timer *timerEntry(int id) { return entry(id); }

int timerCount() { return g_timerCount; }

void resetTimerTable() {
    // The whole table is cleared, and ids handed out earlier then fall outside the count, where
    // entry refuses them.
    for (int i = 1; i < TIMER_TABLE_SIZE; ++i) g_timers[i] = Timer{nullptr, 0, 0, 0, 0, 0};
    g_timers[0] = Timer{"DefaultClock", 0, 0, 0, 0, 0};
    g_timerCount = 1;
}
