// End to end: postprocessors bound in a private program folder's "Q9PostProcInit.txt": the
// recorder started after an XML export, a saved picture and at exit, with its arguments whole
// and its show state; the copy by cmd /c of the list's example; the boxes of a variable that
// cannot be expanded, with nothing started; a program that is no program; a program that only
// the current folder holds never starts; a batch file given a name that cmd would read; and the
// -verify message without the file.
#include <gtest/gtest.h>

#include "e2e.h"
#include "html_handler.h"

namespace {

using q9drive::Box;

const int kExport = 45094, kPicture = 40131;
const std::wstring kXmlTitle = L"Q9 - Spara 'Orderflöde' som XML";
const std::wstring kPictureTitle = L"Q9 - Spara 'Orderflöde' som bildfil";

struct Bound {
    std::wstring program; // the private program folder
    std::wstring work;    // the diagram's folder
    std::wstring record;  // the recorder's file
    e2e::DiagramSession r;
};

// The program folder with the list and the recorder as rec.exe; the example diagram open.
Bound start(const wchar_t *tag, const std::string &list, std::vector<std::wstring> env = {},
            const std::wstring &cwd = L"") {
    Bound s;
    s.program = e2e::makeProgramFolder(tag, {{L"Q9PostProcInit.txt", list}}, {L"language.txt"});
    CopyFileW(e2e::HtmlHandler::recorderPath().c_str(), (s.program + L"rec.exe").c_str(), FALSE);
    s.work = q9drive::makeTempFolder((std::wstring(tag) + L"_work").c_str());
    s.record = s.work + L"inspelat.txt";
    env.push_back(L"Q9_RECORD_FILE=" + s.record);
    env.push_back(L"Q9_RECORD_SHOW=1");
    e2e::SessionStart how;
    how.tag = tag;
    how.folder = s.work;
    how.exe = s.program + L"q9.exe";
    how.env = env;
    how.cwd = cwd;
    s.r = e2e::startDiagram(how);
    return s;
}

// The recorder's lines once there are n of them (what stands there when the time is up).
std::vector<std::wstring> recorded(const std::wstring &file, std::size_t n, DWORD ms = 8000) {
    std::vector<std::wstring> lines;
    for (DWORD waited = 0;; waited += 100) {
        lines.clear();
        std::wstring text = e2e::recordedText(file, 0);
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find(L'\n', at);
            if (end == std::wstring::npos) break;
            lines.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        if (lines.size() >= n || waited >= ms) return lines;
        q9drive::pause(100);
    }
}

std::vector<std::wstring> texts(const std::vector<Box> &boxes) {
    std::vector<std::wstring> t;
    for (const Box &b : boxes) t.push_back(b.title + L" | " + b.text);
    return t;
}

std::vector<Box> boxesFor(e2e::DiagramSession &r) {
    std::vector<Box> seen;
    e2e::answerStartupBoxes(*r.q9, r.main, &seen);
    return seen;
}

} // namespace

TEST(PostprocessorRuns, TheRecorderRunsAfterAnExportAPictureAndAtExit) {
    Bound s = start(L"pp_recorder", "# the test's bindings\r\nxml=rec %s\r\nbmp=@rec %s\r\nexit=rec %s\r\n");
    ASSERT_TRUE(s.r.main && s.r.diagram);
    // A path with blanks and what looks like a variable: one argument, as it is.
    const std::wstring xml = s.work + L"a b %{TEMP}.xml";
    ASSERT_TRUE(e2e::postCommandWhenReady(*s.r.q9, s.r.main, kExport));
    ASSERT_TRUE(s.r.q9->fileDialog(kXmlTitle, xml, true));
    EXPECT_EQ(recorded(s.record, 1), std::vector<std::wstring>{L"show=" + std::to_wstring(SW_SHOWNORMAL) + L"|" + xml});

    const std::wstring picture = s.work + L"bild.bmp";
    ASSERT_TRUE(e2e::postCommandWhenReady(*s.r.q9, s.r.main, kPicture));
    ASSERT_TRUE(s.r.q9->fileDialog(kPictureTitle, picture, true));
    const std::vector<std::wstring> two = recorded(s.record, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1], L"show=" + std::to_wstring(SW_HIDE) + L"|" + picture) << "\"@\" hides it";

    EXPECT_TRUE(e2e::closeProgram(s.r).empty());
    const std::vector<std::wstring> three = recorded(s.record, 3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[2], L"show=" + std::to_wstring(SW_SHOWNORMAL) + L"|q9.log|commandHistory.txt|viewHistory.txt");
}

