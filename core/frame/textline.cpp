// textline.cpp: whole lines of text files.
#include "frame/textline.h"

int readTextLine(FILE *stream, char *buffer, std::size_t size) {
    if (!buffer || size == 0) return TEXTLINE_END;
    buffer[0] = 0;
    if (!stream) return TEXTLINE_END;
    std::size_t n = 0;
    bool any = false, tooLong = false, pendingCr = false;
    int c;
    while ((c = std::getc(stream)) != EOF) {
        any = true;
        if (c == '\n') {
            pendingCr = false; // the one CR before the LF goes
            break;
        }
        if (pendingCr) { // a CR not followed by LF is part of the line
            if (n + 1 < size)
                buffer[n++] = '\r';
            else
                tooLong = true;
        }
        pendingCr = c == '\r';
        if (pendingCr) continue;
        if (n + 1 < size)
            buffer[n++] = (char)c;
        else
            tooLong = true;
    }
    if (pendingCr) { // CR at the end of the stream
        if (n + 1 < size)
            buffer[n++] = '\r';
        else
            tooLong = true;
    }
    buffer[n] = 0;
    if (!any) return TEXTLINE_END;
    return tooLong ? TEXTLINE_LONG : TEXTLINE_OK;
}
