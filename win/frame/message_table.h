// message_table.h: a window's or a dialog's messages, each with its named handler. The procedure
// looks the message up and takes its own default road (DefWindowProc, FALSE) for what is not there.
#pragma once

#include <windows.h>

#include <cstddef>

template <class Handler> struct MessageRow {
    UINT message;
    Handler handle;
};

// A second row for a message would never be reached: check with static_assert.
template <class Handler, std::size_t N> constexpr bool eachMessageOnce(const MessageRow<Handler> (&rows)[N]) {
    for (std::size_t a = 0; a < N; ++a)
        for (std::size_t b = a + 1; b < N; ++b)
            if (rows[a].message == rows[b].message) return false;
    return true;
}

template <class Handler, std::size_t N>
const MessageRow<Handler> *findMessage(const MessageRow<Handler> (&rows)[N], UINT message) {
    for (const MessageRow<Handler> &row : rows)
        if (row.message == message) return &row;
    return nullptr;
}
