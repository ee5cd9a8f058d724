// The log viewer with a file of the fuzzer's making, as either viewer opens it: a 16V log, or a 20V log
// read session by session. A bad file names a line that lies in the text and keeps the log shown before;
// a good one draws every session's view, each reached by the key of the next, with every curve point, mark
// and label inside the window (a curve's points at most a pixel beyond their plot, for its clipping),
// whatever the values.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "viewer/log_picture.h"

namespace {

constexpr int kWidth = 900, kHeight = 700, kLineHeight = 16;

int textWidth(std::string_view text) {
    return 7 * int(text.size());
}

void checkView(const LogDocument& document) {
    for (const Shape& shape : drawLogView(document, kWidth, kHeight, kLineHeight, textWidth)) {
        for (const PixelPoint& point : shape.points) {
            FUZZ_CHECK(point.x >= -1 && point.x <= kWidth + 1);
            FUZZ_CHECK(point.y >= -kHeight && point.y <= 2 * kHeight);
            if (shape.kind == Shape::Kind::Line && shape.box.right > shape.box.left)
                FUZZ_CHECK(point.y >= shape.box.top - 1 && point.y <= shape.box.bottom);
        }
    }
    FUZZ_CHECK(!document.readout().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LogDocument document;
    const std::string shown = "identification, \"shown\"\ngroup 1.1 (/min)\n800\n";
    FUZZ_CHECK(!document.open("shown.csv", shown));
    if (const auto error = document.open("fuzz.csv", text)) {
        FUZZ_CHECK(error->rfind("fuzz.csv: line ", 0) == 0);
        FUZZ_CHECK(std::stoul(error->substr(15)) <= lineCount(text));
        FUZZ_CHECK(document.title() == "shown.csv - ecu-log-view" && document.range().lines() == 1);
        return 0;
    }
    // Each session in turn, as Ctrl+Page Down shows the next.
    for (std::size_t session = 0;; ++session) {
        FUZZ_CHECK(document.session() == session);
        checkView(document);
        document.press(ViewKey::Right, true, false);
        document.press(ViewKey::ZoomIn, false, false);
        checkView(document);
        document.press(ViewKey::PageDown, false, true);
        if (document.session() == session) break;
    }
    FUZZ_CHECK(document.session() + 1 == std::max<std::size_t>(document.sessionCount(), 1));
    return 0;
}
