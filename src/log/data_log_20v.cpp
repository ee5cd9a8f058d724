#include "log/data_log_20v.h"

namespace {

void writeLine(std::FILE* file, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fputs("\r\n", file);
}

}  // namespace

DataLog20v::~DataLog20v() {
    closeLog20v(*this);
}

bool writeLog20vLine(DataLog20v& log, const std::string& identification, const std::string& header,
                     const std::string& line) {
    if (log.openFailed) return true;
    if (log.file == nullptr) {
        log.file = std::fopen(kLogFileName20v, "wb");
        if (log.file == nullptr) {
            log.openFailed = true;
            return false;
        }
        // Quoted, so that a comma in it stays in its column.
        std::string quoted = identification;
        for (char& c : quoted) c = c == '"' ? '\'' : c;
        writeLine(log.file, "identification, \"" + quoted + "\"");
        log.header.clear();
    }
    if (header != log.header) {
        writeLine(log.file, header);
        log.header = header;
    }
    writeLine(log.file, line);
    std::fflush(log.file);
    return true;
}

void closeLog20v(DataLog20v& log) {
    if (log.file != nullptr) std::fclose(log.file);
    log.file = nullptr;
    log.header.clear();
    log.openFailed = false;
}
