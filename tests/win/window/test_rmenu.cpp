// The context menus of a diagram window, built for an object and read in place (Wine cannot
// read another process's menus), and the commands that switch, colour and mark.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "win/window/child_rmenu.h"
#include "win/window/child_wm_command.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "list/los.h"
#include "model/object_utility.h"
#include "test_draw_fixture.h"
#include "model/window_iface.h"
#include "win/wtext.h"

namespace {

// The program's own resources, from the program beside the test.
HMODULE programResources() {
    // The lambda runs on the first call only, so the module is loaded once and every later call
    // returns the same handle. A failed load leaves it null, which SetUp turns into a skip.
    static HMODULE module = [] {
        wchar_t path[MAX_PATH];
        DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring folder(path, n);
        // The +1 keeps the trailing separator, so a file name can be appended directly. A path
        // without a separator gives npos + 1, which wraps to 0 and leaves the folder empty.
        folder = folder.substr(0, folder.find_last_of(L"\\/") + 1);
        // Loaded as a data file, the program gives up its menus and strings but none of its code
        // runs in the test process.
        return LoadLibraryExW((folder + L"q9.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }();
    return module;
}

// The last argument decides how the item is read: MF_BYPOSITION takes it as a zero-based index,
// MF_BYCOMMAND as a command id. An item that does not exist gives an empty string.
std::string textAt(HMENU menu, UINT item, UINT by) {
    wchar_t text[256] = L"";
    GetMenuStringW(menu, item, text, 256, by);
    return fromWide(text);
}
// GetMenuState returns -1 for a missing item, which has both bits set, so a missing item counts as
// greyed. A false result therefore also shows that the item exists.
bool greyedAt(HMENU menu, UINT item, UINT by) { return (GetMenuState(menu, item, by) & (MF_GRAYED | MF_DISABLED)) != 0; }

// Texts sent to part 0 of the status line, oldest first; other parts are dropped.
std::vector<std::string> g_status;
void recordStatus(int part, const char *text) {
    if (part == 0) g_status.push_back(text);
}

// The answer chooseYes gives in place of the colour dialog. It returns TRUE as for OK, while
// chooseNo returns FALSE as for Cancel and leaves the structure untouched.
Q9Color g_chosen = 0;
BOOL WINAPI chooseYes(CHOOSECOLORW *c) {
    c->rgbResult = g_chosen;
    return TRUE;
}
BOOL WINAPI chooseNo(CHOOSECOLORW *) { return FALSE; }

// Fixture with a small diagram: process P1 on the left, store S1 on the right and one flow from P1
// to S1. The context menus come from the program's resources and are tied to the test window,
// where menuProperty finds them by name.
class RMenu : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        // A skip here leaves SetUp before any menu is loaded, but gtest still calls TearDown,
        // which must cope with a window that has no menus.
        if (!programResources()) GTEST_SKIP() << "q9.exe is not built beside the tests";
        ASSERT_TRUE(loadContextMenus(hwnd, programResources(), env));
        Q9Window w = reinterpret_cast<Q9Window>(hwnd);
        p = add(newProcess(w, env, "P1", 100, 100, 200, 180, env->pens[PEN_BLACK]));
        border->props.layers = 1;
        p->props.layers = 1;
        s = add(newStore(w, env, "S1", 400, 140, env->pens[PEN_BLACK]));
        flow = add(newPipeBetween(w, env, "flow", p, s, env->pens[PEN_BLACK]));
        // The flow is entered at both ends as well, outgoing at the process and incoming at the
        // store.
        insertOutFlowToProcess(p, flow);
        insertInFlowToStore(s, flow);
        recalc(env);
    }
    void TearDown() override {
        releaseContextMenus(hwnd);
        // Popups made during a test can still hang on the window as properties. RemovePropW
        // returns the handle it detaches, or null if there is none, so each remaining menu is
        // destroyed once. This needs the window, hence before the base TearDown.
        for (const char *name : contextMenuNames)
            if (HMENU menu = (HMENU)RemovePropW(hwnd, toWide(name).c_str())) DestroyMenu(menu);
        DrawTest::TearDown();
    }
    // Makes the object current, as if the menu had been opened on it, then adjusts the menu for
    // its kind and marking. The border is passed as unmarked without being asked. The menu is
    // reused between calls, so a check mark set on it is still there at the next build.
    HMENU build(Q9Obj *object) {
        env->current_object = object;
        int marked = object->id == BORDER_Q9 ? 0 : get_marked_object(object);
        return buildObjectMenu(marked, objectMenuName(object), env);
    }
    // A reference is a list of strings with the title first and the path second: the title becomes
    // the text of the menu entry, the path is what gets opened.
    static void addReference(Q9Obj *object, const char *title, const char *path) {
        role_record *r = get_object_properties(object);
        Q9List *ref = los_create(3);
        los_appendCopy(ref, title);
        los_appendCopy(ref, path);
        appendlist(r->documentReferences, ref);
    }
    Process *p = nullptr;
    Store *s = nullptr;
    Pipe *flow = nullptr;
};

} // namespace

TEST_F(RMenu, AProcessShowsMarkingAndDetailsAsItsStateSays) {
    HMENU menu = build(p);
    ASSERT_TRUE(menu);
    // The marking entry is looked up by position because both its id and its text change with the
    // state: 42230 "&Markera" for an unmarked object, CM_UNMARK "&Avmarkera" for a marked one.
    EXPECT_EQ(GetMenuItemID(menu, 6), 42230u);
    EXPECT_EQ(textAt(menu, 6, MF_BYPOSITION), "&Markera");
    EXPECT_TRUE(greyedAt(menu, 6, MF_BYPOSITION));
    EXPECT_EQ(textAt(menu, 0, MF_BYPOSITION), "Visa uppgifter");
    EXPECT_EQ(textAt(menu, 2, MF_BYPOSITION), "Visa beskrivning");
    EXPECT_TRUE(greyedAt(menu, 40111, MF_BYCOMMAND)) << "delete of an unmarked object";
    EXPECT_TRUE(greyedAt(menu, 42210, MF_BYCOMMAND)) << "colour is greyed by the viewing restriction";
    EXPECT_EQ(textAt(menu, 42220, MF_BYCOMMAND), "Detaljera");
    EXPECT_TRUE(greyedAt(menu, 42220, MF_BYCOMMAND));
    EXPECT_FALSE(greyedAt(menu, 42270, MF_BYCOMMAND));

    // Marking alone makes delete and the detail entry available; nothing else about the process
    // has changed.
    p->marked = 1;
    menu = build(p);
    EXPECT_EQ(GetMenuItemID(menu, 6), (UINT)CM_UNMARK);
    EXPECT_EQ(textAt(menu, 6, MF_BYPOSITION), "&Avmarkera");
    EXPECT_FALSE(greyedAt(menu, 6, MF_BYPOSITION));
    EXPECT_FALSE(greyedAt(menu, 40111, MF_BYCOMMAND));
    EXPECT_FALSE(greyedAt(menu, 42220, MF_BYCOMMAND));

    // The mark is removed first, so that only the detail file can account for the entry being
    // available. With a file the entry also changes text, from creating details to showing them.
    p->marked = 0;
    copyBounded(p->detailFile, sizeof p->detailFile, "C:\\d\\P1.q9");
    menu = build(p);
    EXPECT_EQ(textAt(menu, 42220, MF_BYCOMMAND), "Visa detaljer");
    EXPECT_FALSE(greyedAt(menu, 42220, MF_BYCOMMAND));
}

TEST_F(RMenu, DocumentReferencesAreNumberedEntriesOrAGreyedEntry) {
    HMENU menu = build(p);
    EXPECT_TRUE(greyedAt(menu, 4, MF_BYPOSITION));
    addReference(p, "Plan", "C:\\doc\\plan.rtf");
    addReference(p, "Avtal", "C:\\doc\\avtal.pdf");
    addReference(p, "Webb", "http://example.com/");
    menu = build(p);
    EXPECT_FALSE(greyedAt(menu, 4, MF_BYPOSITION));
    HMENU refs = GetSubMenu(menu, 4);
    ASSERT_TRUE(refs);
    ASSERT_EQ(GetMenuItemCount(refs), 3);
    // The popup is also kept as a window property, since the command for an entry arrives with an
    // id only and needs the popup to find its reference.
    EXPECT_EQ(menuProperty(hwnd, "OpenDocRef"), refs);
    const char *titles[] = {"&1. Plan", "&2. Avtal", "&3. Webb"};
    for (int i = 0; i < 3; ++i) {
        // Ids run on from 40801 in the order the references were added, while the visible numbers
        // start at 1: the third entry reads "&3. Webb" and has id 40803.
        EXPECT_EQ(GetMenuItemID(refs, i), (UINT)(40801 + i));
        EXPECT_EQ(textAt(refs, i, MF_BYPOSITION), titles[i]);
    }
    // Showing the store (no references) greys its entry and keeps the process's popup.
    menu = build(s);
    EXPECT_TRUE(greyedAt(menu, 4, MF_BYPOSITION));
    EXPECT_EQ(menuProperty(hwnd, "OpenDocRef"), refs);
}

TEST_F(RMenu, AFlowOffersTheOtherFormAndTheRestrictionGreysEditing) {
    HMENU menu = build(flow);
    // The entry offers the form the flow does not have: a flow with avancerat 0 can be set to
    // advanced, one with 1 to simple.
    EXPECT_EQ(GetMenuItemID(menu, 12), (UINT)CM_FLOW_ADVANCED);
    EXPECT_EQ(textAt(menu, 12, MF_BYPOSITION), "Sätt till &avancerat");
    flow->avancerat = 1;
    menu = build(flow);
    EXPECT_EQ(GetMenuItemID(menu, 12), (UINT)CM_FLOW_SIMPLE);
    EXPECT_EQ(textAt(menu, 12, MF_BYPOSITION), "Sätt till e&nkelt");
    EXPECT_TRUE(greyedAt(menu, 12, MF_BYPOSITION));
    EXPECT_TRUE(greyedAt(menu, 40154, MF_BYCOMMAND));
    // These stay available under the restriction. 40103 and 40104 only follow the flow to its ends
    // and change nothing in the diagram.
    for (UINT id : {40172u, 40103u, 40104u}) EXPECT_FALSE(greyedAt(menu, id, MF_BYCOMMAND)) << id;
}

TEST_F(RMenu, TheDiagramMenuFollowsZoomNotesAndTheCursor) {
    HMENU menu = build(border);
    ASSERT_TRUE(menu);
    EXPECT_EQ(textAt(menu, CM_QUICK_ZOOM, MF_BYCOMMAND), "&Snabb zoom");
    EXPECT_TRUE(greyedAt(menu, CM_QUICK_ZOOM, MF_BYCOMMAND));
    EXPECT_TRUE(greyedAt(menu, CM_CONFIRM_DELETE, MF_BYCOMMAND));
    EXPECT_TRUE(greyedAt(menu, 4, MF_BYPOSITION));
    EXPECT_TRUE(greyedAt(menu, 15, MF_BYPOSITION));
    EXPECT_TRUE(greyedAt(menu, 17, MF_BYPOSITION)) << "no text notes";
    EXPECT_EQ(GetMenuItemID(menu, 6), 0xFFFFFFFFu) << "a popup";

    // Away from zoom 100 the quick zoom becomes available, and its text names the view it would go
    // to. The check mark on the entry decides which: unchecked gives "markvy", checked gives
    // "helikoptervy".
    setView(200);
    menu = build(border);
    EXPECT_EQ(textAt(menu, CM_QUICK_ZOOM, MF_BYCOMMAND), "&Snabb zoom, till markvy");
    EXPECT_FALSE(greyedAt(menu, CM_QUICK_ZOOM, MF_BYCOMMAND));
    CheckMenuItem(menu, CM_QUICK_ZOOM, MF_BYCOMMAND | MF_CHECKED);
    menu = build(border);
    EXPECT_EQ(textAt(menu, CM_QUICK_ZOOM, MF_BYCOMMAND), "&Snabb zoom, till helikoptervy");

    // Over an object nothing new can be created there; over empty ground it can.
    Q9Rect w = rectToWindow(currentViewOf(env), p->mRect);
    // The cursor is in window pixels and mRect in diagram coordinates, which differ at zoom 200,
    // so the rectangle is converted before its centre is taken.
    env->cursorX = (w.left + w.right) / 2;
    env->cursorY = (w.top + w.bottom) / 2;
    menu = build(border);
    EXPECT_TRUE(greyedAt(menu, 6, MF_BYPOSITION));
    env->cursorX = env->cursorY = 700;
    menu = build(border);
    EXPECT_FALSE(greyedAt(menu, 6, MF_BYPOSITION));

    TextNote *note = add(newTextNote(reinterpret_cast<Q9Window>(hwnd), env, "note", "Notering", 600, 600, 700, 650,
                                     600, 600, 700, 650, "Arial", 10, 1));
    ASSERT_TRUE(note);
    menu = build(border);
    EXPECT_FALSE(greyedAt(menu, 17, MF_BYPOSITION));
    HMENU notes = GetSubMenu(menu, 17);
    ASSERT_TRUE(notes);
    EXPECT_EQ(GetMenuItemCount(notes), 1);
    // Note entries are numbered from one above CM_NOTES, so the first note has CM_NOTES + 1.
    EXPECT_EQ(GetMenuItemID(notes, 0), (UINT)(CM_NOTES + 1));
    EXPECT_EQ(menuProperty(hwnd, "EditNote"), notes);
}

TEST_F(RMenu, ReferenceTargetsAreListedAlphabetically) {
    Q9Window w = reinterpret_cast<Q9Window>(hwnd);
    Reference *self = add(newReference(w, env, "F1", 600, 400, 640, 440, env->pens[PEN_BLACK]));
    // F1 and the three references made below share the designation "Lager". That is what ties them
    // together, so the menu of F1 can list where the others lead although F1 has no flow of its
    // own.
    copyBounded(self->props.designation, sizeof self->props.designation, "Lager");
    // Deliberately out of alphabetical order, so that a list in creation order would fail.
    const char *targets[] = {"Kund", "Bank", "Order"};
    for (int i = 0; i < 3; ++i) {
        // Reference, process and flow of one round share a name. For i = 1 that is F3: a reference
        // at x 760 to 800 with a flow out to a process at 820 to 920, whose short designation is
        // "Bank".
        char name[8];
        std::snprintf(name, sizeof name, "F%d", i + 2);
        Reference *x = add(newReference(w, env, name, 700 + 60 * i, 400, 740 + 60 * i, 440, env->pens[PEN_BLACK]));
        copyBounded(x->props.designation, sizeof x->props.designation, "Lager");
        x->props.layers = border->props.layers ? border->props.layers : 1;
        Process *q = add(newProcess(w, env, name, 700 + 120 * i, 600, 800 + 120 * i, 680, env->pens[PEN_BLACK]));
        copyBounded(q->props.shortDesignation, sizeof q->props.shortDesignation, targets[i]);
        Pipe *out = add(newPipeBetween(w, env, name, x, q, env->pens[PEN_BLACK]));
        insertOutFlowToReference(x, out);
        insertInFlowToProcess(q, out);
    }
    self->props.layers = 1;
    HMENU menu = build(self);
    ASSERT_TRUE(menu);
    EXPECT_FALSE(greyedAt(menu, 9, MF_BYPOSITION));
    // Position 9 opens a popup with two entries: 0 lists the targets the references lead to, 1 the
    // sources. All flows here go out, so the second is greyed.
    HMENU go = GetSubMenu(menu, 9);
    ASSERT_TRUE(go);
    HMENU to = GetSubMenu(go, 0);
    ASSERT_TRUE(to);
    EXPECT_TRUE(greyedAt(go, 1, MF_BYPOSITION)) << "nothing comes from them";
    ASSERT_EQ(GetMenuItemCount(to), 3);
    const char *sorted[] = {"Bank", "Kund", "Order"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(textAt(to, i, MF_BYPOSITION), sorted[i]);
        // Ids follow the sorted order, not the order of creation: "Bank" was made second but gets
        // CM_REF_TO + 1.
        EXPECT_EQ(GetMenuItemID(to, i), (UINT)(CM_REF_TO + 1 + i));
    }
}

TEST_F(RMenu, SwitchesOfWhatIsShownLiveInTheDiagramMenu) {
    build(border);
    HMENU idle = menuProperty(hwnd, "IdleMenu");
    struct Case {
        UINT id;
        int32_t *field;
    } cases[] = {{CM_SHOW_FLOWS, &env->showFlows}, {CM_SHOW_SIGNALS, &env->showSignals},
                 {CM_SHOW_GRAPHICS, &env->showGraphics}, {CM_SHOW_VALUES, &env->showValues}};
    // Each command is sent twice, off and on again, so every case leaves its switch as it found it
    // and the flow is still shown for the drawing check below. Only bit 0 of the field is
    // compared.
    for (const Case &c : cases) {
        ASSERT_EQ(*c.field & 1, 1) << c.id;
        ASSERT_TRUE(GetMenuState(idle, c.id, MF_BYCOMMAND) & MF_CHECKED) << c.id;
        wm_command_child(hwnd, c.id, env);
        EXPECT_EQ(*c.field & 1, 0) << c.id;
        EXPECT_FALSE(GetMenuState(idle, c.id, MF_BYCOMMAND) & MF_CHECKED) << c.id;
        wm_command_child(hwnd, c.id, env);
        EXPECT_EQ(*c.field & 1, 1) << c.id;
    }
    drawAll();
    // The strip lies in the gap between P1 and the store, so black pixels in it can come only from
    // the flow.
    RECT between{210, 100, 340, 180};
    ASSERT_GT(window.count(between, RGB(0, 0, 0)), 0) << "the flow is drawn";
    wm_command_child(hwnd, CM_SHOW_FLOWS, env);
    EXPECT_EQ(window.count(between, RGB(0, 0, 0)), 0) << "hiding flows erases them";
    int ask = env->askBeforeDelete;
    wm_command_child(hwnd, CM_CONFIRM_DELETE, env);
    EXPECT_EQ(env->askBeforeDelete, ask ? 0 : 1);
}

TEST_F(RMenu, ChangingAColourRedrawsTheObjectAndMarksTheDiagramChanged) {
    env->current_object = p;
    env->modified = 0;
    const int32_t closed = env->closed;
    g_chosen = RGB(200, 10, 10);
    // Cancelling comes first, while the process still has its initial colour: neither the colour
    // nor the modified flag may change.
    chooseColourDialog = chooseNo;
    wm_command_child(hwnd, 42210, env);
    EXPECT_EQ(getObjectColour(p), Q9_BACKGROUND);
    EXPECT_EQ(env->modified, 0);
    chooseColourDialog = chooseYes;
    wm_command_child(hwnd, 42210, env);
    // The hook is global, so the real dialog function is put back before the checks.
    chooseColourDialog = ChooseColorW;
    EXPECT_EQ(getObjectColour(p), (Q9Color)RGB(200, 10, 10));
    EXPECT_EQ(env->closed, closed) << "the lock is lowered again";
    Q9Rect w = rectToWindow(currentViewOf(env), p->mRect);
    // The inset keeps the outline out of the count, so the chosen colour must be found in the
    // interior.
    RECT inside{w.left + 20, w.top + 30, w.right - 20, w.bottom - 20};
    EXPECT_GT(window.count(inside, RGB(200, 10, 10)), 0);
}

TEST_F(RMenu, MovingThroughTheMenuShowsTheItemsHelpOnTheStatePath) {
    StatusLineHooks previous = setStatusLineHooks(StatusLineHooks{recordStatus, nullptr, nullptr});
    sm_clear();
    // One known state on the stack gives the help text a fixed beginning. The help is joined to it
    // after "-!-" for display only; the stack itself must still hold just "Ritbordet" afterwards.
    sm_push("Ritbordet");
    g_status.clear();
    HMENU menu = build(p);
    menuSelectChild(hwnd, 40111, 0, menu);
    ASSERT_FALSE(g_status.empty());
    EXPECT_EQ(g_status.back(), "Ritbordet-!-Ta bort processen, --- för mer information tryck F1 ");
    EXPECT_STREQ(sm_text(), "Ritbordet");
    // The context menu of a process is no marking menu: the object is named generally.
    menuSelectChild(hwnd, CM_UNMARK, 0, menu);
    EXPECT_NE(g_status.back().find("Avmarkera objektet"), std::string::npos);
    // The same id with the marking menu's handle names the process itself, so the wording depends
    // on the menu passed and not only on the command.
    menuSelectChild(hwnd, CM_UNMARK, 0, menuProperty(hwnd, "RectmarkMenu"));
    EXPECT_NE(g_status.back().find("Avmarkera processen"), std::string::npos);
    addReference(p, "Plan", "C:\\doc\\plan.rtf");
    menu = build(p);
    // The entry's own text is part of the help, so the handle must be that of the popup holding
    // it.
    menuSelectChild(hwnd, 40801, 0, GetSubMenu(menu, 4));
    EXPECT_NE(g_status.back().find("Öppna dokumentreferens: &1. Plan"), std::string::npos);
    sm_clear();
    setStatusLineHooks(previous);
}

namespace {
std::vector<Q9Obj *> g_centred;
int recordCentre(Env *, Q9Obj *object, int) {
    g_centred.push_back(object);
    return 1;
}
} // namespace

TEST_F(RMenu, FollowingAFlowGoesToTheObjectAtItsOtherEnd) {
    // Only the centring service is set. It records the object instead of moving the view, and the
    // previous services are restored before the checks.
    Q9WindowServices services{};
    services.centerInDiagram = recordCentre;
    Q9WindowServices previous = setWindowServices(services);
    g_centred.clear();
    // The flow is made both the current object and the current pipe, the state in which its menu
    // would be used.
    env->current_object = env->current_pipe = flow;
    wm_command_child(hwnd, 40103, env);
    wm_command_child(hwnd, 40104, env);
    setWindowServices(previous);
    ASSERT_EQ(g_centred.size(), 2u);
    EXPECT_EQ(g_centred[0], (Q9Obj *)s) << "forward: the target";
    EXPECT_EQ(g_centred[1], (Q9Obj *)p) << "backward: the source";
}

TEST_F(RMenu, CreateAndDeleteEntriesDoNothing) {
    env->current_object = p;
    // Marked, so that the delete entry would be available in the menu; the command must still
    // leave the object count, the modified flag and the current object alone.
    p->marked = 1;
    const int32_t objects = env->nextObj, modified = env->modified;
    for (UINT id : {42120u, 42130u, 40119u, 42140u, 42150u, 42160u, 40178u, 40111u, 40114u, 50200u})
        wm_command_child(hwnd, id, env);
    EXPECT_EQ(env->nextObj, objects);
    EXPECT_EQ(env->modified, modified);
    EXPECT_EQ(env->current_object, (Q9Obj *)p);
}

namespace {
void setClassDefault(const std::wstring &key, const std::wstring &value) {
    HKEY k;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) != ERROR_SUCCESS)
        return;
    // A null value name writes the key's default value. The size is in bytes and includes the
    // terminating zero, two bytes a character: "CtxMenuDoc" has 10 characters and takes 22 bytes.
    RegSetValueExW(k, nullptr, 0, REG_SZ, (const BYTE *)value.c_str(), (DWORD)((value.size() + 1) * 2));
    RegCloseKey(k);
}
} // namespace

