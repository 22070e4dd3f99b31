// html_handler.h: registers the test recorder as the program for ".html" pages in the private
// Wine prefix, and takes the registration away again.
#pragma once
#include <windows.h>

#include <string>

namespace e2e {

class HtmlHandler {
public:
    // The recorder beside the program folder ("..\q9_recorder.exe"); true when registered and
    // the classes root answers with it.
    bool install();
    ~HtmlHandler();
    static std::wstring recorderPath();

private:
    bool installed_ = false;
    std::wstring previousClass_;
    bool wroteRoot_ = false;
};

} // namespace e2e
