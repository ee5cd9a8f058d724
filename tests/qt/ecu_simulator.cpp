#include "ecu_simulator.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>

namespace {
constexpr int kReadyWithinMs = 15000;
constexpr int kStopWithinMs = 5000;
}  // namespace

EcuSimulator::EcuSimulator(const QStringList& options) {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QStringLiteral(ECU_SIM_PATH), QStringList{"--link", dir_.filePath("ecu-link"),
                                                             "--transcript", dir_.filePath("transcript")} +
                                                     options);
    QDeadlineTimer deadline(kReadyWithinMs);
    while (!ready_ && process_.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        process_.waitForReadyRead(int(deadline.remainingTime()));
        output_ += QString::fromLocal8Bit(process_.readAll());
        ready_ = output_.split(QRegularExpression("\\s+")).contains("ready");
    }
}

EcuSimulator::~EcuSimulator() {
    process_.terminate();
    if (!process_.waitForFinished(kStopWithinMs)) {
        process_.kill();
        process_.waitForFinished(kStopWithinMs);
    }
}

std::string EcuSimulator::link() const {
    return dir_.filePath("ecu-link").toStdString();
}

std::vector<QStringList> EcuSimulator::lines() const {
    QFile transcript(dir_.filePath("transcript"));
    std::vector<QStringList> found;
    if (!transcript.open(QIODevice::ReadOnly)) return found;
    const QString text = QString::fromLocal8Bit(transcript.readAll());
    // A line still being written waits for the next look.
    for (const QString& line : text.left(text.lastIndexOf('\n') + 1).split('\n', Qt::SkipEmptyParts)) {
        const QString time = line.section(' ', 0, 0);
        const QString kind = line.section(' ', 1, 1);
        found.push_back({time, kind, line.section(' ', 2)});
    }
    return found;
}

std::vector<std::uint8_t> EcuSimulator::received() const {
    std::vector<std::uint8_t> bytes;
    for (const QStringList& fields : lines()) {
        if (fields[1] == "rx") bytes.push_back(std::uint8_t(fields[2].toUInt(nullptr, 16)));
    }
    return bytes;
}

std::vector<TranscriptByte> EcuSimulator::transcriptBytes() const {
    std::vector<TranscriptByte> bytes;
    for (const QStringList& fields : lines()) {
        if (fields[1] == "rx" || fields[1] == "tx") {
            bytes.push_back({fields[1] == "tx", std::uint8_t(fields[2].toUInt(nullptr, 16))});
        }
    }
    return bytes;
}

QStringList EcuSimulator::notes() const {
    QStringList found;
    for (const QStringList& fields : lines()) {
        if (fields[1] == "note") found << fields[2];
    }
    return found;
}
