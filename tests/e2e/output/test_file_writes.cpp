// End to end: a picture and an XML export either replace their file whole or leave it byte for
// byte as it was. On a full disk (a file size limit on q9.exe) and with the target held open
// by another process (which Wine, as Windows may, reports as access denied), the old file stays, no new file is left in any folder, the box names the
// file and the reason, and the postprocessor bound to the kind does not run. While the save
// dialog is up nothing has been written anywhere. A name Windows keeps for a device (NUL.xml,
// con.bmp, lpt1.xml) is refused by name in the writer's one box, and nothing is written.
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e.h"
#include "html_handler.h"

namespace {

using q9drive::Box;

const int kExport = 45094, kPicture = 40131;

struct Road {
    const char *kind;
    int command;
    const wchar_t *dialog;
    const wchar_t *file;
    const wchar_t *failure; // the box's title and its first line
};
const Road kRoads[] = {
    {"picture", kPicture, L"Q9 - Spara 'Orderflöde' som bildfil", L"pic.bmp",
     L"Felmeddelande | Kunde inte spara diagram som bild."},
    {"xml", kExport, L"Q9 - Spara 'Orderflöde' som XML", L"export.xml",
     L"Q9 - Exportera till xml | Kunde inte skapa xml-fil."},
};

using e2e::filesIn;

struct Saving {
    std::wstring program, diagramFolder, target, record;
    e2e::DiagramSession r;
};

// The example open from a folder of its own, the targets in another, the recorder bound to
// both kinds of file.
void start(Saving &s, const wchar_t *tag, unsigned long long limit) {
    s.program = e2e::makeProgramFolder(tag, {{L"Q9PostProcInit.txt", "xml=rec %s\r\nbmp=rec %s\r\n"}}, {L"language.txt"});
    CopyFileW(e2e::HtmlHandler::recorderPath().c_str(), (s.program + L"rec.exe").c_str(), FALSE);
    s.diagramFolder = q9drive::makeTempFolder((std::wstring(tag) + L"_diagram").c_str());
    s.target = q9drive::makeTempFolder((std::wstring(tag) + L"_out").c_str());
    s.record = q9drive::makeTempFolder((std::wstring(tag) + L"_rec").c_str()) + L"inspelat.txt";
    e2e::SessionStart how;
    how.tag = tag;
    how.folder = s.diagramFolder;
    how.exe = s.program + L"q9.exe";
    how.env = {L"Q9_RECORD_FILE=" + s.record};
    how.fileSizeLimit = limit;
    s.r = e2e::startDiagram(how);
}

// Runs the command onto the existing target and answers the dialog's question whether to
// replace it; the failure boxes that follow, as "title | text".
std::vector<std::wstring> saveOver(Saving &s, const Road &road, const std::wstring &target) {
    const std::vector<std::wstring> targets = filesIn(s.target);
    EXPECT_TRUE(e2e::postCommandWhenReady(*s.r.q9, s.r.main, road.command)) << road.kind;
    HWND dialog = s.r.q9->waitWindow(L"#32770", road.dialog);
    EXPECT_TRUE(dialog) << road.kind;
    // Nothing is written before the user has chosen where.
    EXPECT_EQ(filesIn(s.diagramFolder), std::vector<std::wstring>{L"Orderflode.q9"}) << road.kind;
    EXPECT_EQ(filesIn(s.target), targets) << road.kind;
    EXPECT_TRUE(s.r.q9->fileDialog(road.dialog, target, true)) << road.kind;
    std::vector<std::wstring> failures;
    for (int i = 0; i < 3; ++i) {
        Box box;
        if (!s.r.q9->waitBox(box, failures.empty() ? 20000 : 1500)) break;
        if (box.text.find(L"Kunde inte") == std::wstring::npos) { // the dialog's own question
            s.r.q9->answer(box, IDYES);
            continue;
        }
        failures.push_back(box.title + L" | " + box.text);
        s.r.q9->answer(box, IDOK);
    }
    return failures;
}

void expectOldFileAndNothingElse(Saving &s, const Road &road, const std::vector<std::wstring> &targets,
                                 const std::wstring &target, const std::string &old) {
    EXPECT_EQ(q9drive::readFile(target), old) << road.kind;
    EXPECT_EQ(filesIn(s.target), targets) << road.kind;
    EXPECT_EQ(filesIn(s.diagramFolder), std::vector<std::wstring>{L"Orderflode.q9"}) << road.kind;
    EXPECT_EQ(e2e::recordedText(s.record, 0), L"") << road.kind << ": the postprocessor ran";
}

} // namespace

