// toolbar_tips.cpp: the toolbar's tooltips.
#include "win/frame/toolbar_tips.h"

#include <commctrl.h>

#include <string>

#include "frame/board.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "win/wtext.h"

// Answers a tooltip's request for text with the translated term of its button and shows the same
// text in the state path. When the tip ends, the path is sent again without it.
void toolbarTipNotified(NMHDR *header) {
    if (header->code == TTN_POP) {
        trace_sm_and_send();
        return;
    }
    if (header->code != TTN_GETDISPINFOW) return;
    NMTTDISPINFOW *info = reinterpret_cast<NMTTDISPINFOW *>(header);
    // Static, because the tooltip reads the text after this function has returned.
    static wchar_t text[256];
    static std::string shown;
    if (const char *term = toolbarTooltipTerm((UINT)info->hdr.idFrom)) {
        std::wstring w = toWide(translate(term));
        lstrcpynW(text, w.c_str(), 256);
        info->lpszText = text;
        shown = translate(term);
    } else {
        shown = info->lpszText && !IS_INTRESOURCE(info->lpszText) ? fromWide(info->lpszText) : std::string();
    }
    sm_push("-!-");
    sm_push(translate("Verktygslisten"));
    sm_push("-!-");
    sm_push(shown.c_str());
    trace_sm_and_send();
    // One pop for each of the four pushes.
    for (int i = 0; i < 4; ++i) sm_pop_top();
}
