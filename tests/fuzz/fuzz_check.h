// What the fuzz targets share: a check that ends the run as a crash, which libFuzzer reports with the
// input that caused it, the unit-test fakes' own failure reports turned into such crashes, and a text's
// line count for the log readers' targets.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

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

// How many lines a text has, the last one counted whether or not a line end closes it: the highest line
// number a reader may name.
inline std::size_t lineCount(std::string_view text) {
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    return lines;
}
