// The keys the menus of q9.exe show beside their items and the accelerator table of its main
// window agree: every key the main menus show is in the table with the item's command, the table
// holds no key the menus do not show, and the key, as the main loop translates it, sends the
// main window that command.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Key {
    BYTE virt = 0; // FVIRTKEY with FCONTROL, FSHIFT, FALT
    WORD vk = 0;
    bool operator<(const Key &o) const { return std::tie(virt, vk) < std::tie(o.virt, o.vk); }
    bool operator==(const Key &o) const { return virt == o.virt && vk == o.vk; }
};

struct Shown {
    std::string menu, text;
    UINT id;
    Key key;
};

std::string narrow(const std::wstring &w) {
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), (int)w.size(), nullptr, 0, nullptr, nullptr);
    std::string s(n, 0);
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), (int)w.size(), &s[0], n, nullptr, nullptr);
    return s;
}

// "Ctrl+N", "F3", "Del" as a key; false for a name this test does not know.
bool parseKey(std::wstring text, Key *key) {
    key->virt = FVIRTKEY;
    const struct {
        const wchar_t *prefix;
        BYTE flag;
    } modifiers[] = {{L"Ctrl+", FCONTROL}, {L"Shift+", FSHIFT}, {L"Alt+", FALT}};
    for (bool again = true; again;) {
        again = false;
        for (const auto &m : modifiers)
            if (text.compare(0, wcslen(m.prefix), m.prefix) == 0) {
                key->virt |= m.flag;
                text.erase(0, wcslen(m.prefix));
                again = true;
            }
    }
    if (text.size() == 1 && ((text[0] >= L'A' && text[0] <= L'Z') || (text[0] >= L'0' && text[0] <= L'9'))) {
        key->vk = (WORD)text[0];
        return true;
    }
    if (text.size() >= 2 && text[0] == L'F') {
        const int n = _wtoi(text.c_str() + 1);
        if (n < 1 || n > 24) return false;
        key->vk = (WORD)(VK_F1 + n - 1);
        return true;
    }
    const std::map<std::wstring, WORD> names = {{L"Del", VK_DELETE}, {L"Ins", VK_INSERT}, {L"Esc", VK_ESCAPE}};
    auto it = names.find(text);
    if (it == names.end()) return false;
    key->vk = it->second;
    return true;
}

void shownKeys(HMENU menu, const std::string &name, std::vector<Shown> *out) {
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            shownKeys(sub, name, out);
            continue;
        }
        wchar_t text[256] = {0};
        GetMenuStringW(menu, (UINT)i, text, 256, MF_BYPOSITION);
        const std::wstring item = text;
        const std::size_t tab = item.find(L'\t');
        if (tab == std::wstring::npos) continue;
        Shown s{name, narrow(item), GetMenuItemID(menu, i), Key{}};
        if (!parseKey(item.substr(tab + 1), &s.key)) ADD_FAILURE() << name << ": unknown key in '" << s.text << "'";
        out->push_back(s);
    }
}

HMENU loadMenu(HMODULE module, LPCWSTR name) {
    HRSRC found = FindResourceW(module, name, RT_MENU);
    return found ? LoadMenuIndirectW(LockResource(LoadResource(module, found))) : nullptr;
}

BOOL CALLBACK collectMenuName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR into) {
    if (!IS_INTRESOURCE(name)) reinterpret_cast<std::vector<std::wstring> *>(into)->push_back(name);
    return TRUE;
}

// The table as the resource stores it: {flags, key, command, padding}, the last with 0x80.
std::vector<ACCEL> acceleratorTable(HMODULE module, LPCWSTR name) {
    struct Entry {
        WORD flags, key, command, padding;
    };
    std::vector<ACCEL> table;
    HRSRC found = FindResourceW(module, name, RT_ACCELERATOR);
    if (!found) return table;
    const Entry *e = static_cast<const Entry *>(LockResource(LoadResource(module, found)));
    const std::size_t n = SizeofResource(module, found) / sizeof(Entry);
    for (std::size_t i = 0; i < n; ++i) {
        table.push_back(ACCEL{(BYTE)(e[i].flags & 0x7F), e[i].key, e[i].command});
        if (e[i].flags & 0x80) break;
    }
    return table;
}

std::vector<UINT> g_commands;
LRESULT CALLBACK recordCommands(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COMMAND) g_commands.push_back(LOWORD(wp));
    return DefWindowProcW(w, m, wp, lp);
}

void enableAll(HMENU menu) {
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        EnableMenuItem(menu, (UINT)i, MF_BYPOSITION | MF_ENABLED);
        if (HMENU sub = GetSubMenu(menu, i)) enableAll(sub);
    }
}

