// The 20V log reader with a file of the fuzzer's making. It either reads series or names a line and column
// that lie in the text; a good reading has one value per tick in every series, each tick on its own line
// of the file, and reads the same again.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "log/log_reader_20v.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Log20vReading reading = readLog20v(text);
    if (reading.error) {
        FUZZ_CHECK(reading.series.empty() && reading.fileLines.empty());
        FUZZ_CHECK(reading.error->line >= 1 && reading.error->line <= lineCount(text));
        FUZZ_CHECK(reading.error->column >= 1 && reading.error->column <= kLog20vMaxColumns + 1);
        FUZZ_CHECK(!reading.error->message.empty() && !reading.error->columnName.empty());
        return 0;
    }
    std::size_t previous = 1;  // the identification's line
    for (const std::size_t line : reading.fileLines) {
        FUZZ_CHECK(line > previous && line <= lineCount(text));
        previous = line;
    }
    for (const Log20vSeries& series : reading.series) {
        FUZZ_CHECK(series.values.size() == reading.fileLines.size());
        FUZZ_CHECK(!series.name.empty());
        for (const float value : series.values) FUZZ_CHECK(std::isnan(value) || std::isfinite(value));
    }
    const Log20vReading again = readLog20v(text);
    FUZZ_CHECK(!again.error && again.series.size() == reading.series.size() &&
               again.fileLines == reading.fileLines && again.identification == reading.identification);
    return 0;
}
