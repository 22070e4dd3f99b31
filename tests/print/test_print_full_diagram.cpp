// The diagram at the reader's limits in the real q9.exe, beside a second diagram: every list of
// the Tools menu, the job and sum windows, each calculus of "Kalkyl", the list window's "Skriv
// ut" of the attribute list (a row per attribute row), the diagram report, the XML export and
// "Textsökning", one after another in one process. The program stays alive through all of them
// (no allocator panic) and ends with exit code 0; each step gives its list, its print or its
// file, or refuses with a box of its own.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "e2e.h"
#include "print_jobs.h"
#include "print_session.h"

namespace {

using namespace printjobs;
using q9drive::Box;
using q9drive::Q9;

enum Command {
    kJobList = 45095, kSum = 45096, kChecklist = 45097, kMaterial = 45098, kContacts = 40153, kDocuments = 40158,
    kAttributes = 40162, kPicturesOne = 40174, kPicturesTwo = 40175, kBackward = 40199, kForward = 40201,
    kMarkAll = 40181, kCalc = 40161, kTextSearch = 40176, kXml = 45094, kPrintReport = 40120,
};
enum { LIST = 400, PRINT = 900, SETUP_PRINT = 42105, CALC_ASPECT = 30001, CALC_COST = 30002, CALC_REVENUE = 30003,
       CALC_PROFIT = 30004 };

const wchar_t kFixture[] = L"Fullt.q9";

class FullDiagram : public ProgramPrint {
protected:
    // The fixture with its documents in a folder of its own, and with a second diagram the
    // workshop example beside it, opened first: the fixture's window is the current one.
    void startFixture(bool second) {
        const std::wstring folder = q9drive::makeTempFolder(L"full-diagram");
        const std::wstring fixture = e2e::writeFullDiagram(folder, kFixture);
        e2e::SessionStart how;
        if (second) {
            q9drive::writeFile(folder + L"Verkstad.q9", e2e::exampleDiagram(L"Verkstad.q9"));
            how.options = L"\"" + folder + L"Verkstad.q9\" ";
        }
        how.tag = L"full-diagram";
        how.path = fixture;
        how.cwd = folder;
        how.keepBoxes = true;
        how.bringForward = false;
        startSession(how);
        if (HasFatalFailure()) return;
        for (const Box &b : session_.boxes) ADD_FAILURE() << "at start: " << e2e::utf8(b.title + L": " + b.text);
        int diagrams = 0;
        session_.diagram = nullptr;
        for (HWND w : session_.q9->windows())
            if (Q9::className(w) == L"DiagramWindow" && IsWindowVisible(w)) {
                ++diagrams;
                if (Q9::title(w).find(kFixture) != std::wstring::npos) session_.diagram = w;
            }
        EXPECT_EQ(diagrams, second ? 2 : 1);
        ASSERT_TRUE(session_.diagram) << "the fixture's window did not open";
        ASSERT_TRUE(e2e::bringForward(*session_.q9, session_.diagram));
    }

    bool alive() {
        if (!session_.q9->waitExit(0)) return true;
        ADD_FAILURE() << "the program ended with exit code " << session_.q9->exitCode() << " during " << step_;
        return false;
    }

    // Answers a box: the question before many marked objects with Ja, the question of another
    // calculation round with Nej, the others with their first button. A panic is a failure.
    void answer(const Box &b) {
        const std::wstring seen = b.title + L": " + b.text;
        std::fprintf(stderr, "[%s] box %s\n", step_.c_str(), e2e::utf8(seen).c_str());
        if (seen.find(L"anic") != std::wstring::npos) ADD_FAILURE() << step_ << ": " << e2e::utf8(seen);
        int button = b.buttons.empty() ? IDOK : b.buttons.front().id;
        if (b.title.find(L"markerat objekt") != std::wstring::npos) button = IDYES;
        if (b.title == L"Kalkyler, kontrollfråga") button = IDNO;
        boxes_.push_back(b);
        session_.q9->answer(b, button);
    }

    // Answers the boxes that come until the program reads on with none open.
    void settle() {
        for (int i = 0; i < 100 && alive(); ++i) {
            Box b;
            if (session_.q9->waitBox(b, 0)) {
                answer(b);
                continue;
            }
            if (e2e::idleWithoutBox(*session_.q9, session_.main, 60000)) return;
        }
    }

    // The list window the step ends in (closing the calculi's update lists on the way), or NULL
    // when the step ended with boxes alone.
    HWND awaitList(DWORD ms = 60000) {
        const DWORD end = GetTickCount() + ms;
        while ((LONG)(GetTickCount() - end) < 0 && alive()) {
            Box b;
            if (session_.q9->waitBox(b, 0)) {
                answer(b);
                continue;
            }
            HWND list = e2e::listWindow(*session_.q9);
            if (list && Q9::title(list).find(L": ") != std::wstring::npos && e2e::answered(list)) {
                if (Q9::title(list).find(L"Processer att uppdatera") == std::wstring::npos) return list;
                std::fprintf(stderr, "[%s] update list %s\n", step_.c_str(), e2e::utf8(Q9::title(list)).c_str());
                PostMessageW(list, WM_CLOSE, 0, 0);
                e2e::waitGone(list);
                continue;
            }
            // Nothing open and the program reading on: the step ended without a list.
            if (!list && !boxes_.empty() && e2e::idleWithoutBox(*session_.q9, session_.main, 2000) &&
                !e2e::listWindow(*session_.q9) && !session_.q9->waitBox(b, 500))
                return nullptr;
            q9drive::pause(50);
        }
        return nullptr;
    }

