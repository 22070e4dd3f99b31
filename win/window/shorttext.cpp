// shorttext.cpp: the short-text window of a diagram window.
#include "win/window/shorttext.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "dialogs/tabbed_dialog.h"
#include "frame/diag.h"
#include "frame/strlist.h"
#include "frame/utility.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "win/frame/win_utility.h"
#include "win/wtext.h"
#include "win/frame/app_messages.h"

int shortTextShown = 0;

namespace {
const char *const kFile = "shorttext";
enum { BOX_HEIGHT = 104, LINE_SIZE = 1024, LINES_SHOWN = 6, RULE_LENGTH = 42 };

strlist *copyOf(const strlist *text) { return strlist_count(text) > 0 ? strlist_clone(text) : nullptr; }

strlist *emptyList() {
    strlist *list = nullptr;
    strlist_create(&list, 2);
    return list;
}

// The kinds with a text record keep their free text in it; the others keep their roles.
const strlist *freeTextOf(const Q9Obj *o) {
    const text_record *t = get_object_text_record(const_cast<Q9Obj *>(o));
    return t ? t->lines : nullptr;
}

const role_record *rolesOf(const Q9Obj *o) { return get_object_role_record(const_cast<Q9Obj *>(o)); }

// The line cut to the box's client width with a trailing ellipsis, measured with the box's
// font on a context of its own (the box itself is hidden while it is filled).
std::wstring fitted(HWND box, const std::wstring &line) {
    RECT r{};
    GetClientRect(box, &r);
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return line;
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(box, WM_GETFONT, 0, 0)));
    std::wstring text = line;
    text.resize(text.size() + 8, L'\0'); // room for the ellipsis DrawText writes in
    DrawTextW(dc, &text[0], (int)line.size(), &r,
              DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    if (old) SelectObject(dc, old);
    DeleteDC(dc);
    return std::wstring(text.c_str());
}

void insertAtEnd(HWND box, const wchar_t *text) {
    const LRESULT length = SendMessageW(box, WM_GETTEXTLENGTH, 0, 0);
    SendMessageW(box, EM_SETSEL, (WPARAM)length, (LPARAM)length);
    SendMessageW(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
}
} // namespace

int shortTextWidth() { return getWindowsPlatform() == 5 ? 310 : 304; }

int getObjectTextList(Q9Obj *o, strlist **list) {
    *list = nullptr;
    int source = 1;
    if (o) {
        if (o->id == MARGIN_Q9 || o->id == SECOND_STORE_Q9) {
            panic(kFile, __LINE__);
        } else if (const role_record *r = rolesOf(o)) {
            if ((*list = copyOf(r->shortText)) != nullptr)
                source = 0;
            else
                *list = copyOf(r->freeText);
        } else {
            *list = copyOf(freeTextOf(o));
        }
    }
    if (!*list) *list = emptyList();
    return source;
}

void formatShortText(strlist *list, const char *label) {
    if (!list) return;
    char name[256];
    copyBounded(name, sizeof name, label ? label : "");
    for (char *at = std::strstr(name, "- "); at; at = std::strstr(name, "- "))
        std::memmove(at, at + 2, std::strlen(at + 2) + 1);
    const std::size_t length = std::strlen(name);
    char first[260];
    std::snprintf(first, sizeof first, length >= 1 && length <= 14 ? "\t%s" : "%s", name);
    char rule[RULE_LENGTH + 1];
    std::memset(rule, 0xAF, RULE_LENGTH);
    rule[RULE_LENGTH] = 0;
    strlist_insert(list, 0, first);
    strlist_insert(list, 1, rule);
}

HWND CreateNotisPopup(Env *env, int32_t x, int32_t y) {
    if (!env) return nullptr;
    HWND window = reinterpret_cast<HWND>(env->hwnd);
    // A child of the window, so the window's client area cuts it: right of and above the point
    // where it fits there, else left of it or below it, then moved in to stand whole.
    RECT client{};
    GetClientRect(window, &client);
    const int32_t w = shortTextWidth();
    const int64_t left = (int64_t)x + w + 10 < client.right ? (int64_t)x + 10 : (int64_t)x - w - 5;
    const int64_t top = (int64_t)y - 107 >= 1 ? (int64_t)y - 107 : (int64_t)y + 3;
    const Q9Rect at = fitWindowInto(Q9Rect{saturate32(left), saturate32(top), saturate32(left + w), saturate32(top + BOX_HEIGHT)},
                                    Q9Rect{0, 0, client.right, client.bottom});
    HWND box = CreateWindowExW(0, L"EDIT", L"",
                               WS_CHILD | WS_BORDER | WS_VISIBLE | WS_DISABLED | WS_CLIPSIBLINGS | ES_MULTILINE,
                               at.left, at.top, at.right - at.left, at.bottom - at.top, window, nullptr,
                               reinterpret_cast<HINSTANCE>(env->instance), nullptr);
    if (!box) {
        blirt("SHORTTEXT", 1, kFile, "CreateWindowEx failed: %lu\n", GetLastError());
        return nullptr;
    }
    SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(env->font), FALSE);
    return box;
}

namespace {
void loadText(HWND box, const strlist *list, int source) {
    if (!box || !list) return;
    ShowWindow(box, SW_HIDE);
    char line[LINE_SIZE];
    for (int i = 0; i < LINES_SHOWN; ++i) {
        if (!strlist_get(list, i, line, sizeof line)) break;
        if (char *feed = std::strchr(line, '\n')) *feed = 0;
        std::wstring text = toWide(line);
        if (i >= 2 && source == 1) text = fitted(box, text);
        insertAtEnd(box, text.c_str());
        if (i < LINES_SHOWN - 1) {
            SendMessageW(box, EM_SCROLL, SB_LINEDOWN, 0);
            insertAtEnd(box, L"\r\n");
        }
    }
    ShowWindow(box, SW_SHOW);
    SendMessageW(box, EM_SETMODIFY, FALSE, 0);
    SendMessageW(box, EM_SETSEL, 0, 0);
    SendMessageW(box, EM_SCROLLCARET, 0, 0);
    // The focus stays with the diagram window: the box is disabled and takes no key, and the
    // window's next key closes it.
}
} // namespace

void show_shortText(Q9Obj *o, Env *env, int32_t x, int32_t y) {
    strlist *list = nullptr;
    const int source = getObjectTextList(o, &list);
    if (!o || !env || !list || env->closed > 0) {
        if (!o || !env) blirt("SHORTTEXT", 1, kFile, "no object or no Env\n");
        strlist_free(list);
        return;
    }
    shortTextShown = 1;
    fsmSemaphore(&env->closed, FSM_LOCK);
    HWND box = CreateNotisPopup(env, x, y);
    env->shortTextWindow = reinterpret_cast<Q9Window>(box);
    if (!box) {
        // No box will ever be destroyed to lift the lock again.
        shortTextShown = 0;
        fsmSemaphore(&env->closed, FSM_UNLOCK);
        strlist_free(list);
        return;
    }
    formatShortText(list, get_object_label(o));
    loadText(box, list, source);
    strlist_free(list);
}

void close_shortText(Env *env) {
    if (!env) return;
    HWND box = reinterpret_cast<HWND>(env->shortTextWindow);
    if (box && IsWindow(box)) destroyOwnWindow(box);
    if (box && env->shortTextWindow == reinterpret_cast<Q9Window>(box)) {
        env->shortTextWindow = nullptr;
        fsmSemaphore(&env->closed, FSM_UNLOCK);
    }
    shortTextShown = 0;
}

void closeShortTextOf(Env *env) {
    if (env && env->shortTextWindow) close_shortText(env);
}
