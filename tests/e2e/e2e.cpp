// e2e.cpp: shared pieces of the end-to-end tests.
#include "e2e.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "reader/checksum.h"

#include <commctrl.h>

namespace e2e {

void settle(q9drive::Q9 &q9, DWORD quietMs, DWORD maxMs) {
    DWORD end = GetTickCount() + maxMs, quietSince = GetTickCount();
    while ((LONG)(GetTickCount() - end) < 0 && GetTickCount() - quietSince < quietMs) {
        q9drive::Box b;
        if (q9.waitBox(b, 200)) {
            q9.answer(b, b.buttons.empty() ? IDOK : b.buttons.front().id);
            quietSince = GetTickCount();
        }
    }
}

HWND childOfClass(HWND parent, const wchar_t *className) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (q9drive::Q9::className(c) == className) return c;
    return nullptr;
}

std::string signDiagram(std::string text) {
    // A last line that is a "checksum" record goes.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const size_t last = text.rfind('\n');
    const size_t start = last == std::string::npos ? 0 : last + 1;
    if (text.compare(start, 9, "checksum ") == 0) text.erase(start);
    if (!text.empty() && text.back() != '\n') text += '\n';
    ChecksumState state = checksumStart();
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        checksumFoldLine(&state, line.c_str());
        at = end + 1;
    }
    char record[40];
    std::snprintf(record, sizeof record, "checksum %d\n", (int)checksumWord(state.digest));
    return text + record;
}

void moveMouse(const q9drive::Q9 &q9, HWND window, int x, int y) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    SetCursorPos(p.x, p.y);
    q9.postMouse(window, WM_MOUSEMOVE, x, y);
    q9drive::pause(60);
}

POINT ViewMap::client(int modelX, int modelY) const {
    return POINT{(LONG)((modelX - x0) / sx + 0.5), (LONG)((modelY - y0) / sy + 0.5)};
}

ViewMap readViewMap(const q9drive::Q9 &q9, HWND diagram, HWND statusBar) {
    ViewMap map;
    RECT c{};
    GetClientRect(diagram, &c);
    const int ax = c.right / 5, ay = c.bottom / 5, bx = c.right * 4 / 5, by = c.bottom * 4 / 5;
    int m[4] = {0, 0, 0, 0};
    for (int i = 0; i < 2; ++i) {
        const int cx = i ? bx : ax, cy = i ? by : ay;
        // Part 4 shows the client point the window last took: once it is ours, part 3 is its
        // model point. A move that comes before the window takes input is made again.
        const std::wstring want = L"X = " + std::to_wstring(cx) + L" Y = " + std::to_wstring(cy);
        bool read = false;
        for (int tries = 0; tries < 6 && !read; ++tries) {
            moveMouse(q9, diagram, cx, cy);
            for (int k = 0; k < 10 && !read; ++k) {
                read = q9.statusText(statusBar, 4) == want &&
                       std::swscanf(q9.statusText(statusBar, 3).c_str(), L"X = %d Y = %d", &m[2 * i], &m[2 * i + 1]) == 2;
                if (!read) q9drive::pause(50);
            }
        }
        if (!read) return map;
    }
    map.sx = double(m[2] - m[0]) / (bx - ax);
    map.sy = double(m[3] - m[1]) / (by - ay);
    map.x0 = m[0] - ax * map.sx;
    map.y0 = m[1] - ay * map.sy;
    map.ok = map.sx > 0 && map.sy > 0;
    return map;
}

std::string utf8(const std::wstring &w) {
    if (w.empty()) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), (int)w.size(), nullptr, 0, nullptr, nullptr);
    std::string s((size_t)n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), (int)w.size(), &s[0], n, nullptr, nullptr);
    return s;
}

std::wstring makeProgramFolder(const wchar_t *tag, const std::vector<std::pair<std::wstring, std::string>> &files,
                               const std::vector<std::wstring> &keep) {
    std::wstring dir = q9drive::makeTempFolder(tag);
    std::wstring from = q9drive::programFolder();
    CopyFileW((from + L"q9.exe").c_str(), (dir + L"q9.exe").c_str(), FALSE);
    for (const std::wstring &k : keep) CopyFileW((from + k).c_str(), (dir + k).c_str(), FALSE);
    for (const auto &f : files) q9drive::writeFile(dir + f.first, f.second);
    return dir;
}

