// fsm_selftest.cpp: the developer's coverage file "conditions.fsm" (one test outcome per cell)
// and the self-test that, with the autotest option, asks every thousandth dispatch for cells
// to be tested. No action runs here: the tests only ask and record.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "frame/diag.h"
#include "frame/filewriter.h"
#include "frame/textline.h"
#include "fsm/fsm.h"
#include "host.h"

namespace {
// Keeps one test outcome per cell in the condition field of fsmTable and lets a developer fill
// them in by answering message boxes. fsm_read_conditions loads the outcomes and the counter, and
// fsm_exit writes them back in the same layout, so the two must be changed together.
// fsm_self_test_step counts the dispatches in fsmTestCounter and at set multiples starts a test of
// one cell, part of a row or a whole row. These all end in fsm_test_cell, which saves after each
// recorded answer.
const char *const kFile = "fsm_selftest";
const char *const kConditionsFile = "conditions.fsm";

// One line of the stream into the buffer; a line too long reads as an empty one, which no
// row of the file may be. 0 at the end of the stream.
int readLine(FILE *f, char *buffer, std::size_t size) {
    const int got = readTextLine(f, buffer, size);
    // A line too long still counts as read, so the rows after it keep their places.
    if (got == TEXTLINE_LONG) buffer[0] = 0;
    return got != TEXTLINE_END;
}

// Gives 1 to FSM_STATES - 1, so state 0, IDLE, is never drawn.
int randomState() { return std::rand() % (FSM_STATES - 1) + 1; }
// A column index from 0; the event's number is one higher.
int randomEventIndex() { return std::rand() % FSM_EVENTS; }
} // namespace

void fsm_read_conditions() {
    FILE *f = host().openFile(kConditionsFile, "rb");
    if (!f) {
        for (int s = 0; s < FSM_COUNTED_ROWS; ++s)
            for (int e = 0; e < FSM_EVENTS; ++e) fsmTable[s][e].condition = FSM_UNTESTED;
        return;
    }
    // Unsigned, so that the square wraps instead of overflowing.
    unsigned long long t = (unsigned long long)std::time(nullptr);
    std::srand((unsigned)(t * t));
    char line[1024];
    // The heading that fsm_exit writes: the event list, blank lines and two rows of column
    // numbers. It comes to 13 lines only for 40 to 44 events; with 42 it is 9 + 1 + 2 + 1. Another
    // count needs another number here.
    for (int i = 0; i < 13; ++i) readLine(f, line, sizeof line);
    for (int s = 0; s < FSM_COUNTED_ROWS; ++s) {
        if (!readLine(f, line, sizeof line)) line[0] = 0;
        int number = -1, used = 0;
        char name[17];
        // The name must be one word without blanks. %n is not counted in the result, so 2 means
        // that number and name were both read, and used then points at the first value.
        if (std::sscanf(line, "%3d%16s %n", &number, name, &used) < 2) used = 0;
        // An empty or missing row leaves number at -1, which matches no state and so ends here as
        // well.
        if (number != s) panic(kFile, __LINE__);
        const char *p = line + used;
        bool readable = used > 0;
        for (int e = 0; e < FSM_EVENTS; ++e) {
            int value = -1, n = 0;
            // Values are two characters wide and may touch, as in " 0-1". After the first one that
            // fails, the rest of the row becomes -1, since the position can no longer be relied
            // on.
            if (readable && std::sscanf(p, "%2d%n", &value, &n) == 1)
                p += n;
            else
                readable = false, value = -1;
            fsmTable[s][e].condition = value;
        }
    }
    // Passes the blank line between the rows and the counter. A counter that cannot be read leaves
    // fsmTestCounter as it was.
    readLine(f, line, sizeof line);
    if (readLine(f, line, sizeof line)) {
        int counter;
        if (std::sscanf(line, "%d", &counter) == 1) fsmTestCounter = counter;
    }
    std::fclose(f);
}

// Writes the whole file anew, and only when fsm_debug is on; without it, answers last no longer
// than the run.
void fsm_exit() {
    if (!fsm_debug) return;
    FileWriter writer;
    FileWriter *f = &writer;
    if (!fileWriteBegin(f, kConditionsFile)) {
        tellFileWriteFailure(f, nullptr, "Systemfel", "fsm_exit(): Kan inte öppna filen för skrivning");
        return;
    }
    char b[16];
    for (int e = 1; e <= FSM_EVENTS; ++e) {
        fileWritePrintf(f, "%2d = %-16s", e, fsmEventName(e, b, sizeof b));
        if (e % 5 == 0) fileWritePrintf(f, "\n");
    }
    fileWritePrintf(f, "\n\n");
    fileWritePrintf(f, "### aaaaaaaaaaaa ");
    // Odd numbers stand on one line and even ones on the next, as a column is only two characters
    // wide. A row's values begin after 17 characters, so event 1 stands at 17 and event 2 at 19,
    // hence the %19s.
    for (int e = 1; e <= FSM_EVENTS; e += 2) fileWritePrintf(f, "%2d  ", e);
    fileWritePrintf(f, "\n%19s", "");
    for (int e = 2; e <= FSM_EVENTS; e += 2) fileWritePrintf(f, "%2d  ", e);
    fileWritePrintf(f, "\n\n");
    for (int s = 0; s < FSM_COUNTED_ROWS; ++s) {
        fileWritePrintf(f, "%3d %12s ", s, fsmStateName(s, b, sizeof b));
        for (int e = 0; e < FSM_EVENTS; ++e) fileWritePrintf(f, "%2d", fsmTable[s][e].condition);
        fileWritePrintf(f, "\n");
    }
    fileWritePrintf(f, "\n%d\n", fsmTestCounter);
    if (!fileWriteCommit(f)) tellFileWriteFailure(f, nullptr, "Systemfel", "fsm_exit(): Kunde inte skriva filen");
}

