// formula_inline.h: the inlining hints of the formula engine: the direct road's small helpers
// inlined into it, the boxes kept out of the recursion's frames.
#pragma once

#if defined(__GNUC__)
#define Q9_NOINLINE __attribute__((noinline))
#define Q9_INLINE inline __attribute__((always_inline))
#else
#define Q9_NOINLINE
#define Q9_INLINE inline
#endif
