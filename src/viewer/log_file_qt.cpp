#include "viewer/log_file_qt.h"

#include <QFile>
#include <QFileInfo>
#include <new>

#include "viewer/log_document.h"

std::optional<std::string> readLogFile(const QString& path, QByteArray& text) {
    const std::string name = QFileInfo(path).fileName().toStdString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return cannotOpenMessage(name, file.errorString().toStdString());
    if (auto refusal = sizeRefusal(name, std::uint64_t(file.size()))) return refusal;
    try {
        text = file.readAll();
    } catch (const std::bad_alloc&) {
        return outOfMemoryMessage(name);
    }
    return std::nullopt;
}
