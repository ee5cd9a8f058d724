// The menu table that every shell builds from, its plain menu checked against the Windows resource script's
// menu, so the two can never drift apart.
#include "app/main_menu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ScriptItem {
    bool separator = false;
    std::string text;
    int commandId = 0;
    bool greyed = false;
    bool checked = false;

    bool operator==(const ScriptItem&) const = default;
};

struct ScriptPopup {
    std::string text;
    bool greyed = false;
    std::vector<ScriptItem> items;

    bool operator==(const ScriptPopup&) const = default;
};

std::string readSource(const std::string& relativePath) {
    std::ifstream file(std::string(ECU_SOURCE_DIR) + "/" + relativePath);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The "#define NAME number" lines of a header.
std::map<std::string, int> numericDefines(const std::string& header) {
    std::map<std::string, int> defines;
    std::istringstream lines(header);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string directive, name, value;
        if (!(words >> directive >> name >> value) || directive != "#define") continue;
        char* end = nullptr;
        const long number = std::strtol(value.c_str(), &end, 10);
        if (*end == '\0') defines[name] = int(number);
    }
    return defines;
}

// Reads the statements of the menu block of a resource script. Each statement sits on a line of its own:
// POPUP "text"[, GRAYED], MENUITEM SEPARATOR, MENUITEM "text", ID[, GRAYED][, CHECKED], BEGIN and END.
// Anything else inside the block makes the reading fail, so a new kind of statement cannot slip past.
class MenuScriptReader {
  public:
    MenuScriptReader(const std::string& script, std::map<std::string, int> ids) : ids_(std::move(ids)) {
        std::istringstream lines(script);
        std::string line;
        while (std::getline(lines, line)) lines_.push_back(trimmed(line));
    }

    std::vector<ScriptPopup> read(const std::string& menuName) {
        std::vector<ScriptPopup> popups;
        std::size_t at = 0;
        while (at < lines_.size() && lines_[at] != menuName + " MENU") ++at;
        if (!expectBegin(at, "menu " + menuName)) return popups;
        for (++at; at < lines_.size() && lines_[at] != "END"; ++at) {
            std::string rest;
            if (!startsWith(lines_[at], "POPUP ", rest)) {
                fail("expected POPUP: " + lines_[at]);
                return popups;
            }
            ScriptPopup popup;
            popup.text = quoted(rest);
            bool checked = false;
            flags(rest, popup.greyed, checked);
            if (checked) fail("a checked popup: " + popup.text);
            if (!expectBegin(at, popup.text)) return popups;
            for (++at; at < lines_.size() && lines_[at] != "END"; ++at)
                popup.items.push_back(item(lines_[at]));
            popups.push_back(popup);
        }
        return popups;
    }

    std::string error;

  private:
    static std::string trimmed(const std::string& line) {
        const auto first = line.find_first_not_of(" \t\r");
        const auto last = line.find_last_not_of(" \t\r");
        return first == std::string::npos ? "" : line.substr(first, last - first + 1);
    }

    static bool startsWith(const std::string& line, const std::string& prefix, std::string& rest) {
        if (line.compare(0, prefix.size(), prefix) != 0) return false;
        rest = line.substr(prefix.size());
        return true;
    }

    void fail(const std::string& why) {
        if (error.empty()) error = why;
    }

    // Moves `at` from the line that opens a block to its BEGIN.
    bool expectBegin(std::size_t& at, const std::string& block) {
        if (at + 1 >= lines_.size() || lines_[at + 1] != "BEGIN") {
            fail("no BEGIN for " + block);
            return false;
        }
        ++at;
        return true;
    }

    // The text of a leading "..." (no escapes are used in our script); `rest` keeps what follows it.
    std::string quoted(std::string& rest) {
        if (rest.empty() || rest[0] != '"' || rest.find('"', 1) == std::string::npos) {
            fail("expected a quoted text: " + rest);
            return {};
        }
        const auto close = rest.find('"', 1);
        std::string text = rest.substr(1, close - 1);
        rest = rest.substr(close + 1);
        return text;
    }

    // ", GRAYED" and ", CHECKED" in any order, after whatever the statement's own fields were.
    void flags(const std::string& rest, bool& greyed, bool& checked) {
        std::istringstream parts(rest);
        std::string part;
        std::getline(parts, part, ',');  // nothing may stand before the first comma
        if (!trimmed(part).empty()) fail("unexpected: " + part);
        while (std::getline(parts, part, ',')) {
            part = trimmed(part);
            if (part == "GRAYED") {
                greyed = true;
            } else if (part == "CHECKED") {
                checked = true;
            } else {
                fail("unknown flag " + part);
            }
        }
    }

