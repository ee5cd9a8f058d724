// The present COM ports, as the Windows device-setup services list them.
#pragma once

#include <setupapi.h>
#include <windows.h>

#include "serial/device_list.h"

class Win32DeviceList : public DeviceList {
  public:
    bool open() override;
    DeviceEntry entry(unsigned index, std::string& name) override;
    void close() override;

  private:
    HDEVINFO devices_ = INVALID_HANDLE_VALUE;
};
