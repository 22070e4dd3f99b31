// test_frame_fixture.cpp: the frame fixture.
#include "test_frame_fixture.h"

#include <cstdio>

#include "frame/terms.h"

StatusRecord &statusRecord() {
    static StatusRecord r;
    return r;
}

namespace {
// Parts 0 to 5 are kept; a write to another part is dropped and not counted.
void recordPart(int part, const char *text) {
    if (part < 0 || part >= 6) return;
    statusRecord().parts[part] = text;
    statusRecord().writes++;
}
} // namespace

void FrameFixture::SetUp() {
    sm_clear();
    setStepwise(0);
    statusRecord() = StatusRecord{};
    StatusLineHooks hooks{};
    hooks.setPartText = recordPart;
    previous_ = setStatusLineHooks(hooks);
}

// The earlier hooks go back first, so nothing the clearing below writes can reach the record.
void FrameFixture::TearDown() {
    setStatusLineHooks(previous_);
    freeLanguageTable();
    sm_clear();
}

// A failed ASSERT_TRUE leaves only this helper; the calling test runs on.
void FrameFixture::useTerms(const std::string &lines) {
    std::string path = makeTempFolder("terms") + "terms.txt";
    writeFile(path, lines);
    FILE *f = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(f);
    readLanguageFile(f);
    std::fclose(f);
}
