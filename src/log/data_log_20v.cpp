#include "log/data_log_20v.h"

namespace {

void writeLine(std::FILE* file, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fputs("\r\n", file);
}

// Whether the file, open for reading and appending, holds something after its last line end.
bool endsInACutLine(std::FILE* file) {
    if (std::fseek(file, -1, SEEK_END) != 0) return false;  // empty
    const bool cut = std::fgetc(file) != '\n';
    std::fseek(file, 0, SEEK_END);  // a write after a read wants a positioning call between
    return cut;
}

}  // namespace

DataLog20v::~DataLog20v() {
    closeLog20v(*this);
}

bool writeLog20vLine(DataLog20v& log, const std::string& identification, const std::string& header,
                     const std::string& line) {
    if (log.openFailed) return true;
    if (log.file == nullptr) {
        log.file = std::fopen(kLogFileName20v, "a+b");
        if (log.file == nullptr) {
            log.openFailed = true;
            return false;
        }
        if (endsInACutLine(log.file)) std::fputs("\r\n", log.file);
        // Quoted, so that a comma in it stays in its column.
        std::string quoted = identification;
        for (char& c : quoted) c = c == '"' ? '\'' : c == '\r' || c == '\n' ? ' ' : c;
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
