// A small test runner for the Win32 shell's tests, which run under Wine: each test registers itself,
// the runner prints "PASS <name>" or "FAIL <name>: <where and what>" per test and ends with
// "N passed, M failed", exiting non-zero on any failure. A failed check ends its test.
#pragma once

#include <sstream>
#include <string>
#include <type_traits>

namespace shelltest {

using TestBody = void (*)();

struct Registration {
    Registration(const char* name, TestBody body);
};

// Thrown by a failed check, caught by the runner.
struct CheckFailed {
    std::string what;
};

template <typename T>
std::string describe(const T& value) {
    std::ostringstream text;
    if constexpr (std::is_pointer_v<T>) {
        text << static_cast<const void*>(value);
    } else if constexpr (std::is_enum_v<T>) {
        text << static_cast<long long>(value);
    } else if constexpr (sizeof(T) == 1 && std::is_integral_v<T>) {
        text << int(value);
    } else {
        text << value;
    }
    return text.str();
}

[[noreturn]] void fail(const char* file, int line, const std::string& what);

template <typename A, typename B>
void checkEqual(const A& actual, const B& expected, const std::string& actualText, const char* expectedText,
                const char* file, int line) {
    if (actual == expected) return;
    fail(file, line,
         actualText + " is " + describe(actual) + ", expected " + expectedText + " (" + describe(expected) +
             ")");
}

}  // namespace shelltest

#define SHELL_TEST(suite, name)                                                                           \
    static void suite##_##name();                                                                         \
    static const shelltest::Registration suite##_##name##_registration(#suite "." #name, suite##_##name); \
    static void suite##_##name()

#define CHECK(condition) \
    ((condition) ? void() : shelltest::fail(__FILE__, __LINE__, "check failed: " #condition))

#define CHECK_EQ(actual, expected) \
    shelltest::checkEqual((actual), (expected), #actual, #expected, __FILE__, __LINE__)

// CHECK_EQ for one row of a table: `row` names it in the failure.
#define CHECK_EQ_IN(row, actual, expected)                                                            \
    shelltest::checkEqual((actual), (expected), std::string(row) + ": " #actual, #expected, __FILE__, \
                          __LINE__)
