#pragma once

#include <cstdio>
#include <cstdlib>

// A broken invariant is a finding: say which, then stop so libFuzzer keeps the input.
#define VELMO_FUZZ_CHECK(condition)                                                            \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)
