// detail.cpp: the detail-diagram command and its checks.
#include "win/window/detail.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "win/frame/app_messages.h"
#include "win/window/child_window.h"
#include "win/frame/filenamedialog.h"
#include "model/childtable.h"
#include "frame/command_ids.h"
#include "frame/diag.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "win/frame/mainwnd.h"
#include "model/env.h"
#include "model/objects.h"
#include "model/object_utility.h"
#include "model/properties.h"
#include "win/window/open_diagram.h"
#include "window/inherit.h"
#include "model/window_iface.h"
#include "win/wtext.h"

namespace {
// Opens the detail diagram of the current process and, when its file does not exist yet, starts a
// new diagram that inherits from the process. The command passes through checks in a fixed order:
// the diagram must be saved, its name must end in .q9, no object may be moving and there must be
// room for another window. openObjectDocument then finds or asks for the file and shows it. A new
// window receives a DetailMessage that lives on the sender's stack, so it is sent, not posted;
// app_sendobject_child takes it out and passes the process on.
enum { DETAIL_MAX_WINDOWS = 8 };

// The message a new detail diagram's window receives with WM_APP / APP_SENDOBJECT.
struct DetailMessage {
    Q9Obj *process;      // the detailed process, an object of the parent diagram
    Q9Obj *parentBorder; // the parent diagram's border object
};

int l3_detail(HWND window, Env *env);
int l2_detail(HWND window, Env *env);

enum { APP_SENDOBJECT_CODE = 2 };

Process *currentProcess(const Env *env) {
    Q9Obj *o = env ? env->current_rect : nullptr;
    // Null stands both for nothing selected and for a rectangle of another kind, so callers need a
    // single test before using Process fields.
    return o && o->id == PROCESS_Q9 ? (Process *)o : nullptr;
}

bool fileExists(const char *path) {
    DWORD a = GetFileAttributesW(toWide(path).c_str());
    // A directory with that name does not count, and neither does a path whose attributes cannot
    // be read.
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// The parent's path becomes the detail diagram's ancestor path when it has none yet.
void recordAncestor(Env *detail, const char *parentPath, bool always) {
    Border *border = detail ? (Border *)detail->border : nullptr;
    // An ancestor already recorded in an existing file is kept unless always is set, which is done
    // for new diagrams. A null parent path is stored as an empty one.
    if (border && (always || !border->ancestor[0])) copyBounded(border->ancestor, Q9_DETAIL_SIZE, parentPath ? parentPath : "");
}

// Opens the detail diagram of a process. An existing file opens as any diagram and gets the
// parent's path as its ancestor when it has none; a missing one becomes a new, unread diagram
// whose window is handed the process (APP_SENDOBJECT) to inherit from, when the parent diagram
// is open. 1 when a window was opened.
int fix_fix_openq9(HWND owner, const char *parentPath, const char *detailPath, Q9Obj *process) {
    char path[Q9_DETAIL_SIZE];
    copyBounded(path, sizeof path, detailPath ? detailPath : "");
    if (!path[0]) return 0;
    if (fileExists(path)) {
        if (!openDiagram(owner, path, 0, 1)) return 0;
        // The window is looked up by the absolute form of the path first and by the path as given
        // second, so it is found under either name.
        HWND shown = findDiagramWindowByPath(absoluteDiagramPath(path).c_str());
        if (!shown) shown = findDiagramWindowByPath(path);
        if (shown) recordAncestor(GetChildEnv((Q9Window)shown), parentPath, false);
        return 1;
    }
    // A new, unread diagram that inherits from the process.
    if (!openDiagram(owner, path, 1, 1)) return 0;
    // The window just opened is taken to be the last one in the child table, so no other window
    // may be opened between openDiagram and this lookup.
    int count = getNumberOfChildren();
    HWND window = count > 0 ? (HWND)childByIndex(count - 1) : nullptr;
    Env *env = window ? GetChildEnv((Q9Window)window) : nullptr;
    if (!env) return 0;
    recordAncestor(env, parentPath, true);
    // If the parent diagram is not open, the new diagram still keeps its ancestor path but is sent
    // no process to inherit from.
    HWND parent = parentPath && *parentPath ? findDiagramWindowByPath(parentPath) : nullptr;
    if (Env *parentEnv = parent ? GetChildEnv((Q9Window)parent) : nullptr) {
        DetailMessage message{process, parentEnv->border};
        // The window gets an id, not the pointer, and takes the message out under the same
        // HANDOUT_DETAIL kind. SendMessageW returns after the window has handled it, so message
        // and handed are still alive when they are read.
        HandedOut handed(&message, HANDOUT_DETAIL);
        SendMessageW(window, WM_APP, APP_SENDOBJECT_CODE, handed.id());
    }
    // The window's activation keeps the state path; the new diagram's name goes on only when
    // that has not happened yet.
    char name[ENV_FILENAME_SIZE + 64];
    diagramStateName(name, sizeof name, env->Filename);
    if (!sm_contains(name)) sm_push_diagram("fix_fix_openq9", __LINE__, env->Filename);
    return 1;
}
} // namespace

int detailProcess(HWND window, Env *env) {
    if (!env) return 0;
    const char *base = translate(newDiagramBaseName);
    // A new diagram is recognised by the translated base name occurring anywhere in its file name,
    // so a saved file whose name contains that text is asked about too.
    if (std::strstr(env->Filename, base)) {
        const char *title = translate("Q9 - Detaljera");
        char a[256], b[256], c[256];
        std::snprintf(a, sizeof a, "%s", translate("Det går inte att göra \"Detaljera\" på en process"));
        std::snprintf(b, sizeof b, "%s", translate("som ligger i ett nytt, osparat diagram"));
        std::snprintf(c, sizeof c, "%s", translate("Vill du spara diagrammet nu"));
        int answer = messageBoxF((Q9Window)window, Q9_MB_YESNO | Q9_MB_ICONINFORMATION, title, "%s\t\n%s.\n\n%s?", a, b, c);
        if (answer != Q9_IDYES) return 0;
        // Sent, not posted, so the save command has run before the file name is tested again.
        SendMessageW(getMainWindow(), WM_COMMAND, ID_SADTFILE_SAVE, 0);
        // If the base name is still there, nothing was saved under a name of its own, for instance
        // because the file dialog was cancelled, and the command stops.
        if (std::strstr(env->Filename, translate(newDiagramBaseName))) {
            messageBoxF((Q9Window)window, Q9_MB_ICONINFORMATION, translate("Q9 - Detaljera"), "%s",
                        translate("Diagrammet ej sparat. Detaljeringen avbruten."));
            return 0;
        }
        messageBoxF((Q9Window)window, Q9_MB_ICONINFORMATION, translate("Q9 - Detaljera"), "%s",
                    translate("Diagrammet sparat. Välj namn på detaljdiagrammet i nästa fildialog."));
    }
    return l2_detail(window, env);
}

namespace {
int l2_detail(HWND window, Env *env) {
    std::size_t n = std::strlen(env->Filename);
    // The length test keeps the pointer from starting before the string. For "Plan.q9" n is 7 and
    // the comparison starts at index 4; it is case-sensitive, so "Plan.Q9" is refused.
    if (n < 3 || std::strcmp(env->Filename + n - 3, ".q9") != 0) {
        char a[128], b[128], c[256];
        std::snprintf(a, sizeof a, "%s", translate("Filnamnet för diagrammet"));
        std::snprintf(b, sizeof b, "%s", translate("saknar ändelsen"));
        std::snprintf(c, sizeof c, "%s", translate("Spara, eller \"Spara som\", diagrammet och försök igen"));
        messageBoxF((Q9Window)window, Q9_MB_ICONHAND, translate("Q9 - Internt fel vid detaljera"),
                    "%s \"%s\" %s %s\t\n\n%s.", a, fileNamePart(env->Filename), b, ".q9", c);
        Q9_PANIC();
        return 0;
    }
    // A moveObject of -1 means that no move is going on; any other value stops the command with a
    // line in the status bar.
    if (env->moveObject != -1) {
        windowServices().childMsgToStatusBar(env, 3, "Det går ej att \"detaljera\" ett objekt som är under förflyttning.");
        return 0;
    }
    Process *p = currentProcess(env);
    if (!p) return 0;
    // At the limit of 8 windows a process whose detail diagram is already open still passes,
    // because that window is only brought forward and no new one is needed.
    if (getNumberOfChildren() >= DETAIL_MAX_WINDOWS && !(p->detailFile[0] && findDiagramWindowByPath(p->detailFile))) {
        char a[160], b[64], c[64], d[160];
        std::snprintf(a, sizeof a, "%s", translate("Det går inte att visa detalj-diagrammet på grund av att det"));
        std::snprintf(b, sizeof b, "%s", translate("redan finns"));
        std::snprintf(c, sizeof c, "%s", translate("diagram öppna"));
        std::snprintf(d, sizeof d, "%s", translate("Stäng något av de andra diagrammen och försök igen"));
        messageBoxF((Q9Window)window, Q9_MB_ICONEXCLAMATION, translate("Q9 - Detaljera"), "%s\n%s %d %s.\n\n%s.", a, b,
                    (int)DETAIL_MAX_WINDOWS, c, d);
        return 0;
    }
    return l3_detail(window, env);
}

int l3_detail(HWND window, Env *env) {
    Process *p = currentProcess(env);
    if (!p) {
        char a[128], b[128], c[128];
        std::snprintf(a, sizeof a, "%s", translate("Q9 kunde inte påbörja detaljeringen"));
        std::snprintf(b, sizeof b, "%s", translate("Avmarkera alla objekt. Markera den process"));
        std::snprintf(c, sizeof c, "%s", translate("som ska detaljeras och försök igen"));
        messageBoxF((Q9Window)window, Q9_MB_ICONHAND, translate("Q9 - Internt fel vid detaljera"), "%s.\n\n%s\t\n%s.", a,
                    b, c);
        Q9_PANIC();
        return 0;
    }
    Border *border = (Border *)env->border;
    if (border && border->props.status[BORDER_PRESENTATION] != 0) {
        std::wstring name = L"curPos";
        // Packs the cursor into one property value, x in the high 16 bits and y in the low 16: x
        // 300 and y 200 give 0x012C00C8. A reader has to split it the same way.
        SetPropW(window, name.c_str(),
                 (HANDLE)(INT_PTR)(((env->cursorX & 0xFFFF) << 16) | (env->cursorY & 0xFFFF)));
    }
    openObjectDocument(p, env);
    // Tells only that the document was asked for; the file dialog may have been cancelled or the
    // opening may have failed.
    return 1;
}
} // namespace

void openObjectDocument(Q9Obj *object, Env *env) {
    if (!object || !env) return;
    HWND window = (HWND)env->hwnd;
    // Only a process gets past this switch, which makes the cast to Process below valid. The other
    // kinds end with a message.
    switch (object->id) {
    case PIPE_Q9:
    case STORE_Q9:
    case RESOURCE_Q9:
        messageBoxF((Q9Window)window, Q9_MB_ICONINFORMATION, translate("Information"), "%s", translate("Denna funktion är ej implementerad ännu"));
        return;
    case EVENT_Q9:
    case SIGNAL_Q9:
    case TERMINAL_Q9:
    case LINK_Q9:
    case REFERENCE_Q9:
        messageBoxF((Q9Window)window, Q9_MB_ICONINFORMATION, translate("Information"), "%s", translate("Denna funktion kan inte utföras"));
        return;
    case PROCESS_Q9: break;
    default:
        messageBoxF((Q9Window)window, 0, "Logical error", "Unknown id %d in %s on line %d\n", object->id, "child_utils",
                    __LINE__);
        return;
    }
    Process *p = (Process *)object;
    if (!p->detailFile[0]) {
        // Choosing a file for the first time needs a marked process; one that already has a file
        // opens without a mark.
        if (!p->marked) return;
        char proposal[260];
        std::snprintf(proposal, sizeof proposal, "%s", env->Filename);
        char *dot = std::strrchr(proposal, '.');
        const char *slash = std::strrchr(proposal, '\\');
        // Only a dot after the last backslash starts an extension. "C:\work.d\Plan.q9" becomes
        // "C:\work.d\Plan", while "C:\work.d\Plan" is left whole. With designation A1 the proposal
        // is then "C:\work.d\Plan_A1.q9".
        if (dot && (!slash || dot > slash)) *dot = '\0';
        // The short designation is preferred in the file name, and the full one is used only when
        // the short one is empty.
        const char *designation = p->props.shortDesignation[0] ? p->props.shortDesignation : p->props.designation;
        char path[257];
        // A proposal too long for the dialog is left out, never cut to another file's name.
        const int written = std::snprintf(path, sizeof path, "%s_%s.q9", proposal, designation);
        if (written < 0 || (std::size_t)written >= sizeof path) path[0] = 0;
        // Cancelling leaves detailFile empty and the diagram unmodified, so the next attempt asks
        // again.
        if (!openDiagramDialog(window, path, (int)sizeof path)) return;
        // The name is stored before the diagram is opened, so the process keeps it, and the parent
        // counts as modified, even if the opening fails.
        copyBounded(p->detailFile, Q9_DETAIL_SIZE, path);
        setChildModified(env, 1);
    }
    HWND main = getMainWindow();
    bool ok = false;
    if (HWND shown = findDiagramWindowByPath(p->detailFile)) {
        // A minimised window has to be restored first, as SetForegroundWindow alone would leave it
        // minimised.
        if (IsIconic(shown)) ShowWindow(shown, SW_RESTORE);
        SetForegroundWindow(shown);
        ok = true;
    } else {
        int before = getNumberOfChildren();
        char parent[ENV_FILENAME_SIZE];
        // The opening works on local copies of both paths, so it does not read from the Env or the
        // process while windows are being created.
        copyBounded(parent, sizeof parent, env->Filename);
        char detail[Q9_DETAIL_SIZE];
        copyBounded(detail, sizeof detail, p->detailFile);
        fix_fix_openq9(main, parent, detail, p);
        // Exactly one window more means that the detail diagram got its own, and only then is the
        // current window fitted. A fit ending at height 100 gives 0 here, but zoomToFit has set
        // the zoom buttons itself by then.
        if (getNumberOfChildren() == before + 1) ok = zoomToFitActive() != 0;
    }
    if (ok) {
        // The buttons follow whichever diagram window is current now, since the one brought
        // forward may have another zoom than the parent.
        if (Env *current = GetChildEnv(getCurrentChild())) setZoomButtons(main, current->height);
    }
}

void app_sendobject_child(HWND window, Env *env, LPARAM lParam) {
    // Only what the detail command handed out: the same message from anywhere else is ignored.
    const DetailMessage *message = static_cast<const DetailMessage *>(takeHandedOut(lParam, HANDOUT_DETAIL));
    if (!message) {
        blirt("WARNING", 1, "WM_APP", "APP_SENDOBJECT not sent by the program: ignored");
        return;
    }
    if (!message->process) {
        messageBoxF(nullptr, 0, "Systemfel",
                    "Vid detaljera av processen följde inte objekt-data med korrekt (%s, rad %d i %s)",
                    "app_sendobject_child", __LINE__, "detail");
        return;
    }
    if (!env) return;
    POINT point;
    // Gives the Env the present cursor position in client coordinates before the inheriting
    // starts. If either call fails, the stored point stays as it was.
    if (GetCursorPos(&point) && ScreenToClient(window, &point)) {
        env->cursorX = point.x;
        env->cursorY = point.y;
    }
    inheritFromProcess(env, (Q9Window)window, message->process);
}