std::vector<q9drive::Box> collectBoxesClosingMainWindow(q9drive::Q9 &q9, DWORD ms) {
    // Every box is answered with its first button; once the main window stands with no box
    // open it is asked to close, which ends the program.
    std::vector<q9drive::Box> boxes;
    DWORD end = GetTickCount() + ms;
    bool closeSent = false;
    int quiet = 0; // rounds without a box: the collected messages of start-up come in a burst
    while ((LONG)(GetTickCount() - end) < 0) {
        if (q9.waitExit(0)) break;
        q9drive::Box b;
        if (q9.waitBox(b, 300)) {
            quiet = 0;
            // The tip of the day and the tips' installation check speak at start; they are
            // answered here (no more tips) and left to the tips' own tests.
            const std::wstring &t = b.text;
            bool tip = t.size() >= 10 && t.compare(t.size() - 10, 10, L"Fler tips?") == 0;
            bool tipsInstallation = t.find(L"Q9.tod") != std::wstring::npos;
            if (!tip && !tipsInstallation) boxes.push_back(b);
            int button = tip ? IDNO : b.buttons.empty() ? IDOK : b.buttons.front().id;
            if (!q9.answer(b, button)) break;
            continue;
        }
        if (!closeSent && ++quiet >= 3) {
            for (HWND w : q9.windows())
                if (q9drive::Q9::className(w) == L"Q9" && IsWindowVisible(w)) {
                    PostMessageW(w, WM_CLOSE, 0, 0);
                    closeSent = true;
                }
        }
    }
    q9.waitExit((DWORD)std::max<LONG>(100, (LONG)(end - GetTickCount())));
    return boxes;
}

void answerStartupBoxes(q9drive::Q9 &q9, HWND main) {
    for (int quiet = 0; main && quiet < 3 && !q9.waitExit(0);) {
        q9drive::Box b;
        if (q9.waitBox(b, 300)) {
            quiet = 0;
            q9.answer(b, b.buttons.empty() ? IDOK : b.buttons.front().id);
        } else if (IsWindowVisible(main)) {
            ++quiet;
        }
    }
}

std::vector<q9drive::Box> runToExit(const std::wstring &arguments, long *exitCode, const std::wstring &exe,
                                    const std::wstring &cwd) {
    q9drive::Q9::Options o;
    o.arguments = arguments;
    o.exe = exe;
    o.currentFolder = cwd;
    q9drive::Q9 q9(o);
    std::vector<q9drive::Box> boxes;
    if (!q9.started()) {
        *exitCode = -2;
        return boxes;
    }
    boxes = collectBoxesClosingMainWindow(q9, 30000);
    *exitCode = q9.waitExit(100) ? (long)q9.exitCode() : -1;
    return boxes;
}

