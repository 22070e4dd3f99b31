// The main window's command helpers that need no running program: the diagram area grown by a
// percentage, the save dialog's naming rules, and the context-help tables and geometry.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "win/frame/context_help.h"
#include "win/frame/filenamedialog.h"
#include "model/coords.h"
#include "model/object_utility.h"
#include "test_draw_fixture.h"
#include "win/frame/wm_command.h"
#include "win/frame/app_messages.h"

using EnlargeArea = DrawTest;

// The extent in env and the border's rectangle hold the size separately, so both are set to 1000
// by 800 first and both are checked afterwards.
TEST_F(EnlargeArea, TenPercentOfAThousandByEightHundredIsElevenHundredByEightHundredEighty) {
    env->dia_maxX = 1000;
    env->dia_maxY = 800;
    Q9Rect *r = &border->mRect;
    r->right = r->left + 1000;
    r->bottom = r->top + 800;
    int32_t changesBefore = env->changeCount;
    enlargeDiagramArea(env, 10);
    EXPECT_EQ(env->dia_maxX, 1100);
    EXPECT_EQ(env->dia_maxY, 880);
    EXPECT_EQ(r->right - r->left, 1100);
    EXPECT_EQ(r->bottom - r->top, 880);
    // One step counts as one change, although both sides and the border grow.
    EXPECT_EQ(env->changeCount, changesBefore + 1);
    // Truncated toward zero: 333 * 1.3 = 432.9.
    env->dia_maxX = 333;
    env->dia_maxY = 1;
    enlargeDiagramArea(env, 30);
    EXPECT_EQ(env->dia_maxX, 432);
    // 1 * 1.3 = 1.3 is cut back to 1, so a side this small does not grow at all.
    EXPECT_EQ(env->dia_maxY, 1);
}

// The area grows only while the border stays within the model's coordinate limit: past it the
// step is refused and nothing changes.
TEST_F(EnlargeArea, StopsBeforeTheModelsCoordinateLimit) {
    Q9Rect *r = &border->mRect;
    // With the left edge at 100, the border's right edge lies 100 beyond dia_maxX, so it is the
    // edge and not the width that meets the limit first.
    r->left = 100;
    r->top = 0;
    env->dia_maxX = 400000000;
    env->dia_maxY = 1000;
    r->right = r->left + env->dia_maxX;
    r->bottom = r->top + env->dia_maxY;
    const int32_t changesBefore = env->changeCount;
    EXPECT_EQ(enlargeDiagramArea(env, 40), 0); // 100 + 560,000,000 is beyond
    // A refused step is refused whole: the extents, the border and the change count keep their
    // values.
    EXPECT_EQ(env->dia_maxX, 400000000);
    EXPECT_EQ(env->dia_maxY, 1000);
    EXPECT_EQ(r->right, 400000100);
    EXPECT_EQ(env->changeCount, changesBefore);
    // 400,000,000 * 1.3 puts the right edge at 520,000,100, which is accepted, so the refusal
    // above came from the size of the step and left the area usable.
    EXPECT_EQ(enlargeDiagramArea(env, 30), 1); // 520,000,000 fits
    EXPECT_EQ(env->dia_maxX, 520000000);
    EXPECT_EQ(r->right, 520000100);
    // Another tenth would make 572,000,000, past the limit again, so the answer is 0.
    EXPECT_EQ(enlargeDiagramArea(env, 10), 0);
    // Compared in 64 bits, so the result does not depend on the type of the constant.
    EXPECT_LE((int64_t)r->right, (int64_t)MODEL_COORDINATE_LIMIT);
}

using SaveName = DrawTest;

