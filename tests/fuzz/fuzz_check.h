// What the fuzz targets share: a check that ends the run as a crash, which libFuzzer reports with the
// input that caused it, and the unit-test fakes' own failure reports turned into such crashes.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

// The fakes report misuse (a brush never selected given back, ...) as GoogleTest failures; outside a
// test those would only be printed, so make each one a crash.
inline void crashOnFakeFailures() {
    GTEST_FLAG_SET(break_on_failure, true);
}
