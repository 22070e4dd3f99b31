// bench_file.h: the text of a diagram file of 254 objects (the most a diagram holds beside the
// margin and the diagram object), signed: the bench_diagram.h layout written as a file, as the
// reader and the start-up benchmarks read it, with the texts real diagrams carry (about 76 kB)
// or with every text the reader takes (the worst a user can open).
#pragma once
#include <cstdio>
#include <string>

#include "model/properties.h"
#include "reader/checksum.h"
#include "reader/integrity.h"

namespace bench {

// A number as decimal text.
inline std::string dec(int v) { return std::to_string(v); }

enum { FULL_ATTRIBUTES = 40 };

// A diagram text with its integrity record ("checksum" line), as the program's files are signed.
inline std::string signedText(const std::string &t) {
    FILE *f = std::tmpfile();
    std::fwrite(t.data(), 1, t.size(), f);
    uint32_t digest = 0;
    streamDigest(f, &digest);
    std::fclose(f);
    return t + "checksum " + dec(checksumWord(digest)) + "\n";
}

// Every field an object of the kind takes, each list as long as its record holds it (short
// text 10 lines, a note's text 10, the other texts 20, pictures 4, document references 5), the
// three persons' ten contact fields, and FULL_ATTRIBUTES attribute rows with all five texts,
// each a formula with its value already computed.
inline std::string fullTexts(const std::string &kind, const std::string &id) {
    const bool role = kind == "border" || kind == "process" || kind == "resource" || kind == "store" || kind == "pipe";
    const std::string key = kind + "_";
    std::string t = "attribut\n";
    auto lines = [&](const char *field, int n, const char *what) {
        t += key + field + " " + dec(n) + "\n";
        for (int k = 0; k < n; ++k) t += std::string(what) + " rad " + dec(k) + " om " + id + ", skriven i klartext.\n";
    };
    if (role) {
        t += key + "info " + kind + "^" + id + "^med^en^lång^beteckning^som^förklarar^vad^den^gör Kort^" + id +
             " 1700000000 1 1 1 0 1 0 1 0\n";
        const char *roles[3][2] = {{"owner", "ÄGAR"}, {"responsible", "ANSVARIG"}, {"service", "SERVICE"}};
        for (const auto &r : roles) {
            t += key + r[0] + " 7\n" + dec(ROLE_CONTACT_FIELDS) + "\n";
            for (int k = 0; k < ROLE_CONTACT_FIELDS; ++k)
                t += std::string(r[1]) + "." + roleContactFields[k] + "=" + roleContactFields[k] + " för " + id + "\n";
        }
        lines("shorttext", 10, "Sammanfattning");
        lines("fritext", 20, "Beskrivning");
        lines("logg", 20, "Logg");
        lines("notes", 20, "Anteckning");
        t += key + "reference\n5\n";
        for (int k = 0; k < 5; ++k)
            t += "4\nDokument " + dec(k) + "\nC:\\Dokument\\" + id + "_" + dec(k) +
                 ".doc\nVad dokumentet tar upp\nOch lite till\n";
        t += key + "pictures 4 3\n4\n";
        for (int k = 0; k < 4; ++k) t += "bild_" + id + "_" + dec(k) + ".bmp\n";
        if (kind == "pipe") t += "pipe_date 1700000000\npipe_layer 3\n";
    } else {
        t += key + "designation " + kind + "^" + id + "^med^en^beteckning^på^flera^ord\n";
        if (kind == "event" || kind == "signal" || kind == "link") t += key + "picture bild_" + id + ".bmp\n";
        t += key + "date 1700000000\n" + key + "layer 3\n";
        lines("fritext", 20, "Beskrivning");
    }
    t += key + "attributes\n" + dec(FULL_ATTRIBUTES) + "\n1\n1\nID\n" + id + "\nText\n\nGenererad av Q9\n";
    for (int k = 2; k <= FULL_ATTRIBUTES; ++k)
        t += "1\n" + dec(k) + "\nAttribut " + dec(k) + "\n" + dec(k * 100) + "\nkr\n" + dec(k) +
             " * 100\nKommentar till attribut " + dec(k) + " för " + id + "\n";
    return t;
}

// The bench_diagram.h layout written as a file: processes in a chain of flows, an event and
// a signal above each, resources with links below, stores, terminals, references and notes,
// every object with texts and attribute rows as real diagrams carry them, or with every text
// it can hold (full).
inline std::string diagramText(bool full = false) {
    std::string t = "# 254 objekt\ndiagram\nborder d 0 0 6500 4500\nattribut\nborder_info Prestanda Prest\n";
    if (full) t += fullTexts("border", "d");
    auto texts = [&](const char *kind, const std::string &id) {
        if (full) {
            t += fullTexts(kind, id);
            return;
        }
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
        if (full) {
            t += "note_text 9\n";
            for (int k = 1; k < 10; ++k) t += "Rad " + dec(k) + " i en notering som fyller sin ruta.\n";
            t += "note_layer 3\n";
        }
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
    return signedText(t);
}

// The diagram text with every document reference path (C:\Dokument\<id>_<k>.doc) naming the
// one file, signed anew: references a search can read.
inline std::string withReferencesTo(std::string text, const std::string &file) {
    const std::string from = "C:\\Dokument\\";
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos;) {
        std::size_t end = text.find(".doc\n", at);
        text.replace(at, end + 4 - at, file);
        at += file.size();
    }
    return signedText(text.erase(text.rfind("checksum ")));
}

} // namespace bench
