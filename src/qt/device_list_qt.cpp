#include "qt/device_list_qt.h"

#include <QSerialPortInfo>

bool QtDeviceList::open() {
    entries_.clear();
    bool namedListed = false;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        const std::string path = port.systemLocation().toLocal8Bit().toStdString();
        namedListed = namedListed || path == namedDevice_;
        entries_.push_back(linuxPortEntry(port.description().toLocal8Bit().toStdString(), path));
    }
    if (!namedDevice_.empty() && !namedListed) entries_.push_back(linuxPortEntry("", namedDevice_));
    return true;
}

DeviceEntry QtDeviceList::entry(unsigned index, std::string& name) {
    if (index >= entries_.size()) return DeviceEntry::End;
    name = entries_[index];
    return DeviceEntry::Found;
}

void QtDeviceList::close() {
    entries_.clear();
}

bool QtDeviceList::devicePath(const char* entryText, PortPath& path) const {
    return devicePathFromEntry(entryText, path);
}
