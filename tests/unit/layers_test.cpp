// The layers, read from the sources themselves: which folder's files may include which, and that only the
// shells reach their platform (<windows.h> only in src/win32/, Qt only in src/qt/), resource scripts
// included.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folders of src/ and the folders each may include from, its own included. The serial line at the
// bottom, then the protocol layers, the display and the window services interface, then the application
// rules, and the two shells and the log viewer on top, each over the whole core and none over another.
const std::set<std::string> kCore{"serial", "ecu16v", "ecu20v", "display", "window", "log", "app", "line", "res"};

std::set<std::string> coreAnd(const std::string& shell) {
    std::set<std::string> folders = kCore;
    folders.insert(shell);
    return folders;
}

const std::map<std::string, std::set<std::string>> kMayInclude{
    {"serial", {"serial"}},
    {"ecu16v", {"ecu16v", "serial"}},
    {"ecu20v", {"ecu20v", "serial"}},
    {"display", {"display", "ecu16v"}},
    {"window", {"window", "display"}},
    {"log", {"log", "display", "ecu16v", "window", "res"}},
    {"app", {"app", "display", "ecu16v", "ecu20v", "log", "serial", "window", "res"}},
    {"line", {"line", "app", "display", "ecu16v", "ecu20v", "log", "serial", "window", "res"}},
    {"res", {"res"}},
    {"win32", coreAnd("win32")},
    {"qt", coreAnd("qt")},
    {"viewer", coreAnd("viewer")},
};

// The only files that may include the platform's own headers: the shells', and the log viewer's over
// Qt (suffix _qt) and over Windows (suffix _win32, and its resource script).
enum class Platform { None, Win32, Qt };

Platform platformOf(const std::string& folder, const fs::path& file) {
    if (folder == "win32") return Platform::Win32;
    if (folder == "qt") return Platform::Qt;
    if (folder != "viewer") return Platform::None;
    const std::string stem = file.stem().string();
    const auto endsWith = [&stem](const std::string& suffix) {
        return stem.size() > suffix.size() &&
               stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    if (endsWith("_qt")) return Platform::Qt;
    if (endsWith("_win32") || file.extension() == ".rc") return Platform::Win32;
    return Platform::None;
}

struct Include {
    bool quoted;
    std::string name;
};

std::vector<Include> includesOf(const fs::path& file) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> found;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_search(line, match, kInclude)) found.push_back({match[1] == "\"", match[2]});
    }
    return found;
}

bool isWindowsHeader(const std::string& name) {
    static const std::set<std::string> kHeaders{"windows.h",  "setupapi.h", "commdlg.h",
                                                "shellapi.h", "windowsx.h", "gdiplus.h"};
    return kHeaders.count(name) > 0;
}

bool isQtHeader(const std::string& name) {
    return name.size() > 1 && name[0] == 'Q' && std::isupper(static_cast<unsigned char>(name[1]));
}

std::string folderOf(const std::string& quotedInclude) {
    const auto slash = quotedInclude.find('/');
    return slash == std::string::npos ? "" : quotedInclude.substr(0, slash);
}

TEST(Layers, EachFolderIncludesOnlyWhatLiesBelowAndOnlyShellsReachThePlatform) {
    const fs::path src = fs::path(ECU_SOURCE_DIR) / "src";
    int files = 0;
    int resourceScripts = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
        const fs::path& file = entry.path();
        // Resource scripts too: their includes follow the same layers.
        if (file.extension() != ".h" && file.extension() != ".cpp" && file.extension() != ".rc") continue;
        ++files;
        if (file.extension() == ".rc") ++resourceScripts;
        const std::string folder = fs::relative(file, src).begin()->string();
        const Platform platform = platformOf(folder, file);
        SCOPED_TRACE(fs::relative(file, src).string());
        ASSERT_TRUE(kMayInclude.count(folder)) << "a folder the layers do not know: " << folder;
        for (const Include& include : includesOf(file)) {
            if (include.quoted) {
                const std::string target = folderOf(include.name);
                if (!target.empty()) {
                    EXPECT_TRUE(kMayInclude.at(folder).count(target))
                        << folder << " includes " << include.name;
                }
                continue;
            }
            if (isWindowsHeader(include.name)) {
                EXPECT_EQ(platform, Platform::Win32) << "includes " << include.name;
            }
            if (isQtHeader(include.name)) {
                EXPECT_EQ(platform, Platform::Qt) << "includes " << include.name;
            }
        }
    }
    EXPECT_GT(files, 0);
    EXPECT_GT(resourceScripts, 0);
}

// The table itself runs one way: no folder reaches, through any chain of includes, a folder that reaches
// it back.
TEST(Layers, NoArrowRunsBackUp) {
    for (const auto& [start, _] : kMayInclude) {
        std::set<std::string> reached;
        std::vector<std::string> open{start};
        while (!open.empty()) {
            const std::string folder = open.back();
            open.pop_back();
            for (const std::string& below : kMayInclude.at(folder)) {
                if (below != folder && reached.insert(below).second) open.push_back(below);
            }
        }
        EXPECT_FALSE(reached.count(start)) << start << " reaches itself through the folders below it";
    }
}

}  // namespace