    void closeList(HWND list) {
        PostMessageW(list, WM_CLOSE, 0, 0);
        for (DWORD end = GetTickCount() + 20000; IsWindow(list) && (LONG)(GetTickCount() - end) < 0 && alive();) {
            Box b;
            if (session_.q9->waitBox(b, 50)) answer(b);
        }
        EXPECT_FALSE(IsWindow(list)) << step_;
    }

    // One step: what starts it, then its list window, which `withList` may use before it closes;
    // a step that may refuse (with a box of its own) may end without one.
    void listStep(const char *name, const std::function<void()> &begin, const std::function<void(HWND)> &withList = {},
                  bool mayRefuse = false) {
        step_ = name;
        boxes_.clear();
        if (!alive()) return;
        const DWORD start = GetTickCount();
        begin();
        HWND list = awaitList();
        if (list) {
            std::fprintf(stderr, "[%s] list \"%s\", %d rows\n", name, e2e::utf8(Q9::title(list)).c_str(),
                         e2e::listViewCount(GetDlgItem(list, LIST)));
            if (withList) withList(list);
            closeList(list);
        } else {
            EXPECT_TRUE(mayRefuse) << name << ": no list";
            EXPECT_FALSE(boxes_.empty()) << name << ": neither a list nor a box";
        }
        settle();
        std::fprintf(stderr, "[%s] %lu ms\n", name, (unsigned long)(GetTickCount() - start));
    }

    void command(int id) { EXPECT_TRUE(e2e::postCommandWhenReady(*session_.q9, session_.main, id)) << step_; }

    // "Skriv ut" of the list window: the box that tells how it went (none when the program
    // ended first), answered.
    Box printList(HWND list) {
        before_ = pdfs();
        PostMessageW(GetDlgItem(list, PRINT), BM_CLICK, 0, 0);
        Box b;
        for (DWORD end = GetTickCount() + 120000; alive() && (LONG)(GetTickCount() - end) < 0;)
            if (session_.q9->waitBox(b, 100)) {
                answer(b);
                break;
            }
        return b;
    }

    HWND waitClass(const wchar_t *cls) {
        HWND found = nullptr;
        e2e::waitFor([&] {
            for (HWND w : session_.q9->windows())
                if (Q9::className(w) == cls && IsWindowVisible(w)) found = w;
            return found != nullptr || !alive();
        });
        return found;
    }

    // "Kalkyl" on the page: 1 Max, 2 Min and 3 Summera with the aspect, 4 Ekonomi with the
    // choice's radio button.
    void calculus(int page, const wchar_t *aspect, int choice = 0) {
        // One at a time: the last one stands, hidden, until the lists of its run have ended.
        ASSERT_TRUE(e2e::waitFor([&] {
            for (HWND w : session_.q9->windows())
                if (Q9::className(w) == L"CalcualtionDialogClass") return false;
            return true;
        })) << step_;
        command(kCalc);
        HWND calc = waitClass(L"CalcualtionDialogClass");
        ASSERT_TRUE(calc) << step_;
        HWND tab = FindWindowExW(calc, nullptr, WC_TABCONTROLW, nullptr);
        SendMessageW(tab, TCM_SETCURFOCUS, (WPARAM)page, 0);
        HWND shown = nullptr;
        ASSERT_TRUE(e2e::waitFor([&] {
            return SendMessageW(tab, TCM_GETCURSEL, 0, 0) == page &&
                   (shown = FindWindowExW(tab, nullptr, L"#32770", nullptr)) != nullptr;
        })) << step_;
        if (aspect)
            e2e::typeChars(GetDlgItem(shown, CALC_ASPECT), aspect);
        else
            PostMessageW(GetDlgItem(shown, choice), BM_CLICK, 0, 0);
        ASSERT_TRUE(e2e::waitFor([&] { return IsWindowEnabled(GetDlgItem(calc, IDOK)) != FALSE; })) << step_;
        PostMessageW(calc, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(calc, IDOK));
    }

