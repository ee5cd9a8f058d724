#include "app/port_list.h"

#include <string>

#include "app/port_open.h"
#include "app/session_20v.h"

namespace {

constexpr int kPromptEntry = 0;

// Adds every readable port to the list in the system's order and returns how many were added.
int addPresentPorts(Context& ctx) {
    int count = 0;
    std::string name;
    for (unsigned index = 0;; ++index) {
        switch (ctx.devices.entry(index, name)) {
            case DeviceEntry::Found:
                ctx.window.addPortEntry(name.c_str());
                ++count;
                break;
            case DeviceEntry::NameUnreadable:
                break;
            case DeviceEntry::End:
            case DeviceEntry::Failed:
                return count;
        }
    }
}

}  // namespace

bool fillPortList(Context& ctx) {
    ctx.window.createPortList();
    ctx.window.insertPortEntry(kPromptEntry, "Select serial port");

    if (!ctx.devices.open()) {
        ctx.window.messageBox(BoxOwner::None,
                              "Sorry, there's a problem identifying serial ports. I have to close.", "Error",
                              BoxButtons::Ok, BoxIcon::Error);
        ctx.window.requestEnd();
        return false;
    }
    int found = addPresentPorts(ctx);
    ctx.devices.close();

    if (found == 0) {
        ctx.window.messageBox(
            BoxOwner::None,
            "I'm sorry - I can't find any serial or USB ports. Please attach one and restart "
            "the program.",
            "Tarvik ECU monitor - Port Error", BoxButtons::Ok, BoxIcon::Error);
        ctx.window.requestEnd();
        return true;
    }
    // Selecting by call sends no notification, so no port is opened until the user picks one.
    ctx.window.selectPortEntry(kPromptEntry);
    return true;
}

bool selectPort(Context& ctx) {
    int index = ctx.window.selectedPortEntry();
    if (index <= kPromptEntry) return true;
    std::string text = ctx.window.portEntryText(index);
    if (!ctx.devices.devicePath(text.c_str(), ctx.app.portPath)) return true;
    endSession20v(ctx);
    ctx.line.close();
    if (openPort(ctx, ctx.app.baudRate)) return true;
    // Workshop mode runs on: the list offers the choice again.
    if (ctx.app.workshop) ctx.window.selectPortEntry(kPromptEntry);
    return false;
}