TEST(PostprocessorRuns, TheListsCopyByCmdAndProgramsFoundOnlyWhereTheyMayBe) {
    const std::wstring temp = q9drive::makeTempFolder(L"pp_temp");
    const std::wstring cwd = q9drive::makeTempFolder(L"pp_cwd");
    CopyFileW(e2e::HtmlHandler::recorderPath().c_str(), (cwd + L"cwdonly.exe").c_str(), FALSE);
    std::wstring bare = temp.substr(0, temp.size() - 1);
    Bound s = start(L"pp_copy", "xml=@cmd /c copy %s %%{TEMP}\\out.xml\r\nbmp=cwdonly %s\r\nexit=notaprogram.txt %s\r\n",
                    {L"TEMP=" + bare}, cwd);
    q9drive::writeFile(s.program + L"notaprogram.txt", "bara text\r\n");
    ASSERT_TRUE(s.r.main && s.r.diagram);

    const std::wstring xml = s.work + L"kopia källa.xml";
    ASSERT_TRUE(e2e::postCommandWhenReady(*s.r.q9, s.r.main, kExport));
    ASSERT_TRUE(s.r.q9->fileDialog(kXmlTitle, xml, true));
    const std::string written = e2e::waitForFile(xml);
    EXPECT_EQ(e2e::waitForFile(temp + L"out.xml"), written);
    EXPECT_FALSE(written.empty());

    // The current folder holds cwdonly.exe: it is never looked for there.
    const std::wstring picture = s.work + L"bild.bmp";
    ASSERT_TRUE(e2e::postCommandWhenReady(*s.r.q9, s.r.main, kPicture));
    ASSERT_TRUE(s.r.q9->fileDialog(kPictureTitle, picture, true));
    EXPECT_EQ(texts(boxesFor(s.r)), std::vector<std::wstring>{L"Q9: Fel vid körning av postprocessor | Fel vid körning av "
                                                              L"postprocessor\n\t\"cwdonly " + picture +
                                                              L"\"\nFilen hittades ej"});
    EXPECT_TRUE(recorded(s.record, 1, 500).empty());

    // At exit: a text file is no program.
    EXPECT_EQ(texts(e2e::closeProgram(s.r)),
              std::vector<std::wstring>{L"Q9: Fel vid körning av postprocessor | Fel vid körning av postprocessor\n\t\""
                                        L"notaprogram.txt q9.log commandHistory.txt viewHistory.txt\" \nFilen har ett "
                                        L"felaktigt format"});
}

