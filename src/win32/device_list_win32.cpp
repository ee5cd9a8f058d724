#include "win32/device_list_win32.h"

#include <cstring>

namespace {

// The COM-port device interface class, GUID_DEVINTERFACE_COMPORT.
const GUID kComPortInterface = {0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}};

}  // namespace

bool Win32DeviceList::open() {
    devices_ =
        SetupDiGetClassDevsA(&kComPortInterface, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    return devices_ != INVALID_HANDLE_VALUE;
}

DeviceEntry Win32DeviceList::entry(unsigned index, std::string& name) {
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    if (!SetupDiEnumDeviceInfo(devices_, index, &device)) {
        const DWORD error = GetLastError();
        return error == 0 || error == ERROR_NO_MORE_ITEMS ? DeviceEntry::End : DeviceEntry::Failed;
    }
    // Ask with no buffer first; the call reports the size it needs, and is asked again with that much.
    char* buffer = nullptr;
    DWORD size = 0;
    BOOL ok = FALSE;
    while (!(ok = SetupDiGetDeviceRegistryPropertyA(devices_, &device, SPDRP_FRIENDLYNAME, nullptr,
                                                    reinterpret_cast<BYTE*>(buffer), size, &size)) &&
           GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        if (buffer) LocalFree(buffer);
        buffer = static_cast<char*>(LocalAlloc(LMEM_ZEROINIT, size));
        if (!buffer) break;
    }
    DeviceEntry result = DeviceEntry::NameUnreadable;
    if (ok && buffer) {
        name.assign(buffer, strnlen(buffer, size));
        result = DeviceEntry::Found;
    }
    if (buffer) LocalFree(buffer);
    return result;
}

void Win32DeviceList::close() {
    SetupDiDestroyDeviceInfoList(devices_);
}

bool Win32DeviceList::devicePath(const char* entryText, PortPath& path) const {
    return portPathFromEntry(entryText, path);
}