TEST_F(RMenu, ChoosingADocumentReferenceOpensItThroughTheShell) {
    wchar_t exe[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder(exe, n);
    folder = folder.substr(0, folder.find_last_of(L"\\/") + 1);
    // The shell goes from the extension to the class and from there to the open command. %1 is
    // quoted because the document's path contains spaces; %* passes on the remaining arguments.
    setClassDefault(L".ctxmenudoc", L"CtxMenuDoc");
    setClassDefault(L"CtxMenuDoc\\shell\\open\\command", L"\"" + folder + L"q9_recorder.exe\" \"%1\" %*");
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring document = std::wstring(temp) + L"q9 menu plan.ctxmenudoc";
    const std::wstring record = std::wstring(temp) + L"q9 menu record.txt";
    CloseHandle(CreateFileW(document.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    // A record left from an earlier run would end the wait below at once with old text.
    DeleteFileW(record.c_str());
    // A started program inherits the environment, which is how the recorder gets the path of its
    // output file.
    SetEnvironmentVariableW(L"Q9_RECORD_FILE", record.c_str());

    const std::string path = fromWide(document.c_str());
    // The first reference points to a file that should not exist, so opening the wrong entry
    // cannot produce the expected record. The command 40802 below picks the second one.
    addReference(p, "Annan", "C:\\finns\\inte.txt");
    // The quotes mark where the path ends, as it contains spaces; what follows is handed over as
    // arguments. The recorder's line then holds path, "-sida" and "3", separated by bars.
    addReference(p, "Planen", ("\"" + path + "\" -sida 3").c_str());
    build(p);
    wm_command_child(hwnd, 40802, env);
    EXPECT_FALSE(menuProperty(hwnd, "OpenDocRef")) << "the command takes the popup";

    std::string line;
    for (int i = 0; i < 600 && line.empty(); ++i) { // up to 30 s: a started program may be slow
        // Sharing for both reading and writing lets the file be opened while the recorder still
        // has it open for writing.
        HANDLE f = CreateFileW(record.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                               nullptr);
        if (f != INVALID_HANDLE_VALUE) {
            char buffer[1024];
            DWORD got = 0;
            ReadFile(f, buffer, sizeof buffer, &got, nullptr);
            CloseHandle(f);
            // A final newline shows the line is complete. Anything shorter is ignored and read
            // again in the next round; the newline itself is cut off.
            if (got > 0 && buffer[got - 1] == '\n') line.assign(buffer, got - 1);
        }
        if (line.empty()) Sleep(50);
    }
    EXPECT_EQ(line, path + "|-sida|3");
    // The registry keys, files and environment variable outlast the fixture's own cleanup, so they
    // are removed here. The check above is an EXPECT, so this is reached even when it fails.
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"CtxMenuDoc");
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L".ctxmenudoc");
    DeleteFileW(document.c_str());
    DeleteFileW(record.c_str());
    SetEnvironmentVariableW(L"Q9_RECORD_FILE", nullptr);
}
