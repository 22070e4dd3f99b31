// bench_file.h: the text of a diagram file of 254 objects (the most a diagram holds beside the
// margin and the diagram object) and about 76 kB, signed: the bench_diagram.h layout written as
// a file, as the reader and the start-up benchmarks read it.
#pragma once
#include <cstdio>
#include <string>

#include "reader/checksum.h"
#include "reader/integrity.h"

namespace bench {

// A number as decimal text.
inline std::string dec(int v) { return std::to_string(v); }

// The bench_diagram.h layout written as a file: processes in a chain of flows, an event and
// a signal above each, resources with links below, stores, terminals, references and notes,
// every object with texts and attribute rows as real diagrams carry them.
inline std::string diagramText() {
    std::string t = "# 254 objekt\ndiagram\nborder d 0 0 6500 4500\nattribut\nborder_info Prestanda Prest\n";
    auto texts = [&](const char *kind, const std::string &id) {
        t += "attribut\n";
        t += std::string(kind) + "_fritext 2\n";
        for (int k = 0; k < 2; ++k) t += "Beskrivande rad nummer " + dec(k) + " för objektet " + id + " i diagrammet.\n";
        t += std::string(kind) + "_attributes\n3\n1\n1\nID\n" + id + "\n\n\nGenererad av Q9\n";
        t += "1\n2\nKostnad\n" + dec(100 + id.size()) + "\n\n\n\n0\n3\nSumma\n\n\n$Kostnad * 2\nFormel\n";
    };
    for (int i = 0; i < 40; ++i) {
        const int x = 150 * i, y = 90 * i + 100;
        t += "process p" + dec(i) + " " + dec(x) + " " + dec(y) + " " + dec(x + 100) + " " + dec(y + 60) + "\n";
        if (i > 0) t += "instream f" + dec(i - 1) + "\n";
        if (i < 39) t += "outstream f" + dec(i) + "\n";
        t += "insignal s" + dec(i) + "\n";
        if (i < 30) t += "inlinks l" + dec(i) + "\n";
        t += "attribut\nprocess_info Process^" + dec(i) + " P" + dec(i) + "\n";
        texts("process", "p" + dec(i));
        t += "event e" + dec(i) + " " + dec(x + 10) + " " + dec(y - 80) + " " + dec(x + 70) + " " + dec(y - 45) + "\n";
        t += "outsignal s" + dec(i) + "\n";
        texts("event", "e" + dec(i));
    }
    for (int i = 0; i < 30; ++i) {
        const int x = 150 * i, y = 90 * i + 100;
        t += "resource r" + dec(i) + " " + dec(x) + " " + dec(y + 100) + " " + dec(x + 100) + " " + dec(y + 140) + "\n";
        t += "outlinks l" + dec(i) + "\n";
        texts("resource", "r" + dec(i));
    }
    for (int i = 0; i < 10; ++i) {
        t += "store st" + dec(i) + " " + dec(150 * i + 50) + " " + dec(90 * i + 330) + "\n";
        texts("store", "st" + dec(i));
        t += "terminal t" + dec(i) + " " + dec(150 * (i + 10)) + " " + dec(90 * (i + 10) + 300) + " " +
             dec(150 * (i + 10) + 60) + " " + dec(90 * (i + 10) + 360) + "\n";
        texts("terminal", "t" + dec(i));
        t += "reference rf" + dec(i) + " " + dec(150 * (i + 20)) + " " + dec(90 * (i + 20) + 300) + " " +
             dec(150 * (i + 20) + 100) + " " + dec(90 * (i + 20) + 360) + "\n";
        texts("reference", "rf" + dec(i));
    }
    for (int i = 0; i < 5; ++i) {
        const int x = 150 * (i + 30), y = 90 * (i + 30) + 300;
        t += "note n" + dec(i) + " " + dec(x) + " " + dec(y) + " " + dec(x + 200) + " " + dec(y + 60) + "\n";
        t += "attribut\nnote_info n" + dec(i) + " Notering Arial 10 1\nnote_text 1\nText i en notering\n";
    }
    for (int i = 0; i < 39; ++i) {
        const int x = 150 * i, y = 90 * i + 100;
        t += "flow f" + dec(i) + " " + dec(x + 100) + " " + dec(y + 30) + " " + dec(x + 125) + " " + dec(y + 30) + " " +
             dec(x + 125) + " " + dec(y + 120) + " " + dec(x + 150) + " " + dec(y + 120) + "\n";
        texts("pipe", "f" + dec(i));
        t += "product Paket" + dec(i % 5) + " 2 0\nitem Std Skruv" + dec(i % 7) + "\n1\nLängd=40\nitem Std Mutter\n1\nM=8\n";
    }
    for (int i = 0; i < 40; ++i) {
        const int x = 150 * i, y = 90 * i + 100;
        t += "signal s" + dec(i) + " " + dec(x + 40) + " " + dec(y - 45) + " " + dec(x + 40) + " " + dec(y - 25) + " " + dec(x + 40) +
             " " + dec(y - 25) + " " + dec(x + 60) + " " + dec(y - 25) + " " + dec(x + 60) + " " + dec(y - 25) + " " + dec(x + 60) +
             " " + dec(y) + " 0\n";
        texts("signal", "s" + dec(i));
    }
    for (int i = 0; i < 30; ++i) {
        const int x = 150 * i, y = 90 * i + 100;
        t += "link l" + dec(i) + " " + dec(x + 50) + " " + dec(y + 100) + " " + dec(x + 50) + " " + dec(y + 60) + "\n";
        texts("link", "l" + dec(i));
    }
    FILE *f = std::tmpfile();
    std::fwrite(t.data(), 1, t.size(), f);
    uint32_t digest = 0;
    streamDigest(f, &digest);
    std::fclose(f);
    return t + "checksum " + dec(checksumWord(digest)) + "\n";
}

} // namespace bench
