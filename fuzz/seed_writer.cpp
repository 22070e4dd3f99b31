// seed_writer: writes the seeds that are too large to keep in the tree, at build time, into
// FOLDER/<target>/: diagrams near the reader's limits (254 objects, the most attribute rows,
// lines at and past the lexer's 4,095 characters, tables that run full), long chains and wide
// functions for the formula engine, long and deeply nested search expressions over many rows,
// macros that nest, loop and substitute into their longest lines, and markup reports of tens of
// kilobytes. Each seed begins with the control bytes its target reads first.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../bench/bench_file.h"

namespace {

using bench::dec;
using bench::signedText;

std::string g_folder;

void put(const char *target, const char *name, const std::string &bytes, size_t limit) {
    if (bytes.size() > limit) {
        std::fprintf(stderr, "seed_writer: %s/%s is %zu bytes, more than the %zu its target takes\n", target, name,
                     bytes.size(), limit);
        std::exit(1);
    }
    const std::string dir = g_folder + "/" + target;
    mkdir(g_folder.c_str(), 0777);
    mkdir(dir.c_str(), 0777);
    const std::string path = dir + "/" + name;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "seed_writer: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

std::string repeat(const std::string &piece, size_t times) {
    std::string t;
    for (size_t i = 0; i < times; ++i) t += piece;
    return t;
}

// ---- the diagram reader ---------------------------------------------------------------------
constexpr size_t kReaderInput = 64 * 1024; // fuzz_diagram.h: kMaxInput

// The benchmark's 254 objects without their free-text blocks ("X_fritext 2" and its two lines),
// so the whole diagram with its attribute rows and formulas fits the target, signed again.
std::string diagram254() {
    std::string full = bench::diagramText(), out;
    full = full.substr(0, full.rfind("checksum "));
    size_t at = 0;
    while (at < full.size()) {
        size_t end = full.find('\n', at);
        std::string line = full.substr(at, end - at + 1);
        at = end + 1;
        if (line.find("_fritext ") != std::string::npos) {
            for (int k = 0; k < 2; ++k) at = full.find('\n', at) + 1;
            continue;
        }
        out += line;
    }
    return signedText(out);
}

// The diagram object and processes with every text the reader takes and 40 attribute rows each,
// as many as fit.
std::string fullTexts() {
    std::string t = "diagram\nborder d 0 0 6500 4500\n" + bench::fullTexts("border", "d");
    for (int i = 0;; ++i) {
        std::string p = "process p" + dec(i) + " " + dec(150 * i) + " 100 " + dec(150 * i + 100) + " 160\n" +
                        bench::fullTexts("process", "p" + dec(i));
        if (t.size() + p.size() + 40 > kReaderInput - 1) break;
        t += p;
    }
    return signedText(t);
}

// Lines at the lexer's length, more tokens than it keeps, a connection line naming many ids, texts,
// attribute rows and formulas of the longest kind; then, at the end, lines past their limits,
// whose rests the reader takes as lines of their own.
std::string longLines() {
    std::string t = "diagram\nborder d 0 0 6500 4500\nattribut\nborder_info " + std::string(4080, 'B') + " K\n";
    t += "process p1 0 0 100 60" + repeat(" 7", 22) + "\n";
    t += "outstream";
    for (int i = 0; i < 40; ++i) t += " f" + dec(i);
    t += "\ninsignal " + repeat("s", 4085) + "\n";
    t += "attribut\nprocess_info " + repeat("Lång^", 600) + " Kort 1700000000 1 1 1 0 1 0 1 0\n";
    t += "process_fritext 2\n" + std::string(4094, 'x') + "\n" + std::string(4000, 'y') + "\n";
    t += "process_attributes\n3\n1\n1\nID\np1\n\n\n" + std::string(1000, 'k') + "\n";
    t += "1\n2\n" + std::string(300, 'N') + "\n" + std::string(1000, '9') + "\nkr\n$ID * 2\n\n";
    t += "0\n3\nSumma\n\n\n" + repeat("$N ", 333) + "\nFormel\n";
    t += "store st1 50 330" + repeat(" 1", 22) + "\n";
    t += "flow f0 100 30 125 30 125 120 150 120" + repeat(" 5", 15) + "\n";
    t += "product Paket 1 0\nitem Std " + std::string(3000, 'S') + "\n1\nLängd=" + std::string(1000, '4') + "\n";
    t += "note n0 0 0 200 60\nattribut\nnote_info n0 " + std::string(300, 'n') + " Arial 10 1\nnote_text 1\n" +
         std::string(1000, 't') + "\n";
    t += "process p2 200 0 300 60\nattribut\nprocess_fritext 3\n" + std::string(4096, 'y') + "\n" +
         std::string(4800, 'z') + "\nslut\n";
    t += "process_info " + repeat("Lång^", 900) + " Kort\ninsignal " + repeat("s", 4200) + "\n";
    return signedText(t);
}

// More records than the object table holds, and more connections of one kind than its table.
std::string overfull() {
    std::string t = "diagram\nborder d 0 0 6500 4500\n";
    for (int i = 0; i < 130; ++i) t += "process p" + dec(i) + " " + dec(10 * i) + " 10 " + dec(10 * i + 8) + " 18\n";
    t += "process p0 0 0 0 0\ninsignal";
    for (int i = 0; i < 270; ++i) t += " s" + dec(i);
    t += "\n";
    for (int i = 0; i < 140; ++i) t += "event e" + dec(i) + " " + dec(10 * i) + " 40 " + dec(10 * i + 8) + " 48\n";
    return signedText(t);
}

void readerSeeds() {
    // The first byte answers every box: 0 is Ja (go on reading), 1 Nej (go on without showing
    // format errors), 2 Avbryt (stop at the first). The whole diagrams stop where a mutation
    // first breaks them: every line after a format error is one too, and each is audited.
    const std::string ja(1, '\0'), avbryt(1, '\2');
    put("fuzz_reader", "diagram_254_objects", avbryt + diagram254(), kReaderInput);
    put("fuzz_reader", "full_texts", avbryt + fullTexts(), kReaderInput);
    put("fuzz_reader", "long_lines", ja + longLines(), kReaderInput);
    put("fuzz_reader", "overfull_tables", ja + overfull(), kReaderInput);
    // The benchmark's file cut to the target's size: its check fails and the read stops mid-record.
    put("fuzz_reader", "cut_short", "\x01" + bench::diagramText().substr(0, kReaderInput - 1), kReaderInput);
}

// ---- the formula engine ---------------------------------------------------------------------
constexpr size_t kFormulaInput = 16 * 1024;

void formulaSeeds() {
    // The first byte answers the boxes (two bits a box): 0x55 is Ja to every box.
    std::string chain = "\x55";
    // 40 rows over three objects: a chain p1.R0 -> p2.R1 -> p3.R2 -> p1.R3 ... to the end, each in
    // operator form, so every step lowers the depth.
    for (int r = 0; r < 39; ++r) chain += "R" + dec(r) + ":=$p" + dec((r + 1) % 3 + 1) + ".R" + dec(r + 1) + " + 1\n";
    chain += "R39:7\n";
    put("fuzz_formula", "chain_of_40_rows", chain, kFormulaInput);

    // Functions with the most arguments, each a reference, and formulas of 1,023 characters.
    std::string wide = "\x11";
    wide += "ID:p1\nA:=#sum" + repeat(" $p1.B", 40) + "\n";
    wide += "B:=@max" + repeat(" $p2.C", 60) + "\n";
    wide += "C:=#max" + repeat(" 12345", 200) + "\n";
    wide += "D:=" + repeat("$", 1100) + "\n";
    wide += "E:=$" + std::string(200, 'o') + "." + std::string(200, 'k') + " * $B\n";
    wide += "F:=#cnt" + repeat(" x", 600) + "\n";
    wide += "G:=@min" + repeat(" $p3.G", 300) + "\n";
    wide += "H:=$A = " + std::string(1500, '1') + "\n";
    put("fuzz_formula", "wide_functions", wide, kFormulaInput);

    // Every row refers to three others: a lattice that the depth limit cuts, answered Nej.
    std::string lattice(1, '\0');
    for (int r = 0; r < 40; ++r)
        lattice += "L" + dec(r) + ":=#sum $p" + dec(r % 3 + 1) + ".L" + dec((r + 1) % 40) + " $L" + dec((r + 7) % 40) +
                   " $p" + dec((r + 2) % 3 + 1) + ".L" + dec((r + 13) % 40) + "\n";
    put("fuzz_formula", "lattice", lattice, kFormulaInput);
}

// ---- the search language --------------------------------------------------------------------
constexpr size_t kSearchInput = 8 * 1024;

std::string searchRows(int count) {
    std::string t;
    for (int i = 0; i < count; ++i)
        t += "\nTYP=" + std::string(i % 3 ? "process" : "lager") + "\nNAMN=objekt_" + dec(i) + "\nANTAL=" + dec(i * 7) +
             "\nTEXT=" + repeat("ord ", i % 9) + "\n";
    return t;
}

void searchSeeds() {
    // Parentheses nested deeper than the operator stack is deep, around one comparison.
    put("fuzz_search", "nested", repeat("(", 300) + "$ANTAL > 10" + repeat(")", 300) + searchRows(20), kSearchInput);
    // Negations and alternatives, each its own operator: more than the program holds.
    std::string chain;
    for (int i = 0; i < 120; ++i) chain += std::string(i ? (i % 2 ? " | " : " & ") : "") + "!($NAMN ^= objekt_" + dec(i) + ")";
    put("fuzz_search", "long_chain", chain + searchRows(40), kSearchInput);
    // Quoted constants that fill the token store, and a token past 255 characters.
    // The first character '!' (odd) also turns the column checker on.
    std::string quoted = "!($TEXT ~= '" + repeat("ord ", 300) + "' | $NAMN = " + std::string(400, 'n') + " | $TYP %= pro%ess)";
    put("fuzz_search", "long_tokens", quoted + searchRows(30), kSearchInput);
    // Many rows of many columns and two-column comparisons.
    std::string rows;
    for (int i = 0; i < 200; ++i) rows += "\nA=" + dec(i) + "\nB=" + dec(200 - i) + "\n";
    put("fuzz_search", "many_rows", "$A < $B & * $A | $B >= 100 & $A => 7" + rows, kSearchInput);
}

// ---- the command language -------------------------------------------------------------------
constexpr size_t kMacroInput = 8 * 1024;

void macroSeeds() {
    // The input is the macro file ("fuzz.mcr") and, line by line, what is typed.
    std::string nest = "# nesting and loops\nladda fuzz\nom {laddad fuzz} skriv inne &a &b &c\n"
                       "ominte {omlika &a 1} kör fuzz a=&a&a b=&b c=&c\nomstörre 3 &a skriv större\n"
                       "utför skriv {skriv {skriv {skriv djupt}}}\nrepetera 5 skriv varv &a\n"
                       "logg öppna fuzz.log\nlogg på\nskriv " + repeat("&b", 500) + "\nlogg av\nlogg stäng\n"
                       "spåra\nlista\nexec prog &a\nexecw prog &b\neditera fuzz\nhoppa 2\nåterta\nkasta fuzz\n"
                       "vänteläge\nhjälp\nkör fuzz a=1 b=" + std::string(1000, 'b') + " c=" + std::string(1000, 'c') + "\n"
                       "avbryt\n";
    put("fuzz_macro", "nesting_and_loops", nest, kMacroInput);
    // Lines at the engine's 2,047 characters, before and after substitution.
    std::string longest = "skriv " + std::string(2041, 'x') + "\nskriv " + std::string(2042, 'y') + "\n" +
                          "skriv " + repeat("&b", 1020) + "\n" + "kör fuzz a=" + std::string(2030, 'a') + "\n";
    put("fuzz_macro", "longest_lines", longest, kMacroInput);
}

// ---- the search window ----------------------------------------------------------------------
constexpr size_t kSearchGuiInput = 16 * 1024;

void searchGuiSeeds() {
    std::string t;
    for (int i = 0; i < 300; ++i)
        t += "TYP=" + std::string(i % 2 ? "process" : "lager") + "\tNAMN=n" + dec(i) + "\tANTAL=" + dec(i % 17) +
             (i % 5 ? "\tBELOPP=" + dec(i * 3) : std::string()) + "\n";
    t += "\n";
    for (int i = 0; i < 110; ++i) t += "sök " + repeat("(", i % 7) + "$ANTAL > " + dec(i % 17) + repeat(")", i % 7) + "\n";
    t += "sorteringslista NAMN=fallande ANTAL=s BELOPP\nkolumnlista NAMN ANTAL BELOPP TYP\n!k 0\n!k 1 c\n!d 0 2\n"
         "!w 1 " + dec(1 << 20) + "\n!r 50\nbacka 99\nnästa 99\nstryk $TYP = lager\ndöljtomma\nvisatomma\n"
         "framhäv $ANTAL = 3\ndölj BELOPP\nvisa BELOPP\nläggtill " + repeat("X ", 60) + "\nstopp\n";
    put("fuzz_searchgui", "long_history", t, kSearchGuiInput);
}

// ---- the print markup -----------------------------------------------------------------------
constexpr size_t kMarkupInput = 64 * 1024;

// A report as the program writes it: headings, fonts, indents, label lines and long paragraphs.
std::string report(int objects) {
    std::string t = "COMMAND FONT BODY\nHEADING H1 Rapport över diagrammet\n";
    for (int i = 0; i < objects; ++i) {
        t += "HEADING H2 Process p" + dec(i) + "\nCOMMAND INDENT 4\nBeteckning:\\\nINDENT 30 Process nummer " + dec(i) +
             "\nSTRINGS 3 a\nrad ett\nrad två\trad tre\nCOMMAND INDENT 0\n" +
             repeat("Beskrivande text om processen som bryts över raderna. ", 6 + i % 9) + "\n";
        if (i % 25 == 24) t += "COMMAND FORMFEED\nCOMMAND GOTO ABS 0 0\nCOMMAND LINEFEED 3\n";
    }
    return t;
}

void markupSeeds() {
    // The first two bytes choose the page (wide and tall) and word wrap on.
    put("fuzz_markup", "long_report", std::string("\xff\x01", 2) + report(90), kMarkupInput);
    // A narrow, short page with fixed pitch and tabs.
    put("fuzz_markup", "narrow_report", std::string("\x31\x03", 2) + report(30), kMarkupInput);
    // One paragraph of thousands of words, and a word longer than the reader's line.
    put("fuzz_markup", "long_paragraph",
        std::string("\x8a\x01", 2) + repeat("ord ", 3000) + "\n" + std::string(5000, 'w') + "\n", kMarkupInput);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: seed_writer FOLDER\n");
        return 2;
    }
    g_folder = argv[1];
    readerSeeds();
    formulaSeeds();
    searchSeeds();
    macroSeeds();
    searchGuiSeeds();
    markupSeeds();
    return 0;
}
