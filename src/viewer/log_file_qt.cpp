#include "viewer/log_file_qt.h"

#include <QFile>
#include <QFileInfo>
#include <new>

namespace {

// A ten-hour drive is about 15 MB; refuse what cannot be a log rather than read it all into memory.
constexpr qint64 kLargestLogBytes = qint64(512) * 1024 * 1024;

// The file's text read as a log of its kind.
void readLogText(LogFile& log, const QString& name, const QByteArray& text) {
    const std::string_view content(text.constData(), std::size_t(text.size()));
    if (looksLikeLog20v(content)) {
        Log20vReading reading = readLog20v(content);
        if (reading.error) {
            log.error = QString::fromStdString(describeLogError(name.toStdString(), *reading.error));
            return;
        }
        log.lastLineCut = reading.lastLineCut;
        log.log20v = std::move(reading);
        return;
    }
    LogReading reading = readLog(content);
    if (reading.error) {
        log.error = QString::fromStdString(describeLogError(name.toStdString(), *reading.error));
        return;
    }
    log.records = std::move(reading.records);
    log.lastLineCut = reading.lastLineCut;
}

}  // namespace

LogFile readLogFile(const QString& path) {
    LogFile log;
    log.path = path;
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        log.error = QString("%1: cannot be opened: %2").arg(name, file.errorString());
        return log;
    }
    if (file.size() > kLargestLogBytes) {
        log.error = QString("%1: %2 MB is too large for a log of engine details")
                        .arg(name)
                        .arg(file.size() / (1024 * 1024));
        return log;
    }
    try {
        readLogText(log, name, file.readAll());
    } catch (const std::bad_alloc&) {
        log = LogFile{path, {}, {}, false, QString("%1: not enough memory to read it").arg(name)};
    }
    return log;
}

QString notEnoughMemoryToChart(const QString& path) {
    return QString("%1: not enough memory to chart it").arg(QFileInfo(path).fileName());
}
