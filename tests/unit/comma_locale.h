// The process switched to a locale that writes a decimal comma (a German desktop's), for the span of a test;
// the locale before is put back at the end. scripts/test generates the locale where the system lacks it.
#pragma once

#include <clocale>
#include <cstring>
#include <string>

class CommaLocale {
  public:
    static constexpr const char* kName = "de_DE.UTF-8";

    CommaLocale() : before_(std::setlocale(LC_ALL, nullptr)) {
        active_ = std::setlocale(LC_ALL, kName) != nullptr &&
                  std::strcmp(std::localeconv()->decimal_point, ",") == 0;
    }
    ~CommaLocale() { std::setlocale(LC_ALL, before_.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // False when the system has no such locale: the test cannot run.
    bool active() const { return active_; }
    static std::string missing() {
        return std::string("the locale ") + kName +
               " is not installed (scripts/test generates it with localedef)";
    }

  private:
    std::string before_;
    bool active_ = false;
};