namespace {
// A page of memory in the program's process, freed with the object.
class Remote {
public:
    Remote(DWORD pid, SIZE_T size) : size_(size) {
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (process_) base_ = static_cast<char *>(VirtualAllocEx(process_, nullptr, size, MEM_COMMIT, PAGE_READWRITE));
    }
    ~Remote() {
        if (base_) VirtualFreeEx(process_, base_, 0, MEM_RELEASE);
        if (process_) CloseHandle(process_);
    }
    Remote(const Remote &) = delete;
    Remote &operator=(const Remote &) = delete;
    bool ok() const { return base_ != nullptr; }
    char *at(SIZE_T offset) const { return base_ + offset; }
    bool write(SIZE_T offset, const void *data, SIZE_T n) const {
        SIZE_T done = 0;
        return offset + n <= size_ && WriteProcessMemory(process_, base_ + offset, data, n, &done) && done == n;
    }
    std::wstring text(SIZE_T offset, SIZE_T chars) const {
        std::vector<wchar_t> buffer(chars + 1, 0);
        SIZE_T done = 0;
        ReadProcessMemory(process_, base_ + offset, buffer.data(), chars * sizeof(wchar_t), &done);
        buffer[chars] = 0;
        return buffer.data();
    }

private:
    HANDLE process_ = nullptr;
    char *base_ = nullptr;
    SIZE_T size_;
};

const SIZE_T kRecord = 0, kText = 1024, kTextChars = 1024;

LRESULT sendWait(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    DWORD_PTR r = 0;
    SendMessageTimeoutW(w, message, wp, lp, SMTO_ABORTIFHUNG, 5000, &r);
    return (LRESULT)r;
}

std::wstring treeText(const Remote &m, HWND tree, HTREEITEM item) {
    TVITEMW it{};
    it.mask = TVIF_TEXT | TVIF_HANDLE;
    it.hItem = item;
    it.pszText = reinterpret_cast<wchar_t *>(m.at(kText));
    it.cchTextMax = (int)kTextChars;
    if (!m.write(kRecord, &it, sizeof it) || !sendWait(tree, TVM_GETITEMW, 0, (LPARAM)m.at(kRecord))) return L"";
    return m.text(kText, kTextChars);
}

void treeWalk(const Remote &m, HWND tree, HTREEITEM item, int depth, std::vector<std::pair<HTREEITEM, std::wstring>> &out) {
    for (; item && out.size() < 10000; item = (HTREEITEM)sendWait(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)item)) {
        out.emplace_back(item, std::wstring((std::size_t)depth * 2, L' ') + treeText(m, tree, item));
        treeWalk(m, tree, (HTREEITEM)sendWait(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)item), depth + 1, out);
    }
}

std::vector<std::pair<HTREEITEM, std::wstring>> treeItems(const q9drive::Q9 &q9, HWND tree) {
    std::vector<std::pair<HTREEITEM, std::wstring>> out;
    Remote m(q9.pid(), kText + (kTextChars + 1) * sizeof(wchar_t));
    if (m.ok()) treeWalk(m, tree, (HTREEITEM)sendWait(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0), 0, out);
    return out;
}
} // namespace

int listViewCount(HWND list) { return (int)sendWait(list, LVM_GETITEMCOUNT, 0, 0); }

std::wstring listViewText(const q9drive::Q9 &q9, HWND list, int row, int column) {
    Remote m(q9.pid(), kText + (kTextChars + 1) * sizeof(wchar_t));
    if (!m.ok()) return L"";
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = reinterpret_cast<wchar_t *>(m.at(kText));
    item.cchTextMax = (int)kTextChars;
    if (!m.write(kRecord, &item, sizeof item)) return L"";
    sendWait(list, LVM_GETITEMTEXTW, (WPARAM)row, (LPARAM)m.at(kRecord));
    return m.text(kText, kTextChars);
}

bool listViewSelect(const q9drive::Q9 &q9, HWND list, int row) {
    Remote m(q9.pid(), 1024);
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    return m.ok() && m.write(kRecord, &item, sizeof item) &&
           sendWait(list, LVM_SETITEMSTATE, (WPARAM)row, (LPARAM)m.at(kRecord)) != 0;
}

std::vector<std::wstring> treeViewLines(const q9drive::Q9 &q9, HWND tree) {
    std::vector<std::wstring> lines;
    for (const auto &i : treeItems(q9, tree)) lines.push_back(i.second);
    return lines;
}

HTREEITEM treeViewFind(const q9drive::Q9 &q9, HWND tree, const std::wstring &text) {
    for (const auto &i : treeItems(q9, tree)) {
        const std::size_t start = i.second.find_first_not_of(L' ');
        if (start != std::wstring::npos && i.second.compare(start, std::wstring::npos, text) == 0) return i.first;
    }
    return nullptr;
}

HWND descendant(HWND parent, const wchar_t *className, int id) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (q9drive::Q9::className(c) == className && (id == 0 || GetDlgCtrlID(c) == id)) return c;
        if (HWND below = descendant(c, className, id)) return below;
    }
    return nullptr;
}

} // namespace e2e
