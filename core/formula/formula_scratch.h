// formula_scratch.h: the working storage of an evaluator's frame, kept out of the frame so that
// the recursion stays small.
#pragma once
#include <cstddef>

#include "list/alloc.h"

namespace formula_detail {

// The working storage of one evaluator's frame, given back when the frame ends, also when a run
// is abandoned through it. The frames of the first levels take it from a few records kept for
// the purpose, as most runs go no deeper; deeper ones from the allocator. Frames end in the
// order opposite to their start, so the kept records are taken and given back as a stack.
template <class T> class Scratch {
    enum { KEPT = 8 };

public:
    Scratch() : block_(used_ < KEPT ? &kept_[used_++] : static_cast<T *>(wmalloc2(sizeof(T)))) {}
    ~Scratch() {
        if (used_ > 0 && block_ == &kept_[used_ - 1])
            --used_;
        else
            wfree(block_);
    }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    T *operator->() { return block_; }
    T *get() { return block_; }

private:
    static T kept_[KEPT];
    static int used_;
    T *block_;
};
template <class T> T Scratch<T>::kept_[Scratch<T>::KEPT];
template <class T> int Scratch<T>::used_ = 0;

// A text buffer from the allocator, the same way.
class ScratchText {
public:
    explicit ScratchText(std::size_t size) : text_(static_cast<char *>(wmalloc2(size))), size_(size) { text_[0] = 0; }
    ~ScratchText() { wfree(text_); }
    ScratchText(const ScratchText &) = delete;
    ScratchText &operator=(const ScratchText &) = delete;
    char *text() { return text_; }
    std::size_t size() const { return size_; }

private:
    char *text_;
    std::size_t size_;
};

} // namespace formula_detail
