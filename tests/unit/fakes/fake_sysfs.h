// A sysfs tree of a test's own, for the rules that read the hardware behind a tty from /sys.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

// A sysfs tree in a fresh temporary folder, laid out as the kernel lays out its tty devices: class/tty/NAME
// links to the tty's folder below its device, the tty's `device` links to the device, and the device's
// `driver` links into bus/BUS/drivers/DRIVER. Removed when it goes.
class FakeSysfs {
  public:
    FakeSysfs() {
        static std::atomic<int> count{0};
        root_ = std::filesystem::temp_directory_path() /
                ("sysfs-" + std::to_string(::getpid()) + "-" + std::to_string(count++));
        std::filesystem::create_directories(root_ / "class" / "tty");
    }
    ~FakeSysfs() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    const std::filesystem::path& root() const { return root_; }

    // A tty NAME below the device folder `device` (relative to the root), bound to BUS/DRIVER; no driver
    // link when `bus` is empty.
    void addTty(const std::string& name, const std::filesystem::path& device, const std::string& bus,
                const std::string& driver) {
        const std::filesystem::path tty = root_ / device / "tty" / name;
        std::filesystem::create_directories(tty);
        std::filesystem::create_directory_symlink("../..", tty / "device");
        std::filesystem::create_directory_symlink(tty.lexically_relative(root_ / "class" / "tty"),
                                                  root_ / "class" / "tty" / name);
        if (bus.empty()) return;
        const std::filesystem::path bound = root_ / "bus" / bus / "drivers" / driver;
        std::filesystem::create_directories(bound);
        std::filesystem::create_directory_symlink(bound.lexically_relative(root_ / device),
                                                  root_ / device / "driver");
    }
    // A tty with no device behind it, as a virtual console.
    void addVirtualTty(const std::string& name) {
        const std::filesystem::path tty = root_ / "devices" / "virtual" / "tty" / name;
        std::filesystem::create_directories(tty);
        std::filesystem::create_directory_symlink(tty.lexically_relative(root_ / "class" / "tty"),
                                                  root_ / "class" / "tty" / name);
    }

  private:
    std::filesystem::path root_;
};