// The key pressed as the keyboard gives it, through TranslateAccelerator as the main loop calls
// it; the commands the window received.
std::vector<UINT> pressThroughTable(HWND window, HACCEL table, const Key &key) {
    BYTE state[256] = {0};
    if (key.virt & FCONTROL) state[VK_CONTROL] = 0x80;
    if (key.virt & FSHIFT) state[VK_SHIFT] = 0x80;
    if (key.virt & FALT) state[VK_MENU] = 0x80;
    SetKeyboardState(state);
    g_commands.clear();
    MSG m{};
    m.hwnd = window;
    m.message = (key.virt & FALT) ? WM_SYSKEYDOWN : WM_KEYDOWN;
    m.wParam = key.vk;
    m.lParam = 1 | (MapVirtualKeyW(key.vk, 0) << 16);
    TranslateAcceleratorW(window, table, &m);
    BYTE none[256] = {0};
    SetKeyboardState(none);
    return g_commands;
}

} // namespace

TEST(MenuKeys, TheKeysTheMenusShowAreTheAcceleratorsAndRunTheItemsCommands) {
    HMODULE q9 = LoadLibraryExW(L"Q9\\q9.exe", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(q9);
    std::vector<std::wstring> menus;
    EnumResourceNamesW(q9, RT_MENU, collectMenuName, (LONG_PTR)&menus);
    ASSERT_GT(menus.size(), 10u);
    // The main window's menu bar and drawing-board menu go through its table; the diagram
    // windows' context menus show only F1, the system's help key, which no table may take.
    std::vector<Shown> mainShown;
    for (const std::wstring &name : menus) {
        HMENU menu = loadMenu(q9, name.c_str());
        ASSERT_TRUE(menu) << narrow(name);
        std::vector<Shown> shown;
        shownKeys(menu, narrow(name), &shown);
        DestroyMenu(menu);
        const bool main = _wcsicmp(name.c_str(), L"Menu") == 0 || _wcsicmp(name.c_str(), L"RMenu") == 0;
        for (const Shown &s : shown) {
            if (main)
                mainShown.push_back(s);
            else
                EXPECT_TRUE(s.key == (Key{FVIRTKEY, VK_F1})) << s.menu << ": '" << s.text << "'";
        }
    }
    ASSERT_GT(mainShown.size(), 10u);

    const std::vector<ACCEL> table = acceleratorTable(q9, L"Menu");
    ASSERT_FALSE(table.empty());
    std::map<Key, UINT> byKey;
    for (const ACCEL &a : table) {
        const Key k{(BYTE)(a.fVirt & (FVIRTKEY | FSHIFT | FCONTROL | FALT)), a.key};
        EXPECT_TRUE(byKey.emplace(k, a.cmd).second) << "key " << a.key << " twice in the table";
        EXPECT_FALSE(k == (Key{FVIRTKEY, VK_F1})) << "F1 in the table would take the help key";
    }
    std::set<Key> seen;
    for (const Shown &s : mainShown) {
        seen.insert(s.key);
        auto it = byKey.find(s.key);
        if (it == byKey.end()) {
            ADD_FAILURE() << s.menu << ": '" << s.text << "' shows a key the table does not have";
            continue;
        }
        EXPECT_EQ(it->second, s.id) << s.menu << ": '" << s.text << "'";
    }
    for (const auto &k : byKey)
        EXPECT_TRUE(seen.count(k.first)) << "the table's key " << k.first.vk << " (command " << k.second
                                         << ") shows in no menu item";

    // Each key, through the table, sends the main window the item's command. The menu bar is
    // the program's, every item enabled: a greyed item takes its key without a command.
    HACCEL accelerators = CreateAcceleratorTableW(const_cast<ACCEL *>(table.data()), (int)table.size());
    ASSERT_TRUE(accelerators);
    WNDCLASSW wc{};
    wc.lpfnWndProc = recordCommands;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"MenuKeysTest";
    RegisterClassW(&wc);
    HMENU bar = loadMenu(q9, L"Menu");
    ASSERT_TRUE(bar);
    enableAll(bar);
    HWND window = CreateWindowW(L"MenuKeysTest", L"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, bar,
                                wc.hInstance, nullptr);
    ASSERT_TRUE(window);
    for (const Shown &s : mainShown)
        EXPECT_EQ(pressThroughTable(window, accelerators, s.key), std::vector<UINT>{s.id})
            << s.menu << ": '" << s.text << "'";
    DestroyWindow(window);
    DestroyAcceleratorTable(accelerators);
    FreeLibrary(q9);
}
