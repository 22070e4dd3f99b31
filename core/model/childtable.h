// childtable.h: the table of open diagram windows, at most 8, each with its Env. It allocates
// and frees the records, maps a window to its record, says which diagram window is current for
// the main window's commands, iterates over the windows and keeps a diagram's modified mark.
#pragma once
#include <cstdint>

#include "q9types.h"

struct Env;

enum { MAX_CHILDREN = 8, ENV_RECORD_SIZE = 13300 };

struct ChildEntry {
    int32_t reserved;
    Q9Window window;
    Env *env;
};

// What the table needs of the window side; the default is a panic (an entry never installed).
struct ChildTableHooks {
    // The window's title gets (1) or loses the trailing '*'.
    void (*setTitleModified)(Q9Window window, int on);
};
ChildTableHooks defaultChildTableHooks();
const ChildTableHooks &childTableHooks();
// NULL entries keep the entry in force. Returns the previous hooks.
ChildTableHooks setChildTableHooks(const ChildTableHooks &hooks);

int getNumberOfChildren();
int canAddChild();
// A new Env (every byte 0xCD), or 0 when 8 windows are registered.
Env *addChild(Q9Window window);
// Frees the window's Env and removes its entry; later entries move down. Unknown: ignored.
void removeChild(Q9Window window);
// The last entry with the window wins. Not found: NULL, with panic unless a diagram is being
// opened (a new window gets messages before it is registered).
Env *GetChildEnv(Q9Window window);
int indexOfChild(Q9Window window);
int isChildWindow(Q9Window window);
// 1 while the window is still registered with that Env. A box, dialog or nested message loop
// lets the program run, and the user may close the window meanwhile, its Env and objects with
// it: a handler asks this after one before it touches them again.
int diagramStillOpen(Q9Window window, const Env *env);
// A diagram window and its Env as registered now; empty for a window that is not registered.
struct DiagramWatch {
    Q9Window window;
    const Env *env;
};
DiagramWatch watchDiagram(Q9Window window);
// 1 when the watched window is no longer registered with its Env; never for an empty watch.
int diagramGone(const DiagramWatch &watch);
// A box shown while a run walks the diagram's objects: the diagram's lock is raised while it is
// up, so no input reaches the diagram meanwhile; the owner is the caller's (NULL keeps the box
// task modal over every window). The caller still looks the window up again after it.
int lockedBoxF(Q9Window diagram, Q9Window owner, unsigned flags, const char *title, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 5, 6)))
#endif
    ;
// Raised while the window's file is read into its Env: the diagram cannot be closed meanwhile,
// since the read goes on after each of its boxes.
struct DiagramReadScope {
    explicit DiagramReadScope(Q9Window window);
    ~DiagramReadScope();
    DiagramReadScope(const DiagramReadScope &) = delete;
    DiagramReadScope &operator=(const DiagramReadScope &) = delete;

private:
    Q9Window previous_;
};
// 1 while the window's file is being read; for NULL, while any is.
int diagramBeingRead(Q9Window window);
// Whether a command may start new work now: not inside a box's or dialog's loop, not while a
// diagram is read. A command that comes meanwhile (a menu's, an accelerator's, the toolbar's, one
// posted or sent by another process) does nothing, as on a disabled window; only the box or
// dialog itself takes its own.
int workMayStart();
// Whether something from outside the program (a text command) may change, import into or close
// the window's diagram now: not inside a box's or dialog's loop, not while a diagram is read, not
// while the diagram's lock is up (a box, dialog, editor or run holds it). NULL asks for the
// program as a whole.
int outsideMayChange(Q9Window window);
Q9Window childByIndex(int i);
Q9Window getCurrentChild();
// The box "Q9 - Vilket diagram avses".
void showNoActiveDiagram(Q9Window owner);
Q9Window firstChild(int *index);
Q9Window nextChild(int *index);
// The shared iteration; a nested start warns ("sem: %d" in part 3 and two beeps) and restarts.
Q9Window firstChildGlobal();
Q9Window nextChildGlobal();
int setChildModified(Env *env, int on);
