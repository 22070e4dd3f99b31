// End to end: "Exportera till xml" through its save dialog: the file xmllint reads back, with
// the formulas of the moment and the texts escaped; a cancelled dialog writes nothing; a file
// that cannot be replaced says which and why and leaves the old one as it was.
#include <gtest/gtest.h>

#include "e2e.h"

namespace {

using q9drive::Box;

const int kExport = 45094;
const std::wstring kTitle = L"Q9 - Spara 'Pris € & <x>' som XML";

// A diagram whose label, text and attributes need escaping, with a formula.
std::string fixture() {
    return e2e::signDiagram(
        "diagram\n"
        "border d1 0 0 2400 1600\n"
        "attribut\n"
        "border_info Pris^€^&^<x> Pris^€^&^<x> 0 0 0 0 0 1 0\n"
        "process p1 400 300 650 450 0 0 10284011\n"
        "attribut\n"
        "process_info Ta^emot Ta^<emot> 0 0 1 0 0 0 0 1 0\n"
        "process_fritext 2\n"
        "a & b < c \x93\x94\n"
        "$: Kostnad=12 & 13\n"
        "process_attributes\n"
        "3\n"
        "1\n1\nID\np1\n\n\n\n"
        "1\n2\nKostnad\n1200\n\n\n\n"
        "0\n3\nTotalt\n\n\n$Kostnad * 2\n\n");
}

std::string lines(std::initializer_list<const char *> parts) {
    std::string s;
    for (const char *p : parts) s += std::string(p) + "\r\n";
    return s;
}

} // namespace

TEST(XmlExportMenu, TheMenuWritesAFileXmllintReadsBack) {
    e2e::SessionStart how;
    how.tag = L"xml_menu";
    how.diagram = fixture();
    e2e::DiagramSession r = e2e::startDiagram(how);
    ASSERT_TRUE(r.main && r.diagram);

    const std::wstring out = r.folder + L"ut fil.xml";
    r.q9->postCommand(r.main, kExport);
    ASSERT_TRUE(r.q9->fileDialog(kTitle, out, true));
    const std::string bytes = e2e::waitForFile(out);
    ASSERT_FALSE(bytes.empty());
    const std::string head = lines({"<?xml version=\"1.0\" encoding=\"ISO8859-1\" ?>", "<diagram>"});
    EXPECT_EQ(bytes.compare(0, head.size(), head), 0);
    EXPECT_NE(bytes.find("\t<dglobal designation=\"Pris &#8364; &amp; &lt;x&gt;\">\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\t<process designation=\"Ta &lt;emot&gt;\">\r\n"), std::string::npos);
    EXPECT_NE(bytes.find(lines({"\t\t<text number_of_rows=\"2\">", "\t\t\ta &amp; b &lt; c &#8220;&#8221;",
                                "\t\t\t$: Kostnad=12 &amp; 13", "\t\t</text>", "\t\t<Kostnad>", "\t\t\t12 &amp; 13",
                                "\t\t</Kostnad>"})),
              std::string::npos);
    // The formula's value is that of the moment of the export.
    EXPECT_NE(bytes.find(lines({"\t\t\t\t<formula>", "\t\t\t\t\t$Kostnad * 2", "\t\t\t\t</formula>", "\t\t\t\t<value>",
                                "\t\t\t\t\t2400", "\t\t\t\t</value>"})),
              std::string::npos);
    EXPECT_EQ(bytes.find("\n\n"), std::string::npos);

    const e2e::LintResult lint = e2e::xmllint(out);
    EXPECT_EQ(lint.code, 0) << lint.output;
    EXPECT_EQ(lint.output, "");
    const e2e::LintResult utf8 = e2e::xmllint(out, "--encode UTF-8");
    EXPECT_NE(utf8.output.find("designation=\"Pris \xe2\x82\xac &amp; &lt;x&gt;\""), std::string::npos) << utf8.output;

    // Cancelled: nothing is written and nothing is said.
    const std::wstring other = r.folder + L"annan.xml";
    ASSERT_TRUE(e2e::postCommandWhenReady(*r.q9, r.main, kExport));
    ASSERT_TRUE(r.q9->fileDialog(kTitle, other, false));
    EXPECT_TRUE(e2e::noBoxFor(*r.q9, 1000));
    EXPECT_EQ(GetFileAttributesW(other.c_str()), INVALID_FILE_ATTRIBUTES);
    e2e::closeProgram(r);
}

TEST(XmlExportMenu, AFileThatCannotBeReplacedSaysWhichAndWhy) {
    e2e::SessionStart how;
    how.tag = L"xml_locked";
    how.diagram = fixture();
    e2e::DiagramSession r = e2e::startDiagram(how);
    ASSERT_TRUE(r.main && r.diagram);
    const std::wstring locked = r.folder + L"låst.xml";
    q9drive::writeFile(locked, "gammal");
    HANDLE hold = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);

    r.q9->postCommand(r.main, kExport);
    ASSERT_TRUE(r.q9->fileDialog(kTitle, locked, true));
    std::vector<std::wstring> texts;
    for (int i = 0; i < 3; ++i) {
        Box box;
        if (!r.q9->waitBox(box, 20000)) break;
        // The dialog's own question whether to replace the file comes first.
        if (box.text.find(L"Kunde inte") == std::wstring::npos) {
            r.q9->answer(box, IDYES);
            continue;
        }
        texts.push_back(box.title + L" | " + box.text);
        r.q9->answer(box, IDOK);
    }
    CloseHandle(hold);
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"Q9 - Exportera till xml | Kunde inte skapa xml-fil.\n\nFilen: " +
                                                locked +
                                                L"\nÅtkomst nekad: filen eller mappen är skrivskyddad eller får inte ändras."}));
    EXPECT_EQ(q9drive::readFile(locked), "gammal");
    e2e::closeProgram(r);
}