// A diagram named with cmd's metacharacters: its picture and its XML file reach the recorder
// through cmd /c as one literal argument each. Were the name read by cmd, "&calc&" would start
// calc (here a second recorder, first on PATH) and the variable would be expanded. The system
// drops a trailing dot from "cmd.exe.", so that is cmd too.
TEST(PostprocessorRuns, ThroughCmdANameWithItsMetacharactersIsOneLiteralArgument) {
    const std::wstring name = L"Order&calc&(1)^%Q9_E2E_VAR%!Q9_E2E_VAR!";
    const std::wstring work = q9drive::makeTempFolder(L"pp_meta_work");
    e2e::SessionStart how;
    how.tag = L"pp_meta";
    how.folder = work;
    how.fileName = name + L".q9";
    const std::wstring program = e2e::makeProgramFolder(
        L"pp_meta", {{L"Q9PostProcInit.txt", "bmp=@cmd.exe. /c rec %s\r\nxml=cmd /c rec \"%s\"\r\n"}}, {L"language.txt"});
    how.exe = program + L"q9.exe";
    for (const wchar_t *exe : {L"rec.exe", L"calc.exe"})
        CopyFileW(e2e::HtmlHandler::recorderPath().c_str(), (program + exe).c_str(), FALSE);
    const std::wstring record = work + L"inspelat.txt";
    // cmd looks for the programs it is asked to run along PATH.
    wchar_t path[8192] = L"";
    GetEnvironmentVariableW(L"PATH", path, 8192);
    how.env = {L"Q9_RECORD_FILE=" + record, L"Q9_E2E_VAR=EXPANDED", L"PATH=" + program + L";" + path};
    e2e::DiagramSession r = e2e::startDiagram(how);
    ASSERT_TRUE(r.main && r.diagram);
    // Done once cmd and every program it may have started have ended.
    auto settled = [&](std::size_t n) {
        std::vector<std::wstring> lines = recorded(record, n);
        for (int i = 0; i < 300; ++i) {
            if (!q9drive::programRunning(L"cmd.exe") && !q9drive::programRunning(L"rec.exe") &&
                !q9drive::programRunning(L"calc.exe"))
                break;
            q9drive::pause(100);
        }
        return recorded(record, n, 0);
    };

    const std::wstring picture = work + name + L".bmp";
    ASSERT_TRUE(e2e::postCommandWhenReady(*r.q9, r.main, kPicture));
    ASSERT_TRUE(r.q9->fileDialog(kPictureTitle, picture, true));
    EXPECT_EQ(settled(1), std::vector<std::wstring>{picture});

    const std::wstring xml = work + name + L" x.xml";
    ASSERT_TRUE(e2e::postCommandWhenReady(*r.q9, r.main, kExport));
    ASSERT_TRUE(r.q9->fileDialog(kXmlTitle, xml, true));
    EXPECT_EQ(settled(2), (std::vector<std::wstring>{picture, xml}));
    e2e::closeProgram(r);
}

// A batch file runs through cmd: a name with cmd's metacharacters reaches it as one argument,
// and cmd runs nothing the name holds; the batch is the program folder's, never the one of the
// same name that the current folder (here the XML's folder) holds. The injected "q9inj" and the
// planted batch files each leave a mark beside them.
TEST(PostprocessorRuns, ABatchFileGetsTheNameWholeAndIsNeverTheCurrentFolders) {
    const std::string forward = "@\"%~dp0rec.exe\" %1\r\n", mark = "@echo %~nx0>> \"%~dp0marks.txt\"\r\n";
    const std::wstring work = q9drive::makeTempFolder(L"pp_bat_work");
    for (const wchar_t *planted : {L"post.bat", L"POST.CMD", L"q9inj.bat"}) q9drive::writeFile(work + planted, mark);
    const std::wstring program = e2e::makeProgramFolder(
        L"pp_bat",
        {{L"Q9PostProcInit.txt", "xml=post.bat %s\r\nbmp=@POST.CMD \"%s\"\r\n"}, {L"post.bat", forward},
         {L"POST.CMD", forward}, {L"q9inj.bat", mark}},
        {L"language.txt"});
    CopyFileW(e2e::HtmlHandler::recorderPath().c_str(), (program + L"rec.exe").c_str(), FALSE);
    const std::wstring record = work + L"inspelat.txt";
    wchar_t path[8192] = L"";
    GetEnvironmentVariableW(L"PATH", path, 8192);
    e2e::SessionStart how;
    how.tag = L"pp_bat";
    how.folder = work;
    how.cwd = work;
    how.exe = program + L"q9.exe";
    how.env = {L"Q9_RECORD_FILE=" + record, L"PATH=" + program + L";" + path};
    e2e::DiagramSession r = e2e::startDiagram(how);
    ASSERT_TRUE(r.main && r.diagram);
    auto settled = [&](std::size_t n) {
        recorded(record, n);
        for (int i = 0; i < 300; ++i) {
            if (!q9drive::programRunning(L"cmd.exe") && !q9drive::programRunning(L"rec.exe")) break;
            q9drive::pause(100);
        }
        return recorded(record, n, 0);
    };

    const std::wstring xml = work + L"a&q9inj&.xml";
    ASSERT_TRUE(e2e::postCommandWhenReady(*r.q9, r.main, kExport));
    ASSERT_TRUE(r.q9->fileDialog(kXmlTitle, xml, true));
    EXPECT_EQ(settled(1), std::vector<std::wstring>{xml});

    const std::wstring picture = work + L"b&q9inj&(1).bmp";
    ASSERT_TRUE(e2e::postCommandWhenReady(*r.q9, r.main, kPicture));
    ASSERT_TRUE(r.q9->fileDialog(kPictureTitle, picture, true));
    EXPECT_EQ(settled(2), (std::vector<std::wstring>{xml, picture}));
    e2e::closeProgram(r);
    for (const std::wstring &folder : {work, program})
        EXPECT_EQ(GetFileAttributesW((folder + L"marks.txt").c_str()), INVALID_FILE_ATTRIBUTES)
            << folder << ": " << q9drive::readFile(folder + L"marks.txt");
}