// The three results: 1 refuses the name and leaves the file as it was, 2 reports the ending and
// takes the tilde off in place, and 0 accepts without a box.
TEST_F(SaveName, NewDiagramNamesAreRefusedAndATrailingTildeIsTakenAway) {
    struct {
        const char *file, *title;
        int result;
        const char *fileAfter;
        const char *box;
    } cases[] = {
        {"C:\\d\\Nytt Diagram 2.xml", "Nytt Diagram 2.xml", 1, "C:\\d\\Nytt Diagram 2.xml",
         "Q9 - Spara som: Diagram får ej sparas med filnamn som börjar med \"Nytt Diagram\"."},
        {"C:\\d\\plan.q9~", "plan.q9~", 2, "C:\\d\\plan.q9",
         "Q9 - Spara som: Diagram får ej sparas med '.q9~' som filändelse"},
        {"C:\\d\\plan.xml", "plan.xml", 0, "C:\\d\\plan.xml", nullptr},
    };
    for (const auto &c : cases) {
        boxes.clear();
        // Writable copies, because checkSaveName may shorten the file name where it stands.
        char file[261], title[63];
        std::snprintf(file, sizeof file, "%s", c.file);
        std::snprintf(title, sizeof title, "%s", c.title);
        EXPECT_EQ(checkSaveName(nullptr, file, title), c.result) << c.file;
        EXPECT_STREQ(file, c.fileAfter);
        // A null box in the table means that no message may appear.
        if (c.box) {
            ASSERT_EQ(boxes.size(), 1u) << c.file;
            EXPECT_EQ(boxes[0], c.box);
        } else {
            EXPECT_TRUE(boxes.empty()) << c.file;
        }
    }
}

// The child flag chooses between the diagram window's table and the main window's. A topic is a
// page and an anchor joined by '#', and an empty one means that the id alone gives none. Pairs
// such as 60107 and 60108 check both sides of a range's end.
TEST(ContextHelpTables, IdsGiveTheirTopics) {
    struct {
        bool child;
        int id;
        const char *topic;
    } cases[] = {
        {false, 40010, "Q9GuiFile#FILE_OPEN"},       {false, 60107, "Q9GuiFile#FILE_LAST"},
        {false, 60108, ""},                          {false, 40204, "Q9GuiFile#ENLARGE"},
        {false, 40547, "Q9GuiWindows#WINDOWS_INSERTEDFILE"}, {false, 40548, ""},
        {false, 40102, "Q9GuiDrawingTable#RMENU_TEXTMALLAR"}, {false, 45200, "Q9Gui#produktvaljare"},
        {false, 40209, ""}, // Introduktion till Q9 takes its menu's topic
        {true, 42270, "Q9GuiProcess#INRECT_CENTER"}, {true, 40805, "Q9GuiProcess#INRECT_OPENDOCREF"},
        {true, 62255, "Q9GuiDiagram#IDLE_EDITNOTE"},  {true, 50100, "Q9GuiOHelp#MENU_HELP"},
        {true, 43100, ""}, // by the current object's kind
    };
    for (const auto &c : cases) {
        // Not initialised, so the functions must answer a terminated string for an id without a
        // topic too.
        char topic[128];
        EXPECT_STREQ(c.child ? childHelpTopic(c.id, topic, sizeof topic) : mainHelpTopic(c.id, topic, sizeof topic),
                     c.topic)
            << c.id;
    }
}

// The handler's name is part of the key: control 190 has no anchor in attributedlg_q9Helper but
// gives "top" in tabFlapsAttribute_q9Helper. The kind tells apart uses of one control, as with 400
// in the search dialog, and id 0 asks for the dialog as a whole.
TEST(ContextHelpTables, DialogControlsGiveTheirAnchors) {
    struct {
        const char *handler;
        int id, kind;
        const char *anchor;
    } cases[] = {
        {"tabFlapsSettings_q9Helper", 0, 0, "top"},      {"tabFlapsSettings_q9Helper", 313, 0, "CHECKL"},
        {"tabFlapsSettings_q9Helper", 319, 0, ""},       {"search_q9Helper", 400, 2, "LISTVIEW_JOB"},
        {"search_q9Helper", 400, 1, "LISTVIEW_SUM"},     {"search_q9Helper", 0, 0, "search_dialog"},
        {"search_q9Helper", 1011, 0, "SHOW_EMPTY"},      {"docRefdlg_q9Helper", 0, 0, ""},
        {"attributedlg_q9Helper", 190, 0, ""},           {"tabFlapsAttribute_q9Helper", 190, 0, "top"},
        {"tabFlapsAttribute_q9Helper", 290, 0, "CLEAR"}, {"calcdlgTabs_q9Helper", 3, 0, "SUM"},
        {"itemManager_dlg_q9Helper", 42301, 0, "PATH"},  {"textnotedlg_q9Helper", 1005, 0, "WIDHT"},
    };
    for (const auto &c : cases) EXPECT_STREQ(dialogHelpAnchor(c.handler, c.id, c.kind), c.anchor) << c.handler << c.id;
}

