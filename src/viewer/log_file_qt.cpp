#include "viewer/log_file_qt.h"

#include <QFile>
#include <QFileInfo>

#include "viewer/log_document.h"

LogFile readLogFile(const QString& path) {
    LogFile log;
    log.path = path;
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        log.error =
            QString::fromStdString(cannotOpenMessage(name.toStdString(), file.errorString().toStdString()));
        return log;
    }
    if (const auto refusal = sizeRefusal(name.toStdString(), std::uint64_t(file.size()))) {
        log.error = QString::fromStdString(*refusal);
        return log;
    }
    const QByteArray text = file.readAll();
    const std::string_view content(text.constData(), std::size_t(text.size()));
    if (looksLikeLog20v(content)) {
        Log20vReading reading = readLog20v(content);
        if (reading.error) {
            log.error = QString::fromStdString(describeLogError(name.toStdString(), *reading.error));
            return log;
        }
        log.lastLineCut = reading.lastLineCut;
        log.log20v = std::move(reading);
        return log;
    }
    LogReading reading = readLog(std::string_view(text.constData(), std::size_t(text.size())));
    if (reading.error) {
        log.error = QString::fromStdString(describeLogError(name.toStdString(), *reading.error));
        return log;
    }
    log.records = std::move(reading.records);
    log.lastLineCut = reading.lastLineCut;
    return log;
}