int fsm_test_cell(int state, int eventIndex, const char *title) {
    if (state < 0 || state >= FSM_STATES || eventIndex < 0 || eventIndex >= FSM_EVENTS) {
        panic(kFile, __LINE__);
        return 0;
    }
    FsmCell &cell = fsmTable[state][eventIndex];
    // A cell already settled counts as answered without a question, so the callers' sums include
    // it.
    if (cell.condition >= FSM_IMPOSSIBLE) return 1;
    char heading[256], sb[16], eb[16];
    const char *stateName = fsmStateName(state, sb, sizeof sb);
    const char *eventName = fsmEventName(eventIndex + 1, eb, sizeof eb);
    std::snprintf(heading, sizeof heading, "FSM-test: %s", title ? title : "");
    // Yes leads to the second question once the test is done, No marks the cell impossible, and
    // Cancel leaves it as it was and returns 0.
    int answer = messageBoxF(nullptr, Q9_MB_YESNOCANCEL | Q9_MB_ICONINFORMATION, heading,
                             "Testa tillstånd %s och händelse %s\n\n"
                             "    Utför test, svara ...................... Ja\t\t\n"
                             "    Omöjlig kombination, svara .......... Nej\n"
                             "    Hoppa över, svara .................... Avbryt\n\n ",
                             stateName, eventName);
    if (answer == Q9_IDNO) {
        cell.condition = FSM_IMPOSSIBLE;
    } else if (answer == Q9_IDYES) {
        std::snprintf(heading, sizeof heading, "FSM-test, utfall av: %s", title ? title : "");
        answer = messageBoxF(nullptr, Q9_MB_YESNOCANCEL | Q9_MB_ICONQUESTION | Q9_MB_TOPMOST, heading,
                             "Testa tillstånd %s och händelse %s\n\n"
                             "Utföll testet positivt,dvs ett fel är identifierat?\n\n"
                             "    Om ett fel påträffades svara ....................................... Ja\t\t\n"
                             "    Om ett fel inte kunde påvisas svara ............................... Nej\n"
                             "    Om testet inte kunde utföras framgångsrikt ..................... Avbryt\n\n ",
                             stateName, eventName);
        // Yes means that a fault was found, not that the cell passed.
        if (answer == Q9_IDYES)
            cell.condition = FSM_FAULT;
        else if (answer == Q9_IDNO)
            cell.condition = FSM_SOUND;
        else
            return 0;
    } else {
        return 0;
    }
    fsm_exit();
    return 1;
}

int fsm_random_cell_test() {
    // Drawn in a statement of its own: as two arguments of one call, the order of the random draws
    // would be unspecified.
    int state = randomState();
    return fsm_test_cell(state, randomEventIndex(), "Random cell test:");
}

int fsm_state_fragment_test(int state, int firstEventIndex, const char *prefix) {
    char title[128];
    std::snprintf(title, sizeof title, "%s state fragment test:", prefix ? prefix : "");
    int answered = 0;
    // Stops at ten answered cells or at the end of the row, without wrapping: started three events
    // from the end, it asks about three at most. Skipped cells add 0, so the search goes on past
    // them.
    for (int i = firstEventIndex < 0 ? 0 : firstEventIndex; i < FSM_EVENTS && answered < 10; ++i)
        answered += fsm_test_cell(state, i, title);
    return answered;
}

int fsm_random_fragment_test() {
    int index = randomEventIndex();
    return fsm_state_fragment_test(randomState(), index, "Random");
}

int fsm_state_test(int state, const char *prefix) {
    char title[128], b[16];
    std::snprintf(title, sizeof title, "%s of state %s, all events", prefix ? prefix : "", fsmStateName(state, b, sizeof b));
    int answered = 0;
    for (int i = 0; i < FSM_EVENTS; ++i) answered += fsm_test_cell(state, i, title);
    return answered;
}

int fsm_random_state_test() {
    int state = randomState();
    int answered = 0;
    for (int i = 0; i < FSM_EVENTS; ++i) answered += fsm_test_cell(state, i, "Random state test:");
    return answered;
}

// Takes the first state with an unsettled cell and goes through its whole row. Cells that are
// skipped stay open, so the same state comes up again next time.
int fsm_systematic_test() {
    for (int s = 0; s < FSM_STATES; ++s)
        for (int e = 0; e < FSM_EVENTS; ++e)
            if (fsmTable[s][e].condition < FSM_IMPOSSIBLE) {
                int answered = 0;
                for (int i = 0; i < FSM_EVENTS; ++i) answered += fsm_test_cell(s, i, "Systematic test:");
                return answered;
            }
    return 0;
}

void fsm_self_test_step() {
    // A dispatch that arrives while a question is on the screen neither starts another test nor
    // counts.
    if (fsmTestRunning) return;
    if (fsmAutotest && fsmTestCounter % 1000 == 0) {
        fsmTestRunning = 1;
        // The largest multiple is tested first, as 64000 is also a multiple of 16000 and 4000. So
        // 16000 gives a whole random state, 4000 a fragment and 1000 a single cell, while a
        // counter of 0 gives the systematic test.
        if (fsmTestCounter % 64000 == 0)
            fsm_systematic_test();
        else if (fsmTestCounter % 16000 == 0)
            fsm_random_state_test();
        else if (fsmTestCounter % 4000 == 0)
            fsm_random_fragment_test();
        else
            fsm_random_cell_test();
        fsmTestRunning = 0;
    }
    // Restarts at 1 to avoid signed overflow, and not at 0, which would start a systematic test at
    // once.
    fsmTestCounter = fsmTestCounter < INT_MAX ? fsmTestCounter + 1 : 1;
}
