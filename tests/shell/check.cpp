#include "check.h"

#include <cstdio>
#include <exception>
#include <vector>

namespace shelltest {

namespace {

struct Test {
    const char* name;
    TestBody body;
};

// Function-local, so registrations from any file's static initialisers find it constructed.
std::vector<Test>& tests() {
    static std::vector<Test> all;
    return all;
}

}  // namespace

Registration::Registration(const char* name, TestBody body) {
    tests().push_back({name, body});
}

void fail(const char* file, int line, const std::string& what) {
    throw CheckFailed{std::string(file) + ":" + std::to_string(line) + ": " + what};
}

}  // namespace shelltest

int main() {
    int passed = 0;
    int failed = 0;
    for (const shelltest::Test& test : shelltest::tests()) {
        std::string failure;
        try {
            test.body();
        } catch (const shelltest::CheckFailed& check) {
            failure = check.what;
        } catch (const std::exception& error) {
            failure = std::string("exception: ") + error.what();
        }
        if (failure.empty()) {
            ++passed;
            std::printf("PASS %s\n", test.name);
        } else {
            ++failed;
            std::printf("FAIL %s: %s\n", test.name, failure.c_str());
        }
        std::fflush(stdout);
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
