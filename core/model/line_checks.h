// line_checks.h: what a flow and a signal share as lines from a source to a target: the check of
// their ends, the self-check's entry and the hit test within the shown layers (which a link
// shares too). Each kind gives its own pair of roles, geometry and hit test.
#pragma once
#include <cstddef>
#include <cstdint>

#include "frame/diag.h"
#include "model/connections.h"
#include "model/model_common.h"

namespace model_detail {

// The line's geometry, then its ends: the target and the source it has must each keep it in
// their list of the role it has there, else a panic under the kind's file and the caller's line
// (the target's; the source's one after it). 1 when all holds.
template <class Line>
int lineEndsHold(const Line *line, int (*geometry)(const Line *), ConnRole atTarget, ConnRole atSource,
                 const char *file, int at) {
    if (!line) return 0;
    int ok = geometry(line);
    if (line->target && !endKeepsLine(line->target, atTarget, line)) {
        panic(file, at);
        ok = 0;
    }
    if (line->source && !endKeepsLine(line->source, atSource, line)) {
        panic(file, at + 1);
        ok = 0;
    }
    return ok;
}

// The self-check's entry for a line: the check runs for its beeps and panics, no text is written
// and no fault code is given.
template <class Line> int lineIndoor(char *buffer, std::size_t size, const Line *line, int (*check)(const Line *)) {
    if (buffer && size) buffer[0] = 0;
    if (line) check(line);
    return 0;
}

// The line's segment under the point when one of its layers is shown, else 0.
template <class Line>
int lineHitInLayers(int32_t x, int32_t y, const Line *line, const Env *env,
                    int (*hit)(int32_t, int32_t, const Line *)) {
    if (!line || !layersVisible(line->props.layers, env)) return 0;
    return hit(x, y, line);
}

} // namespace model_detail
