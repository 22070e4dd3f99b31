// menuhelp.h: the sentence status part 0 shows while the user moves through a diagram window's
// context menus or its system menu. Sentences come from fixed tables by command id; the
// marking menus name their object kind, numbered entries quote their own menu text.
#pragma once

// Positions of the context menus' popups, by which a selection of a popup names it; the
// targets' popup "Gå till referens" holds "till..." and "från..." at its own positions.
enum {
    RMENU_DOCREF_POSITION = 4, RMENU_CREATE_POSITION = 6, RMENU_REFERENCE_POSITION = 9,
    RMENU_NOTES_POSITION = 17, RMENU_FLOW_FORM_POSITION = 12, RMENU_CENTRE_POSITION = 15,
    RMENU_REF_TO_POSITION = 0, RMENU_REF_FROM_POSITION = 1,
};

// The marking menus in the order they are compared (MARK_MENU_NONE: any other menu).
enum MarkMenu {
    MARK_MENU_NONE = -1,
    MARK_MENU_EVENT = 0, MARK_MENU_LINK, MARK_MENU_PIPE, MARK_MENU_RECT, MARK_MENU_RESOURCE,
    MARK_MENU_REF, MARK_MENU_SIGNAL, MARK_MENU_STORE, MARK_MENU_TERMINAL,
    MARK_MENU_COUNT,
};
// The window property names of the marking menus, by MarkMenu.
extern const char *const markMenuProperties[MARK_MENU_COUNT];

// The noun of the marking menu's kind: form 0 the genitive ("processens"), any other the
// definite form ("processen"); "objektets" / "objektet" for any other menu.
enum { MARK_NOUN_GENITIVE = 0, MARK_NOUN_DEFINITE = 1 };
const char *markMenuNounOf(int markMenu, int form);

// What the text needs to know of the menu being shown.
struct MenuHelpQuery {
    int sysMenu;  // MF_SYSMENU in the selection flags
    int markMenu; // MarkMenu of the menu holding the item
    // The text of the entry with that command id (at most size - 1 characters); 0 when it
    // cannot be read. NULL reads nothing.
    int (*entryText)(void *context, unsigned id, char *buffer, int size);
    void *context;
};

// The help text of the item (a command id, or a popup's position) in a static buffer.
const char *menuItemHelpTextFor(unsigned item, const MenuHelpQuery &query);
