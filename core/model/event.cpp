// event.cpp: events: the out-signal list, the time-point colour and the consistency check.
#include <cstdio>
#include <ctime>

#include "frame/strlist.h"
#include "frame/utility.h"
#include "model/model_common.h"
#include "model/model_inner.h"

using namespace model_detail;

Event *newEvent(Q9Window window, Env *env, const char *name, int32_t left, int32_t top, int32_t right,
                int32_t bottom, Q9Gdi pen) {
    Event *e = allocRecord<Event>(window, "en händelse");
    if (e) initEllipseArea(e, EVENT_Q9, window, env, name, Q9Rect{left, top, right, bottom}, pen);
    return e;
}

template <> Event *cloneKind(const Event *e) { return cloneWithEllipse(e); }
template <> void assignKind(Event *d, const Event *s) { assignWithEllipse(d, s); }
// A clone has a region of its own, which goes with it.
template <> void freeKind(Event *e) { destroyWithRegion(e); }

template <> void recalcKind(Event *e, const Q9Rect &windowRect, Env *env) { recalcEllipseArea(e, windowRect, env); }

int addEventOutSignal(Event *e, Signal *s) { return appendBounded(e->outSignals, &e->outSignalCount, s); }

Q9Color eventTimeColorAt(const Event *e, int64_t now) {
    if (!e || strlist_count(e->props.lines) <= 0) return 0;
    char key[256];
    std::snprintf(key, sizeof key, "$: %s", translate("TIDPUNKT"));
    const std::size_t keyLength = std::strlen(key);
    char line[1024];
    const char *value = nullptr;
    int count = strlist_count(e->props.lines);
    for (int i = 0; i < count && !value; ++i) {
        if (!strlist_get(e->props.lines, i, line, sizeof line)) continue;
        if (std::strncmp(line, key, keyLength) == 0 && line[keyLength] == '=') value = line + keyLength + 1;
    }
    if (!value) return 0;
    // Read as "%d-%d-%d %d.%d.%d" would, but each number held to 32 bits and the year and month
    // offsets taken within them: numbers from a file cannot overflow.
    // The blank between date and time needs no match of its own: a number skips the white
    // space before it.
    int32_t f[6] = {0, 0, 0, 0, 0, 0};
    static const char after[6] = {'-', '-', 0, '.', '.', 0};
    int n = 0;
    for (const char *p = value; n < 6;) {
        p = scanInt32(p, &f[n]);
        if (!p) break;
        if (after[n++] && *p++ != after[n - 1]) break;
    }
    if (n == 1) f[1] = f[2] = 1;
    if (n == 2) f[2] = 1;
    std::tm t{};
    t.tm_year = saturate32((int64_t)f[0] - 1900);
    t.tm_mon = saturate32((int64_t)f[1] - 1);
    t.tm_mday = f[2];
    t.tm_hour = f[3];
    t.tm_min = f[4];
    t.tm_sec = f[5];
    t.tm_isdst = -1;
    // A value that gives no time at all (mktime's -1) lies before 1970 and counts as passed.
    int64_t when = (int64_t)std::mktime(&t);
    return now > when ? q9Rgb(254, 194, 194) : q9Rgb(190, 220, 190);
}

Q9Color eventTimeColor(const Event *e) { return eventTimeColorAt(e, (int64_t)std::time(nullptr)); }

int eventIndoor(char *b, std::size_t n, const Event *e) {
    if (!e) return indoorFail(b, n, 1, "NULL-argument till indoor i event");
    if (e->id != EVENT_Q9) return indoorFail(b, n, 2, "Händelsen identifierades ej som en händelse");
    if (e->outSignalCount < 0) return indoorFail(b, n, 3, "Negativt antal utsignaler från händelsen");
    if (e->outSignalCount > 6) return indoorFail(b, n, 4, "För många utsignaler från händelsen");
    if (e->mRect.left < 0 || e->mRect.top < 0) return indoorFail(b, n, 5, "Händelsen ligger utanför diagramytan");
    if (!e->window) return indoorFail(b, n, 6, "Händelsen saknar föräldrafönster");
    if (!e->attributes) return indoorFail(b, n, 7, "Händelsens attributlista saknas");
    if (objectBackReferenceFails(e)) return indoorFail(b, n, 8, "Inkonsisten i händelsens förbindelser");
    if (b && n) b[0] = 0;
    return 0;
}
