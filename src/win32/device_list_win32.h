// The present COM ports, as the Windows device-setup services list them.
#pragma once

#include <windows.h>
// setupapi.h needs the types of windows.h ahead of it.
#include <setupapi.h>

#include "serial/device_list.h"

class Win32DeviceList : public DeviceList {
  public:
    bool open() override;
    DeviceEntry entry(unsigned index, std::string& name) override;
    void close() override;
    bool devicePath(const char* entryText, PortPath& path) const override;

  private:
    HDEVINFO devices_ = INVALID_HANDLE_VALUE;
};
