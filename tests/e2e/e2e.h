// e2e.h: shared pieces of the end-to-end tests.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <initializer_list>
#include <string>
#include <vector>

#include "q9drive.h"

#include <commctrl.h>

namespace e2e {

// A private program folder: q9.exe copied from the built one, with the given files beside it
// (name -> bytes). Files of the built folder are not copied unless listed in `keep`.
std::wstring makeProgramFolder(const wchar_t *tag, const std::vector<std::pair<std::wstring, std::string>> &files,
                               const std::vector<std::wstring> &keep = {});

// Starts q9.exe with the arguments, answers every box with its first button, and returns the
// boxes; the exit code lands in *exitCode (-1 when it did not end in time).
std::vector<q9drive::Box> runToExit(const std::wstring &arguments, long *exitCode,
                                    const std::wstring &exe = std::wstring(),
                                    const std::wstring &cwd = std::wstring());

// Answers every box with its first button and, once the main window stands with no box open,
// posts it WM_CLOSE; returns the boxes when the process has ended (or on time-out).
std::vector<q9drive::Box> collectBoxesClosingMainWindow(q9drive::Q9 &q9, DWORD ms);

// Waits until the condition holds, pumping this thread's messages meanwhile; false when it did
// not within the time. For every wait on the program: a generous limit costs nothing when the
// condition comes.
template <class Condition> bool waitFor(Condition condition, DWORD ms = 20000) {
    const DWORD end = GetTickCount() + ms;
    for (;;) {
        if (condition()) return true;
        if ((LONG)(GetTickCount() - end) >= 0) return false;
        q9drive::pause(10);
    }
}

// Waits until the program's main thread reads its messages with no box open, and says whether
// it came to that. A message sent to the main window is answered only where the thread reads
// messages: in its message loop, or in the loop of a box, which shows by the next time it reads.
// Two answered in a row with no box open after them: the thread is in its own loop. Everything
// a command or start-up shows synchronously has shown by then.
bool idleWithoutBox(const q9drive::Q9 &q9, HWND main, DWORD ms = 30000);

// Whether the program can take a command now: no box of it is up, its main window is enabled (no
// modal dialog holds it) and its thread reads messages (idleWithoutBox). A window or box that has
// gone may still have its loop to unwind, or the command that opened it the rest of its work: a
// command posted then may land under the next box, or meet the state the closed one left.
bool readyForCommands(const q9drive::Q9 &q9, HWND main, DWORD ms = 30000);
// Posts the command to the window (the main window's menu, as a click gives it) once the program
// is ready for commands; false when it did not come to that within the time.
bool postCommandWhenReady(const q9drive::Q9 &q9, HWND main, int id, HWND to = nullptr, DWORD ms = 30000);

// The program's thread held still while this lives: what is posted meanwhile is all in its
// queue, in order, when it reads on, as a busy program finds what was typed ahead.
class ThreadHeld {
public:
    explicit ThreadHeld(HWND anyWindowOfIt);
    ~ThreadHeld();
    ThreadHeld(const ThreadHeld &) = delete;
    ThreadHeld &operator=(const ThreadHeld &) = delete;
    bool held() const { return held_; }

private:
    HANDLE thread_ = nullptr;
    bool held_ = false;
};

// A reading of the program (such as of the screen, which the display takes in its own time)
// once it is the same before and after a round of the program's messages (idleWithoutBox).
template <class Read> auto settled(const q9drive::Q9 &q9, HWND main, Read read) -> decltype(read()) {
    auto seen = read();
    for (int i = 0; i < 50; ++i) {
        idleWithoutBox(q9, main);
        auto now = read();
        if (now == seen) break;
        seen = now;
    }
    return seen;
}

// A reading of the screen once it holds still: the same twice, a moment apart (the display takes
// a paint in its own time; a window just made shows black for a moment). Unlike settled it
// waits for nothing of the program's, so it serves while a box is up.
template <class Read> auto steadyReading(Read read, DWORD ms = 100) -> decltype(read()) {
    auto seen = read();
    for (int i = 0; i < 20; ++i) {
        q9drive::pause(ms);
        auto now = read();
        if (now == seen) break;
        seen = now;
    }
    return seen;
}

// Whether the thread of the window answered a message sent to it within the time: it has done
// what it was doing and reads messages again (in its loop, or in the loop of a box it shows).
bool answered(HWND window, DWORD ms = 20000);
// The first visible window of the class (never a message box) that is not among `before`, once
// its thread has answered; NULL when none came within the time.
HWND waitNewWindow(const q9drive::Q9 &q9, const wchar_t *className, const std::vector<HWND> &before, DWORD ms = 20000);
// Whether the window is gone within the time.
bool waitGone(HWND window, DWORD ms = 20000);
// The page of a tabbed property window that is shown (the tab control's child), or NULL.
HWND shownPage(HWND dialog);
// Selects tab `index` of the tabbed property window (the tab control tells the window, which
// switches the page) and returns the new page once the window has built it.
HWND showTabPage(HWND dialog, int index);

// Whether a menu of the program is open (its popup window shows): keys posted to the program
// from then on go to the menu.
bool menuOpen(const q9drive::Q9 &q9);
// Puts the pointer at the lower right corner of the main window's client area, where no menu of
// the program opens, and lets the program take the move: a move that reaches an open menu
// chooses the item under the pointer. False when the pointer did not stay there.
bool pointerAwayFromMenus(HWND main);
// Puts the pointer at the screen point and waits until it stays there once the display's
// reports (to the window's program and the desktop) have been read; false when it did not.
bool pointerAt(HWND window, POINT screen);

// Paints every part of the window that waits to be painted, now (the program paints when its
// queue is empty, which may be a while on a loaded machine).
void paintNow(HWND window);

// Answers every box (with its first button, kept in *seen when given) until the program reads
// its messages with none open. After start-up: every box of start-up comes before the message
// loop.
void answerStartupBoxes(q9drive::Q9 &q9, HWND main, std::vector<q9drive::Box> *seen = nullptr);

// The first place of from in the text becomes to; a failure when there is none.
void replaceOnce(std::string &text, const std::string &from, const std::string &to);
std::string utf8(const std::wstring &w);
// Windows-1252 bytes, as the text commands are written.
std::string cp1252(const std::wstring &w);

// Answers the next box (waiting up to ms) with the button of that id and returns it; a failure
// and an empty box when none came.
q9drive::Box answerBox(q9drive::Q9 &q9, int id, DWORD ms = 20000);
// True when no box comes within ms and none is open once the program has then come to read its
// messages (idleWithoutBox); a box that does come is a failure, answered with its first button.
bool noBoxFor(q9drive::Q9 &q9, DWORD ms);

// Waits until the program's thread has taken the messages posted to its windows so far (`posted`
// of them at most), wherever it reads them: in its own loop or in a box's. It answers a sent
// message each time it reads its queue again and takes one posted message per read; false when
// it did not answer within the time.
bool postedTaken(HWND anyWindow, int posted = 1, DWORD ms = 20000);

// Posts, as another process may, every WM_APP subcommand of the main window ("Q9") and of the
// diagram window, and some neither knows, each with the values a stranger would try for the
// sender's proof (small counts among them); then waits until the program has taken every one
// of them (false when it did not within the time). A box the messages open stays open.
bool postForeignWmApp(HWND main, HWND diagram);
// The screen under a square of the window's client area around the point, as one number.
unsigned long long screenSquare(HWND window, POINT at, int half);

// The first direct child window of the class, or NULL.
HWND childOfClass(HWND parent, const wchar_t *className);

// The diagram text with the "checksum" line the integrity check expects (a last one already
// there is replaced), as the signing tool writes it.
std::string signDiagram(std::string text);

// Moves the pointer to a client point of the window (the cursor itself, since the program asks
// whether it is over the window, and the move message) and waits until status part 4 of the bar
// shows the point and the window has done with the move: the state path follows the point when
// the window has the focus, and what the move draws is drawn. The move is sent again now and
// then: a move the system makes of its own (the cursor put back after a redraw) may come after
// ours. False when it was not taken within the time.
bool moveMouseUntilShown(const q9drive::Q9 &q9, HWND window, HWND statusBar, int x, int y, DWORD ms = 10000);

// The view of a diagram window as a map from model to client points, read from the model
// point that status part 3 shows ("X = %d Y = %d") at two client points.
struct ViewMap {
    bool ok = false;
    double x0 = 0, y0 = 0, sx = 1, sy = 1; // model = origin + client * scale
    POINT client(int modelX, int modelY) const;
};
ViewMap readViewMap(const q9drive::Q9 &q9, HWND diagram, HWND statusBar);
// Drops the files on the window: the DROPFILES block is written into the program's memory, as
// the shell would hand it over.
bool dropFiles(const q9drive::Q9 &q9, HWND window, const std::vector<std::wstring> &files);
// The screen rectangle a common control gives for one of its parts (TB_GETRECT of a toolbar
// button, SB_GETRECT of a status-bar part), read through the program's memory.
RECT rectOnScreen(const q9drive::Q9 &q9, HWND control, UINT message, WPARAM which);

// Reads of the common controls of the program's windows, through memory reserved in its
// process (the controls take and give their records there).
int listViewCount(HWND list);
std::wstring listViewText(const q9drive::Q9 &q9, HWND list, int row, int column);
// Selects and focuses the row.
bool listViewSelect(const q9drive::Q9 &q9, HWND list, int row);
// A column of a list view as its header has it.
struct ListColumn {
    std::wstring text;
    int format = 0; // LVCFMT_ flags
    int image = -1;
    int width = 0;
};
std::vector<ListColumn> listViewColumns(const q9drive::Q9 &q9, HWND list);
// Every cell, item by item, in column order of the columns' indexes.
std::vector<std::vector<std::wstring>> listViewRows(const q9drive::Q9 &q9, HWND list);
// The column indexes from left to right as the header shows them.
std::vector<int> listViewOrder(const q9drive::Q9 &q9, HWND list);
// The rectangle of a column's header item, in the header's client coordinates.
RECT headerItemRect(const q9drive::Q9 &q9, HWND list, int column);
// The image the header draws in a column's item (from the header's own image list), -1 when
// it draws none.
int headerSortImage(const q9drive::Q9 &q9, HWND list, int column);
// The width a column's header item needs to draw its text uncut: the text measured in the
// header's font, the header's margin on either side, and room for an image when the column's
// format has one; -1 when it cannot be read.
int headerTextRoom(const q9drive::Q9 &q9, HWND list, int column);
// A drag with the left button in the header, by messages (this Wine's header takes real clicks
// only with the next one), in the header's client coordinates.
void dragInHeader(HWND header, POINT from, POINT to);
// The rectangle of a row (all its cells), in the list view's client coordinates.
RECT listViewItemRect(const q9drive::Q9 &q9, HWND list, int row);
COLORREF listViewBackground(HWND list);
// The items of a combo box, in order.
std::vector<std::wstring> comboItems(HWND combo);
// The characters posted to a window one by one, as typing gives them.
void typeChars(HWND window, const std::wstring &text);
// Real key strokes (the keyboard state changes with them): down, then up.
void keyStroke(WORD vk, bool down);
// The window brought to the front and made the foreground window.
void foreground(HWND w);
// Real input reaches a waiting thread of this Wine only with its next message: a posted
// nothing after it makes the thread take it at once.
void wake(HWND w);
// A real click of the left button at a screen point.
void mouseClick(POINT screen);
// Whether Ctrl+A, struck for real in the edit field of the top-level window (brought to the
// front and the field clicked), selects the field's whole text: the text is set first with the
// caret inside it. What the selection became goes to *shown.
bool ctrlASelectsAll(const q9drive::Q9 &q9, HWND top, HWND edit, std::wstring *shown = nullptr);
// Every item of a tree view, depth first, two blanks before the text for each level.
std::vector<std::wstring> treeViewLines(const q9drive::Q9 &q9, HWND tree);
// The first item whose text is the given one, depth first; NULL when none is.
HTREEITEM treeViewFind(const q9drive::Q9 &q9, HWND tree, const std::wstring &text);
// The text of tab i of a tab control of the program.
std::wstring tabText(const q9drive::Q9 &q9, HWND tab, int index);
// Tab i of a tab control of the program, in screen points; empty when it could not be read.
RECT tabItemOnScreen(const q9drive::Q9 &q9, HWND tab, int index);
// The first child window, at any depth, of the class (and control id when not 0).
HWND descendant(HWND parent, const wchar_t *className, int id = 0);

// A program started on a diagram: its main window, the visible diagram window (the last one
// found) and the main window's status bar.
struct DiagramSession {
    std::unique_ptr<q9drive::Q9> q9;
    std::wstring folder; // where the diagram was written
    HWND main = nullptr;
    HWND diagram = nullptr;
    HWND bar = nullptr;
    std::vector<q9drive::Box> boxes; // the boxes of start-up, when kept
};

// How a DiagramSession starts. The command line is "-notod " + options + the diagram's path.
struct SessionStart {
    const wchar_t *tag = L"e2e"; // names the temporary folders: <tag> and <tag>-session
    std::wstring options;
    // The diagram: `path` when given (already written); else `diagram`'s bytes (the shipped
    // example Orderflode.q9 when empty) written as `fileName` into `folder` (a fresh one when
    // empty). With `noDiagram` the options name every file themselves.
    std::wstring path;
    std::string diagram;
    std::wstring fileName = L"Orderflode.q9";
    std::wstring folder;
    bool noDiagram = false;
    std::wstring cwd, exe;
    std::vector<std::wstring> env; // beside the session folder of its own
    bool keepBoxes = false;        // the boxes of start-up go into `boxes`
    bool bringForward = true;      // the diagram window to the foreground, with the focus
    unsigned long long fileSizeLimit = 0; // q9drive::Q9::Options: a full disk at that size
};
DiagramSession startDiagram(const SessionStart &how);
// Brings the program's window to the front and waits until it is the foreground window with the
// keyboard focus (a diagram window follows the mouse only then).
bool bringForward(const q9drive::Q9 &q9, HWND window);

// How the boxes that come while closing are answered.
enum class Answer { No, FirstButton };
// The note dialog opened from the diagram menu's first note (the menu is built by a right
// click at the client area's upper right corner first); NULL when none came.
HWND openFirstNote(DiagramSession &r);

// Posts WM_CLOSE to the main window, answers the boxes that come for a while and expects the
// program to end (with exit code 0 when asked); returns the boxes answered.
std::vector<q9drive::Box> closeProgram(DiagramSession &r, Answer answer = Answer::No, bool expectExitZero = false);
// A text command's reply (-1 when none came) and the boxes it showed meanwhile.
struct CommandReply {
    LRESULT value = -1;
    std::vector<q9drive::Box> boxes;
};
// Sends the text command to the main window and answers each box it shows until the reply
// comes: with the button `answer` gives for it, the first button when that gives 0 or is empty.
CommandReply sendAnswering(DiagramSession &r, const std::string &line,
                           const std::function<int(const q9drive::Box &)> &answer = {});

// Closes the main window and expects the program to end by itself, answering nothing, with
// exit code 0.
void closeExpectingNoBox(DiagramSession &r);

// Whether the diagram took a change: its title ends with '*', or shows it with the full path
// while Space is held over the caption.
bool diagramChanged(DiagramSession &r);
// The window of the program's thread that has the keyboard focus, NULL when none.
HWND focusOf(const q9drive::Q9 &q9, HWND anyWindowOfIt);

// Starts q9.exe and answers the boxes of start-up until the main window stands with none open
// (the diagram window and status bar are not looked for); with keepBoxes they go into `boxes`.
DiagramSession startProgram(const q9drive::Q9::Options &options, bool keepBoxes = false);

// Waits until status part 0 shows the text; returns what it showed last.
std::wstring waitStatus(const q9drive::Q9 &q9, HWND bar, const std::wstring &want, DWORD ms = 20000);

// The UTF-8 text a recorder writes to the file, once it ends a line (or what stands there
// when the time is up).
std::wstring recordedText(const std::wstring &file, DWORD ms = 30000);
// Whether a recorder started by the program still runs (this test's Wine slot runs no other).
bool recorderRunning();
// What the recorders wrote to the file once they have all ended and it holds at least `lines`
// lines (or what stands there when the time is up): a further line can then no longer come.
std::string recordedLines(const std::wstring &file, size_t lines, DWORD ms = 30000);
std::wstring lower(std::wstring s);

// The bytes of a shipped example diagram.
std::string exampleDiagram(const wchar_t *name = L"Orderflode.q9");

// The diagram at the reader's limits (254 objects, 40 attribute rows of formulas each, every
// text list as long as it goes), with material lines on its resources, checklist lines on its
// processes, and its document references turned into text files "Dokument\<id>_<k>.txt"
// beside it (relative: the program runs in the folder). Written with its documents into the
// folder as fileName; its path.
std::wstring writeFullDiagram(const std::wstring &folder, const std::wstring &fileName = L"Fullt.q9");
// The program started on the diagram at the reader's limits, written into a fresh folder named
// by the tag (the session's `folder`), which is also the program's current folder; the boxes of
// start-up are kept. The diagram's path goes to *path when asked.
DiagramSession startFullDiagram(const wchar_t *tag, std::wstring *path = nullptr);

// The names of the files in the folder (no folders), sorted.
std::vector<std::wstring> filesIn(const std::wstring &folder);

// xmllint run on the file, outside Wine (through the Unix shell): its exit code (-1 when it
// could not be run in time) and what it wrote. The options come before the file's path.
struct LintResult {
    int code = -1;
    std::string output;
};
LintResult xmllint(const std::wstring &file, const std::string &options = "--noout");
// The Unix path of a Windows path, "" when Wine gives none.
std::string unixPath(const std::wstring &windowsPath);

// Waits until the file exists and its size has stood still for a while; its bytes.
std::string waitForFile(const std::wstring &path, DWORD ms = 10000);

// The model point that status part 3 shows as "X = %d Y = %d".
bool modelPoint(const q9drive::Q9 &q9, HWND bar, int *x, int *y);

// Whether the state path names an object of the kind ("-!-" + noun + " "); whether it names
// an object of any kind.
bool names(const std::wstring &path, const std::wstring &noun);
bool namesAnObject(const std::wstring &path);
// The process entry of a state path ("-!-process " and its label), "" when there is none.
std::wstring processEntry(const std::wstring &path);

// Points the mouse at a model point of the window (a pixel or two aside when need be) and
// waits until the state path names an object of the kind; what it found instead goes to
// stderr.
bool pointAt(const q9drive::Q9 &q9, HWND window, HWND bar, const ViewMap &map, int mx, int my, const std::wstring &noun);

// The text of the help window that opened (which is then closed), or "" when none opened
// within the time.
std::wstring helpText(const q9drive::Q9 &q9, DWORD ms = 20000);
// F1 with the pointer at the screen point over the window (or over the middle of the control):
// the line the html recorder wrote to the log, lower case, or "" when none came.
std::wstring helpAt(HWND window, POINT screen, const std::wstring &log);
std::wstring helpOver(HWND window, HWND control, const std::wstring &log);
// The first line of a help file as the program shows it.
std::wstring firstHelpLine(const wchar_t *name);

// The client area as the screen shows it, one copy, as 0xRRGGBB values row by row; its width
// in *width.
std::vector<DWORD> clientPixels(HWND window, int *width);
// The screen rectangle as the screen shows it, the same way.
std::vector<DWORD> screenPixels(const RECT &r);
DWORD rgbValue(COLORREF c);
// Whether the screen shows the text at (x, y) of the window's client area as TabbedTextOut
// with the default tab stops draws it here in the program's dialog font (Arial 10 pt) on the
// colour of button faces. The window must be uncovered.
bool showsText(HWND window, int x, int y, const std::wstring &text);
// The same once `top` (the window's top-level window), put above the others and painted anew,
// shows it; false when it did not within the time.
bool paintsText(HWND top, HWND window, int x, int y, const std::wstring &text, DWORD ms = 20000);
// The ids of the window's visible child controls under which the window itself paints more than
// its button-face background (each control is hidden while its place is painted anew, then shown
// again), the ids in `skip` aside. The window must be uncovered.
std::vector<int> controlsOverPainting(HWND window, const std::vector<int> &skip = {});
// The pixels of one colour in the client area.
int pixelsOfColour(HWND window, COLORREF colour);

// ---- list windows ----------------------------------------------------------------------
// The visible list window ("SearchGUI"), or NULL.
HWND listWindow(const q9drive::Q9 &q9);
// The list window once its page is shown (its title has the page's suffix), or NULL.
HWND waitListWindow(const q9drive::Q9 &q9, DWORD ms = 15000);
// The header texts of the list window's list view (control 400), in column index order.
std::vector<std::wstring> listHeaders(const q9drive::Q9 &q9, HWND listWindow);
// Types the line into the list window's command field (600) and presses Enter; true once the
// window has taken it (the field is empty and the line is in the command history).
bool typeListCommand(HWND listWindow, const std::wstring &line);

// The first shown diagram window whose title begins with `start`, or NULL.
HWND diagramTitled(const q9drive::Q9 &q9, const std::wstring &start);
// The program's shown top-level windows, top first.
std::vector<HWND> shownWindows(HWND main);
// q9.exe started on copies of the named examples in a folder of the tag's own, each named on
// the command line.
DiagramSession startWith(const wchar_t *tag, std::initializer_list<const wchar_t *> examples);
// The key pressed and let go.
void strike(WORD vk);
RECT windowRect(HWND w);

// The main window's Verktyg menu opened as a user does: a real click on Arkiv, then the arrow key
// over to Verktyg; false when no menu opened.
bool openToolsMenu(DiagramSession &r);
// A command of that menu chosen by the item's underlined letter; the new window of the class it
// opens, NULL when none came.
HWND chooseTool(DiagramSession &r, WORD letter, const wchar_t *className);
// The object dialog of the event of the example Orderflode (at 180,150 of the model), opened by a
// double click on it; NULL when none came.
HWND openEventDialog(DiagramSession &r, HWND diagram);
// A screen point of the window where it answers WM_NCHITTEST with the hit (a caption button:
// HTCLOSE, HTMINBUTTON), looked for from its upper right corner; {-1, -1} when there is none.
POINT pointOfHit(HWND window, LRESULT hit);

// A size of the desktop, as a test's parameter.
struct DesktopSize {
    int width, height;
};
// The two sizes the roads of the windows' stacking are walked at: the tests' own and a larger one.
extern const DesktopSize kDesktopSizes[2];
// The desktop at the size for the scope's time, the tests' own size again after it (every test
// program starts at that size too, whatever a test that ended badly left).
class DesktopAt {
public:
    explicit DesktopAt(const DesktopSize &size);
    ~DesktopAt();
    DesktopAt(const DesktopAt &) = delete;
    DesktopAt &operator=(const DesktopAt &) = delete;
    bool ok = false;
};
// "1024x768", a test's name part.
std::string sizeName(const DesktopSize &size);
// "At1024x768", the name part of a test walked at each size.
std::string atSizeName(const ::testing::TestParamInfo<DesktopSize> &info);
// A test walked at each desktop size: the desktop stands at the parameter's size for the whole
// test, and the test fails without running when it would not take it.
class AtDesktopSize : public ::testing::TestWithParam<DesktopSize> {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<DesktopAt> desktop_;
};

} // namespace e2e