    std::string step_ = "start";
    std::vector<Box> boxes_;
};

class PrintFullDiagram : public FullDiagram {};

TEST_F(PrintFullDiagram, EveryToolPrintAndExportRunsOneAfterAnotherAndTheProgramEndsWithZero) {
    ASSERT_NO_FATAL_FAILURE(startFixture(true));
    const struct {
        const char *name;
        int command;
    } reports[] = {{"Attributlista", kAttributes}, {"Dokumentlista", kDocuments},  {"Kontaktlista", kContacts},
                   {"Bildlista I", kPicturesOne},  {"Bildlista II", kPicturesTwo}, {"Materiellista", kMaterial},
                   {"Jobblista", kJobList},        {"Summera", kSum}};
    for (const auto &r : reports) listStep(r.name, [&] { command(r.command); });

    // "Skriv ut" of the attribute list: a row per attribute row of the diagram, 40 on every
    // object but the five notes.
    listStep("Skriv ut i Attributlista", [&] { command(kAttributes); }, [&](HWND list) {
        EXPECT_EQ(e2e::listViewCount(GetDlgItem(list, LIST)), 250 * 40);
        const Box b = printList(list);
        ASSERT_EQ(b.text, L"\n          Utskrift klar          \n\n") << e2e::utf8(b.title);
        const std::string pdf = waitForPdf();
        std::fprintf(stderr, "[%s] %d pages\n", step_.c_str(), pdf.empty() ? -1 : pages(pdf));
    });

    // The connection lists and the checklist over every object, marked.
    step_ = "Markera alla";
    command(kMarkAll);
    settle();
    for (const auto &r : {std::make_pair("Samband bakåt", kBackward), std::make_pair("Samband framåt", kForward),
                          std::make_pair("Checklista", kChecklist)})
        listStep(r.first, [&] { command(r.second); });

    listStep("Kalkyl Max", [&] { calculus(1, L"t"); });
    listStep("Kalkyl Min", [&] { calculus(2, L"u"); });
    listStep("Kalkyl Summera", [&] { calculus(3, L"s"); });
    listStep("Kalkyl Ekonomi Kostnad", [&] { calculus(4, nullptr, CALC_COST); });
    listStep("Kalkyl Ekonomi Intäkt", [&] { calculus(4, nullptr, CALC_REVENUE); });
    // The profit's sets of cost, revenue and profit beside the diagram may not fit.
    listStep("Kalkyl Ekonomi Vinst", [&] { calculus(4, nullptr, CALC_PROFIT); }, {}, true);

    // The diagram report through its set-up dialog.
    step_ = "Utskrift av rapporten";
    if (alive()) {
        const DWORD start = GetTickCount();
        command(kPrintReport);
        HWND setup = session_.q9->waitWindow(L"#32770", (std::wstring(L"Skriv ut: ") + kFixture).c_str(), 20000);
        EXPECT_TRUE(setup) << step_;
        if (setup) {
            before_ = pdfs();
            PostMessageW(GetDlgItem(setup, SETUP_PRINT), BM_CLICK, 0, 0);
            settle();
            ASSERT_TRUE(alive());
            const std::string pdf = waitForPdf();
            std::fprintf(stderr, "[%s] %d pages, %lu ms\n", step_.c_str(), pdf.empty() ? -1 : pages(pdf),
                         (unsigned long)(GetTickCount() - start));
        }
    }

    // The XML export into the folder.
    step_ = "Exportera till xml";
    if (alive()) {
        command(kXml);
        HWND save = nullptr;
        e2e::waitFor([&] {
            for (HWND w : session_.q9->windows())
                if (Q9::className(w) == L"#32770" && IsWindowVisible(w) && Q9::title(w).rfind(L"Q9 - Spara '", 0) == 0) save = w;
            return save != nullptr || !alive();
        });
        ASSERT_TRUE(save) << step_;
        const std::wstring out = q9drive::makeTempFolder(L"full-diagram-xml") + L"Fullt.xml";
        ASSERT_TRUE(session_.q9->fileDialog(Q9::title(save), out, true));
        settle();
        const std::string xml = e2e::waitForFile(out, 60000);
        EXPECT_NE(xml.find("</diagram>"), std::string::npos) << step_;
        DeleteFileW(out.c_str());
    }

    // "Textsökning" for a word of every text line and document.
    listStep("Textsökning", [&] {
        command(kTextSearch);
        HWND w = waitClass(L"TextSearchDialog");
        ASSERT_TRUE(w) << step_;
        SetWindowTextW(GetDlgItem(w, 38), L"rad");
        PostMessageW(w, WM_COMMAND, MAKEWPARAM(36, BN_CLICKED), (LPARAM)GetDlgItem(w, 36));
    }, {}, true);

    step_ = "Avsluta";
    if (alive()) e2e::closeProgram(session_, e2e::Answer::No, true);
}

class NoPrinterFullDiagram : public FullDiagram {};

// Without a printer the table is written all the same before the printer is asked for.
TEST_F(NoPrinterFullDiagram, SkrivUtOfTheAttributeListSaysThePreparationsFailedAndTheProgramGoesOn) {
    ASSERT_NO_FATAL_FAILURE(startFixture(false));
    listStep("Skriv ut i Attributlista", [&] { command(kAttributes); }, [&](HWND list) {
        const Box b = printList(list);
        EXPECT_EQ(b.title, L"Q9: utskrift");
        EXPECT_EQ(b.text, L"Kunde inte slutföra förberedelser\nför utskrift");
    });
    EXPECT_TRUE(nothingPrinted(2000));
    step_ = "Avsluta";
    if (alive()) e2e::closeProgram(session_, e2e::Answer::No, true);
}

} // namespace
