#include "viewer/log_file_qt.h"

#include <QFile>
#include <QFileInfo>
#include <new>

std::optional<std::string> openLogFile(LogDocument& document, const QString& path) {
    const std::string name = QFileInfo(path).fileName().toStdString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return cannotOpenMessage(name, file.errorString().toStdString());
    if (auto refusal = sizeRefusal(name, std::uint64_t(file.size()))) return refusal;
    try {
        const QByteArray text = file.readAll();
        return document.open(name, std::string_view(text.constData(), std::size_t(text.size())));
    } catch (const std::bad_alloc&) {
        return outOfMemoryMessage(name);
    }
}