// The right and bottom edges count as inside, unlike with Win32's own PtInRect, so the corner (30,
// 40) is a hit and x = 31 is not.
TEST(ContextHelpGeometry, BoundsAreInclusiveAndANarrowPictureIsCentred) {
    EXPECT_TRUE(pointInRect(10, 20, 10, 20, 30, 40));
    EXPECT_TRUE(pointInRect(30, 40, 10, 20, 30, 40));
    EXPECT_FALSE(pointInRect(31, 40, 10, 20, 30, 40));
    EXPECT_FALSE(pointInRect(10, 19, 10, 20, 30, 40));

    WNDCLASSW c{};
    c.lpfnWndProc = DefWindowProcW;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = L"TabbedDialogTest";
    RegisterClassW(&c);
    HWND dialog = CreateWindowW(L"TabbedDialogTest", L"d", WS_OVERLAPPEDWINDOW, 0, 0, 800, 400, nullptr, nullptr,
                                c.hInstance, nullptr);
    ASSERT_TRUE(dialog);
    // No picture is set on the window yet, so this is the full area, 746 - 498 = 248 wide.
    RECT fixed = pictureRect(dialog);
    EXPECT_EQ(fixed.left, 498);
    EXPECT_EQ(fixed.right, 746);
    HDC screen = GetDC(nullptr);
    HBITMAP picture = CreateCompatibleBitmap(screen, 50, 400);
    ReleaseDC(nullptr, screen);
    SetPropW(dialog, L"picture", picture);
    RECT r = pictureRect(dialog);
    // Half the spare width is added on the left: 498 + (248 - 50) / 2 = 597. The right edge comes
    // 54 after that, four more than the picture's width.
    EXPECT_EQ(r.left, 597);
    EXPECT_EQ(r.right, 651);
    EXPECT_EQ(r.top, 11); // taller than the area: unchanged
    EXPECT_EQ(r.bottom, 357);
    // x = 651 is the right edge itself and still hits; x = 596 is one short of the left edge and
    // gives 0.
    EXPECT_EQ(pictureIdAtPoint(dialog, 651, 100), 1000);
    EXPECT_EQ(pictureIdAtPoint(dialog, 596, 100), 0);
    // The property goes before the bitmap it refers to is deleted, so the window never holds a
    // dead handle.
    RemovePropW(dialog, L"picture");
    DeleteObject(picture);
    destroyOwnWindow(dialog);
}

// På and Av of the right-button menu's text templates: the chosen item gets its check mark, and
// only a change of choice unchecks the other and switches the templates.
TEST(TextTemplates, OnlyAChangeOfChoiceSwitches) {
    WNDCLASSW c{};
    c.lpfnWndProc = DefWindowProcW;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = L"TextTemplateTest";
    RegisterClassW(&c);
    HWND window = CreateWindowW(L"TextTemplateTest", L"t", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                c.hInstance, nullptr);
    ASSERT_TRUE(window);
    HMENU popup = CreatePopupMenu();
    // The check mark starts on På to agree with textTemplatesOn(), which is asserted to be 1
    // below; the rest of the test builds on the two agreeing.
    AppendMenuW(popup, MF_STRING | MF_CHECKED, 40101, L"&På");
    AppendMenuW(popup, MF_STRING, 40102, L"&Av");
    // wm_command gets only the window, so the popup is handed over through this property.
    SetPropW(window, L"hRightButtonSubMenu", popup);
    auto checked = [&](UINT id) { return (GetMenuState(popup, id, MF_BYCOMMAND) & MF_CHECKED) != 0; };
    ASSERT_EQ(textTemplatesOn(), 1);
    wm_command(window, 40101, 0); // already chosen: nothing changes
    EXPECT_TRUE(checked(40101));
    EXPECT_FALSE(checked(40102));
    EXPECT_EQ(textTemplatesOn(), 1);
    wm_command(window, 40102, 0);
    EXPECT_FALSE(checked(40101));
    EXPECT_TRUE(checked(40102));
    EXPECT_EQ(textTemplatesOn(), 0);
    // Choosing På again checks the way back and also leaves the templates on, as the test found
    // them.
    wm_command(window, 40101, 0);
    EXPECT_TRUE(checked(40101));
    EXPECT_FALSE(checked(40102));
    EXPECT_EQ(textTemplatesOn(), 1);
    RemovePropW(window, L"hRightButtonSubMenu");
    // The popup hangs on no menu bar, so destroying the window would not free it.
    DestroyMenu(popup);
    destroyOwnWindow(window);
}