    ScriptItem item(const std::string& line) {
        ScriptItem item;
        std::string rest;
        if (line == "MENUITEM SEPARATOR") {
            item.separator = true;
            return item;
        }
        if (!startsWith(line, "MENUITEM ", rest)) {
            fail("expected MENUITEM: " + line);
            return item;
        }
        item.text = quoted(rest);
        // ", ID" and then the flags.
        const auto comma = rest.find(',');
        const auto next = comma == std::string::npos ? comma : rest.find(',', comma + 1);
        const std::string idName =
            comma == std::string::npos ? "" : trimmed(rest.substr(comma + 1, next - (comma + 1)));
        const auto id = ids_.find(idName);
        if (id == ids_.end()) fail("unknown command id in: " + line);
        item.commandId = id == ids_.end() ? 0 : id->second;
        flags(next == std::string::npos ? "" : rest.substr(next), item.greyed, item.checked);
        return item;
    }

    std::map<std::string, int> ids_;
    std::vector<std::string> lines_;
};

// The plain menu of the table.
std::vector<ScriptPopup> tableMenu() {
    std::vector<ScriptPopup> popups;
    for (const MenuPopup& popup : mainMenu()) {
        ScriptPopup copy{popup.text, menuPopupGreyed(popup, false), {}};
        for (const MenuItem& item : popup.items) {
            if (!menuItemShown(item, false)) continue;
            copy.items.push_back(item.text == nullptr
                                     ? ScriptItem{true, "", 0, false, false}
                                     : ScriptItem{false, item.text, item.commandId,
                                                  menuItemGreyed(item, false), item.checked});
        }
        popups.push_back(copy);
    }
    return popups;
}

std::string describe(const std::vector<ScriptPopup>& popups) {
    std::ostringstream out;
    for (const ScriptPopup& popup : popups) {
        out << "POPUP \"" << popup.text << "\"" << (popup.greyed ? " GRAYED" : "") << "\n";
        for (const ScriptItem& item : popup.items) {
            if (item.separator) {
                out << "  SEPARATOR\n";
                continue;
            }
            out << "  \"" << item.text << "\" " << item.commandId << (item.greyed ? " GRAYED" : "")
                << (item.checked ? " CHECKED" : "") << "\n";
        }
    }
    return out.str();
}

TEST(MainMenu, TableEqualsTheMenuOfTheResourceScript) {
    const std::string ids = readSource("src/res/resource_ids.h");
    const std::string script = readSource("src/win32/ecu_monitor.rc");
    ASSERT_FALSE(ids.empty());
    ASSERT_FALSE(script.empty());
    const std::map<std::string, int> defines = numericDefines(ids);

    MenuScriptReader reader(script, defines);
    const std::vector<ScriptPopup> fromScript = reader.read("IDR_MAIN_MENU");

    EXPECT_EQ(reader.error, "");
    // Compared as text, so a difference shows as the line that differs.
    EXPECT_EQ(describe(fromScript), describe(tableMenu()));
}

// The reader itself: a script that differs from the table in one detail must not compare equal.
TEST(MainMenu, ReaderSeesFlagsIdsAndStrayStatements) {
    const std::map<std::string, int> ids{{"IDM_A", 40001}, {"IDM_B", 40002}};
    struct Case {
        const char* name;
        const char* script;
        std::vector<ScriptPopup> expected;
        bool fails;
    };
    const Case cases[] = {
        {"flags in either order",
         "M MENU\nBEGIN\n  POPUP \"&P\", GRAYED\n  BEGIN\n    MENUITEM \"A\", IDM_A, CHECKED, GRAYED\n"
         "    MENUITEM SEPARATOR\n    MENUITEM \"B\", IDM_B\n  END\nEND\n",
         {{"&P", true, {{false, "A", 40001, true, true}, {true, "", 0, false, false}, {false, "B", 40002}}}},
         false},
        {"unknown id",
         "M MENU\nBEGIN\n POPUP \"P\"\n BEGIN\n  MENUITEM \"A\", IDM_C\n END\nEND\n",
         {{"P", false, {{false, "A", 0}}}},
         true},
        {"unknown flag",
         "M MENU\nBEGIN\n POPUP \"P\"\n BEGIN\n  MENUITEM \"A\", IDM_A, MENUBREAK\n END\nEND\n",
         {{"P", false, {{false, "A", 40001}}}},
         true},
        {"item outside a popup", "M MENU\nBEGIN\n MENUITEM \"A\", IDM_A\nEND\n", {}, true},
        {"no such menu", "N MENU\nBEGIN\nEND\n", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuScriptReader reader(c.script, ids);
        const std::vector<ScriptPopup> popups = reader.read("M");
        EXPECT_EQ(!reader.error.empty(), c.fails) << reader.error;
        if (!c.fails) {
            EXPECT_EQ(popups, c.expected);
        }
    }
}

}  // namespace
