// A menu bar as lines of text, the format the driver prints: "popup\t<text>\t<grey|enabled>", then for
// each of its items "separator" or "item\t<id>\t<text>\t<grey|enabled>\t<checked|unchecked>". Shared by
// the driver, which reads the resources' menu, and its hook library, which reads the running program's.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

namespace driver {

namespace menu_text {

struct Item {
    UINT id;
    UINT type;
    UINT state;
    HMENU popup;
    std::string text;
};

inline Item itemAt(HMENU menu, int position) {
    char text[256] = "";
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING | MIIM_SUBMENU;
    info.dwTypeData = text;
    info.cch = sizeof text;
    GetMenuItemInfoA(menu, position, TRUE, &info);
    return {info.wID, info.fType, info.fState, info.hSubMenu, text};
}

inline const char* greyState(UINT state) {
    return (state & MFS_GRAYED) ? "grey" : "enabled";
}

}  // namespace menu_text

inline std::string menuText(HMENU bar) {
    using namespace menu_text;
    std::string lines;
    char line[512];
    for (int position = 0; position < GetMenuItemCount(bar); ++position) {
        const Item popup = itemAt(bar, position);
        std::snprintf(line, sizeof line, "popup\t%s\t%s\n", popup.text.c_str(), greyState(popup.state));
        lines += line;
        if (!popup.popup) continue;
        for (int at = 0; at < GetMenuItemCount(popup.popup); ++at) {
            const Item item = itemAt(popup.popup, at);
            if (item.type & MFT_SEPARATOR) {
                lines += "separator\n";
                continue;
            }
            std::snprintf(line, sizeof line, "item\t%u\t%s\t%s\t%s\n", item.id, item.text.c_str(),
                          greyState(item.state), (item.state & MFS_CHECKED) ? "checked" : "unchecked");
            lines += line;
        }
    }
    return lines;
}

}  // namespace driver
