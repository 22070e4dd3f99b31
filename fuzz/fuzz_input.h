// fuzz_input.h: what a fuzz target keeps in globals for its callbacks lasts one input only.
// libFuzzer looks for leaks after an input that took more blocks than it gave back, and after
// a thousand such inputs in which it finds none it turns leak detection off for the rest of the
// run; a global container that kept its buffers from one input to the next made inputs look so.
#pragma once
#include <tuple>

namespace fuzzinput {

// Empties the globals it names, buffers and all, when the input's run ends (on any return).
template <class... T> class ForOneInput {
public:
    explicit ForOneInput(T &...values) : values_(values...) {}
    ForOneInput(const ForOneInput &) = delete;
    ForOneInput &operator=(const ForOneInput &) = delete;
    ~ForOneInput() {
        std::apply([](auto &...v) { (release(v), ...); }, values_);
    }

private:
    template <class U> static void release(U &v) { U().swap(v); }
    std::tuple<T &...> values_;
};

} // namespace fuzzinput
