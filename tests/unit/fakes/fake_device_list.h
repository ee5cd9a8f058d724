// A device list that reports a scripted row of devices, then the normal end of the list. Its entries read
// back by the Windows rule, as the Win32 shell's do.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "serial/device_list.h"
#include "serial/port_name.h"

class FakeDeviceList : public DeviceList {
  public:
    // When false, open() fails as when the system cannot list its ports.
    bool openSucceeds = true;
    // What entry() reports for index 0, 1, 2, ...; every index past the last reports End.
    std::vector<std::pair<DeviceEntry, std::string>> devices;

    int opens = 0;
    int closes = 0;
    // Entries read while no list was open: always a fault of the caller.
    int readsWhileClosed = 0;

    bool open() override {
        ++opens;
        listOpen = openSucceeds;
        return openSucceeds;
    }
    DeviceEntry entry(unsigned index, std::string& name) override {
        if (!listOpen) ++readsWhileClosed;
        if (index >= devices.size()) return DeviceEntry::End;
        if (devices[index].first == DeviceEntry::Found) name = devices[index].second;
        return devices[index].first;
    }
    void close() override {
        ++closes;
        listOpen = false;
    }

    bool devicePath(const char* entryText, PortPath& path) const override {
        return portPathFromEntry(entryText, path);
    }

  private:
    bool listOpen = false;
};