TEST(FileWrites, AFullDiskLeavesTheOldFileAndSaysWhichAndWhy) {
    Saving s;
    // The example's XML and its picture are larger than this; every other file q9.exe writes
    // (the session) is smaller.
    start(s, L"fw_full", 12 * 1024);
    ASSERT_TRUE(s.r.main && s.r.diagram);
    for (const Road &road : kRoads) {
        const std::wstring target = s.target + road.file;
        const std::string old = std::string("gammal ") + road.kind;
        q9drive::writeFile(target, old);
        const std::vector<std::wstring> targets = filesIn(s.target);
        // Wine reports a write past the limit as the device failing (ERROR_GEN_FAILURE); a
        // full disk proper says "Disken är full.".
        EXPECT_EQ(saveOver(s, road, target), std::vector<std::wstring>{std::wstring(road.failure) + L"\n\nFilen: " +
                                                                       target + L"\nEnheten fungerar inte."});
        expectOldFileAndNothingElse(s, road, targets, target, old);
    }
    e2e::closeProgram(s.r);
}

TEST(FileWrites, ATargetHeldByAnotherProgramIsLeftAsItWas) {
    Saving s;
    start(s, L"fw_held", 0);
    ASSERT_TRUE(s.r.main && s.r.diagram);
    for (const Road &road : kRoads) {
        const std::wstring target = s.target + road.file;
        const std::string old = std::string("gammal ") + road.kind;
        q9drive::writeFile(target, old);
        const std::vector<std::wstring> targets = filesIn(s.target);
        HANDLE hold = CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(hold, INVALID_HANDLE_VALUE);
        EXPECT_EQ(saveOver(s, road, target),
                  std::vector<std::wstring>{std::wstring(road.failure) + L"\n\nFilen: " + target +
                                            L"\nÅtkomst nekad: filen eller mappen är skrivskyddad eller får inte ändras."});
        CloseHandle(hold);
        expectOldFileAndNothingElse(s, road, targets, target, old);
    }
    // Let go, the same save replaces the file whole and the postprocessor runs on it.
    const std::wstring picture = s.target + kRoads[0].file;
    EXPECT_TRUE(saveOver(s, kRoads[0], picture).empty());
    EXPECT_EQ(q9drive::readFile(picture).substr(0, 2), "BM");
    EXPECT_EQ(filesIn(s.target), (std::vector<std::wstring>{kRoads[1].file, kRoads[0].file}));
    EXPECT_NE(e2e::waitForFile(s.record), "");
    e2e::closeProgram(s.r);
}

TEST(FileWrites, ANameKeptForADeviceIsRefusedByNameInOneBox) {
    Saving s;
    start(s, L"fw_device", 0);
    ASSERT_TRUE(s.r.main && s.r.diagram);
    const struct {
        const Road &road;
        const wchar_t *name;
    } cases[] = {{kRoads[1], L"NUL.xml"}, {kRoads[0], L"con.bmp"}, {kRoads[1], L"lpt1.xml"}, {kRoads[0], L"Aux .bmp"}};
    for (const auto &c : cases) {
        const std::wstring target = s.target + c.name;
        EXPECT_EQ(saveOver(s, c.road, target),
                  std::vector<std::wstring>{std::wstring(c.road.failure) + L"\n\nFilen: " + target +
                                            L"\nNamnet är reserverat för en enhet i Windows (som CON, PRN, AUX, NUL, "
                                            L"COM1 och LPT1) och kan inte vara ett filnamn."})
            << e2e::utf8(c.name);
        EXPECT_EQ(filesIn(s.target), std::vector<std::wstring>{}) << e2e::utf8(c.name);
        EXPECT_EQ(filesIn(s.diagramFolder), std::vector<std::wstring>{L"Orderflode.q9"}) << e2e::utf8(c.name);
        EXPECT_EQ(e2e::recordedText(s.record, 0), L"") << e2e::utf8(c.name) << ": the postprocessor ran";
    }
    e2e::closeProgram(s.r);
}