TEST(PostprocessorRuns, AVariableThatCannotBeExpandedStartsNothing) {
    Bound s = start(L"pp_expand", "xml=rec %%{NOSUCHVAR}\\x %s\r\nbmp=rec %%{TEMP\r\n");
    ASSERT_TRUE(s.r.main && s.r.diagram);
    const std::wstring xml = s.work + L"ut.xml";
    ASSERT_TRUE(e2e::postCommandWhenReady(*s.r.q9, s.r.main, kExport));
    ASSERT_TRUE(s.r.q9->fileDialog(kXmlTitle, xml, true));
    EXPECT_EQ(texts(boxesFor(s.r)),
              std::vector<std::wstring>{L"Q9: Miljövariabel kan inte översättas | Miljövariabeln\n\tNOSUCHVAR\ni "
                                        L"uttrycket\n\trec %{NOSUCHVAR}\\x " +
                                        xml + L"\nkan inte översättas. Den saknas i miljövariabellistan."});
    ASSERT_TRUE(e2e::postCommandWhenReady(*s.r.q9, s.r.main, kPicture));
    ASSERT_TRUE(s.r.q9->fileDialog(kPictureTitle, s.work + L"bild.bmp", true));
    EXPECT_EQ(texts(boxesFor(s.r)),
              std::vector<std::wstring>{L"Q9: Fel vid översättning av variabler | Vid översättningen av strängen:\n\t"
                                        L"rec %{TEMP\nhittades inte den avslutande parentesen i ett variablenamn.\n"
                                        L"Formen för en variabel är %%{...}"});
    EXPECT_TRUE(recorded(s.record, 1, 500).empty());
    e2e::closeProgram(s.r);
}

TEST(PostprocessorRuns, VerifyWithoutTheListNamesTheProgramFolder) {
    const std::wstring program = e2e::makeProgramFolder(L"pp_verify", {}, {L"language.txt"});
    q9drive::Q9::Options o;
    o.arguments = L"-notod -verify PostProcInit";
    o.exe = program + L"q9.exe";
    q9drive::Q9 q9(o);
    std::vector<Box> boxes;
    for (int i = 0; i < 10; ++i) {
        Box b;
        if (!q9.waitBox(b, 8000)) break;
        boxes.push_back(b);
        q9.answer(b, b.buttons.front().id);
        if (b.title == L"Q9 - Postprocessor") break;
    }
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().title + L" | " + boxes.back().text,
              L"Q9 - Postprocessor | \n\n Kunde inte hitta eller öppna filen \n\n\tQ9PostProcInit.txt\n\n i katalogen\n\n\t" +
                  program.substr(0, program.size() - 1) + L"\n\n");
    e2e::collectBoxesClosingMainWindow(q9, 15000);
}
