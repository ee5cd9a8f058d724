// A drive recorded and played back: the native program logs ecu-sim's lively scenario, ecu-sim replays that
// log, the program logs again, and the two logs agree line by line and column by column.
#include <QDir>
#include <QFile>
#include <QTest>

#include "ecu_simulator.h"
#include "program_session.h"
#include "res/resource_ids.h"
#include "working_directory.h"

namespace {

constexpr const char* kLogName = "engine details.csv";
constexpr const char* kRecordedName = "recorded.csv";
// Fourteen seconds of the lively scenario: the coolant warming, a fault coming and going, the revs rising.
constexpr int kLines = 28;
constexpr int kLinesWithinMs = 40000;

const QStringList kColumnNames = QStringList{"revs",
                                             "water temp",
                                             "air temp",
                                             "throttle",
                                             "injector period",
                                             "injector timing",
                                             "advance",
                                             "volts",
                                             "pressure",
                                             "VAE",
                                             "error 1",
                                             "error 2",
                                             "error 3",
                                             "",
                                             "revs %",
                                             "water temp %",
                                             "air temp %",
                                             "throttle %",
                                             "injector period %",
                                             "injector timing %",
                                             "advance %",
                                             "volts %",
                                             "pressure %",
                                             "VAE %"};

// The complete lines on disk now, without their line ends.
QList<QByteArray> logLines() {
    QFile file(kLogName);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.readAll();
    QList<QByteArray> lines = data.left(data.lastIndexOf('\n') + 1).split('\n');
    lines.removeLast();
    for (QByteArray& line : lines) line.chop(line.endsWith('\r') ? 1 : 0);
    return lines;
}

double maxOfColumn(const QList<QByteArray>& lines, int column) {
    double highest = -1e9;
    for (qsizetype at = 1; at < lines.size(); ++at)
        highest = std::max(highest, lines[at].split(',')[column].trimmed().toDouble());
    return highest;
}

}  // namespace

class ReplayQtTest : public QObject {
    Q_OBJECT

  private:
    WorkingDirectory workDir_;

    // Runs the program with --engine 16v-na --log against ecu-sim with `simOptions` until the log holds
    // kLines lines, and gives them, header first.
    void record(const QStringList& simOptions, QList<QByteArray>& lines) {
        QFile::remove(kLogName);
        EcuSimulator sim(simOptions);
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        StartOptions options;
        options.port = sim.link();
        options.engineCommand = IDM_ENGINE_16V_NA;
        options.log = true;
        TestProgram test(options);
        test.program.create();
        settle(test.program);
        test.program.applyOptions();
        settle(test.program);
        QTRY_VERIFY_WITH_TIMEOUT(logLines().size() >= 1 + kLines, kLinesWithinMs);
        QVERIFY(test.program.window().close());
        lines = logLines().mid(0, 1 + kLines);
    }

  private slots:
    void init() {
        QVERIFY(workDir_.enter());
    }

    void cleanup() { workDir_.leave(); }

    void aReplayedDriveLogsAgainAsRecorded() {
        QList<QByteArray> recorded;
        record({"--scenario", "lively"}, recorded);
        QCOMPARE(recorded.size(), 1 + kLines);
        // The recording moved: the revs left idle and the fault lamp came on.
        QVERIFY2(maxOfColumn(recorded, 0) > 2000.0, recorded.join('\n').constData());
        QVERIFY2(maxOfColumn(recorded, 10) > 0.0, recorded.join('\n').constData());
        QVERIFY(QFile::copy(kLogName, kRecordedName));

        QList<QByteArray> replayed;
        record({"--replay", workDir_.filePath(kRecordedName)}, replayed);
        QCOMPARE(replayed.size(), 1 + kLines);
        QCOMPARE(replayed[0], recorded[0]);
        for (int line = 1; line <= kLines; ++line) {
            const QList<QByteArray> want = recorded[line].split(',');
            const QList<QByteArray> got = replayed[line].split(',');
            QCOMPARE(got.size(), want.size());
            for (qsizetype column = 0; column < want.size(); ++column) {
                QVERIFY2(got[column] == want[column],
                         qPrintable(QString("line %1, %2: replayed %3, recorded %4")
                                        .arg(line + 1)
                                        .arg(kColumnNames.value(column), got[column], want[column])));
            }
        }
    }
};

QTEST_MAIN(ReplayQtTest)
#include "replay_qt_test.moc"
