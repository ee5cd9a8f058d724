// The CSV log of the native program: every column of every line against values computed here from the
// ECU's fixed registers, CR LF line ends as on Windows, the check marks of the "&Logging" popup, --log, a
// complete file once the window is closed, and a file that cannot be opened.
#include <QDir>
#include <QFile>
#include <QTest>

#include "box_watcher.h"
#include "dashboard_probes.h"
#include "ecu_simulator.h"
#include "program_session.h"
#include "serial/port_name.h"
#include "working_directory.h"

namespace {

constexpr const char* kLogName = "engine details.csv";
constexpr int kLinesWithinMs = 20000;
constexpr int kTickMs = 500;
constexpr int kLinesWanted = 4;

const QByteArray kHeader =
    "revs, water temp, air temp, throttle, injector period, injector timing, advance, volts, pressure, VAE, "
    "error 1, error 2, error 3, , revs, water temp, air temp, throttle, injector period, injector timing, "
    "advance, volts, pressure, VAE";

// A speed beyond the Revs scale, a negative water temperature, an injection timing below its scale, a fault
// byte with the top bit set.
const std::map<int, int> kRegisters{{1, 0x0B}, {2, 0xB8}, {3, 0x07},  {4, 0x53},  {5, 70},
                                    {6, 150},  {7, 100},  {8, 213},   {9, 60},    {10, 220},
                                    {12, 40},  {13, 200}, {15, 0x82}, {16, 0x00}, {17, 0x0C}};

QStringList registerOptions() {
    QStringList options{"--scenario", "fixed"};
    for (const auto& [reg, value] : kRegisters) options << "--set" << QString("%1=%2").arg(reg).arg(value);
    return options;
}

// The line a 16V NA tick logs for kRegisters: each value as the single-precision number the program keeps,
// then the fault bytes, an empty column and the percent of each gauge's scale for the value it drew.
QByteArray expectedLine() {
    const auto r = [](int reg) { return kRegisters.at(reg); };
    const double period = r(1) * 256 + r(2);
    const double count = r(3) * 256 + r(4);
    const double throttle = r(9) <= 170 ? r(9) * 0.1848 - 1.41 : r(9) * 0.7058 - 90.0;
    const std::map<int, double> temperatures{{100, 36}, {213, -40}};  // the sensor table's entries
    const std::vector<std::pair<QString, double>> values{
        {"Revs", 30000000 / period},
        {"Water", temperatures.at(r(8))},
        {"Air", temperatures.at(r(7))},
        {"Throttle", throttle},
        {"Injector", count * 4 / 1000},
        {"Inj. timing", 720 - (r(12) * 90 / 4.0)},
        {"Advance", r(5) / 4.0},
        {"Volts", r(10) * 0.0628},
        {"Pressure", ((r(6) * 2.8758) + 91.0) * 4 / 3},
        {"VAE", r(13) * 100 / 255.0},
    };
    QStringList columns;
    for (const auto& value : values) columns << QString::asprintf("%f", double(float(value.second)));
    columns << QString::number(r(15)) << QString::number(r(16)) << QString::number(r(17)) << "";
    for (const auto& [label, value] : values) {
        const probes::GaugeSpot& gauge = probes::kGauges.at(label);
        const double shown = std::min(std::max(double(float(value)), gauge.minValue), gauge.maxValue);
        columns << QString::number(int((shown - gauge.minValue) * 100.0 / (gauge.maxValue - gauge.minValue)));
    }
    return columns.join(", ").toLatin1();
}

QByteArray logBytes() {
    QFile file(kLogName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The complete lines on disk now, without their line ends.
QList<QByteArray> logLines() {
    const QByteArray data = logBytes();
    QList<QByteArray> lines = data.left(data.lastIndexOf('\n') + 1).split('\n');
    lines.removeLast();
    for (QByteArray& line : lines) line.chop(line.endsWith('\r') ? 1 : 0);
    return lines;
}

QString checkMarks(QtProgram& program) {
    auto mark = [&program](int id) {
        return program.window().menuItem(id)->isChecked() ? "checked" : "unchecked";
    };
    return QString("Logging on %1, Logging off %2").arg(mark(40012), mark(40013));
}

}  // namespace

class LogQtTest : public QObject {
    Q_OBJECT

  private:
    WorkingDirectory workDir_;

    // The whole file: CR LF line ends, the header, then at least `atLeast` lines, each the expected one.
    void checkFile(const QByteArray& data, int atLeast) {
        QVERIFY2(data.endsWith("\r\n"), data.right(80).constData());
        QCOMPARE(data.count('\n'), data.count("\r\n"));
        QCOMPARE(data.count('\r'), data.count("\r\n"));
        QList<QByteArray> lines = data.split('\n');
        lines.removeLast();
        for (QByteArray& line : lines) line.chop(1);
        QCOMPARE(lines.value(0), kHeader);
        QVERIFY2(lines.size() - 1 >= atLeast, qPrintable(QString::number(lines.size() - 1)));
        const QByteArray expected = expectedLine();
        for (int number = 1; number < lines.size(); ++number) {
            QVERIFY2(
                lines[number] == expected,
                qPrintable(QString("line %1: %2, expected %3").arg(number + 1).arg(lines[number], expected)));
        }
    }

  private slots:
    void initTestCase() {
        const QString missing = localeNotInForce();
        if (!missing.isEmpty()) QSKIP(qPrintable(missing));
    }

    void init() {
        QVERIFY(workDir_.enter());
        QFile::remove(kLogName);
        QDir(workDir_.path()).rmdir(kLogName);
    }

    void cleanup() { workDir_.leave(); }

    void loggingOnAndOffThroughTheMenu() {
        EcuSimulator sim(registerOptions());
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        StartOptions options;
        options.port = sim.link();
        TestProgram test(options);
        test.program.create();
        settle(test.program);
        QCOMPARE(checkMarks(test.program), QString("Logging on unchecked, Logging off checked"));
        pickPortEntry(test.program, portEntryIndex(test.program, linuxPortEntry("", sim.link())));

        chooseMenuItem(test.program, "&Logging", "Logging on");
        QCOMPARE(checkMarks(test.program), QString("Logging on checked, Logging off unchecked"));
        QTest::qWait(3 * kTickMs);  // ticks with no engine chosen write nothing
        QCOMPARE(logBytes(), kHeader + "\r\n");

        // Chosen again while on: nothing changes, the file is not started afresh.
        chooseMenuItem(test.program, "&Logging", "Logging on");
        QCOMPARE(checkMarks(test.program), QString("Logging on checked, Logging off unchecked"));

        chooseMenuItem(test.program, "&Engine", "16V NA");
        QTRY_VERIFY_WITH_TIMEOUT(logLines().size() >= 1 + kLinesWanted, kLinesWithinMs);
        chooseMenuItem(test.program, "&Logging", "Logging off");
        QCOMPARE(checkMarks(test.program), QString("Logging on unchecked, Logging off checked"));
        const QByteArray data = logBytes();
        checkFile(data, kLinesWanted);
        QTest::qWait(3 * kTickMs);
        QCOMPARE(logBytes(), data);
    }

    void theLogOptionLogsFromTheStartAndClosingKeepsTheFile() {
        EcuSimulator sim(registerOptions());
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        StartOptions options;
        options.port = sim.link();
        options.engineCommand = 40002;  // --engine 16v-na
        options.log = true;
        TestProgram test(options);
        test.program.create();
        settle(test.program);
        test.program.applyOptions();
        settle(test.program);
        QCOMPARE(checkMarks(test.program), QString("Logging on checked, Logging off unchecked"));
        QTRY_VERIFY_WITH_TIMEOUT(logLines().size() >= 1 + kLinesWanted, kLinesWithinMs);
        QVERIFY(test.program.window().close());
        QCOMPARE(test.quits, std::vector<int>{0});
        const QByteArray data = logBytes();
        checkFile(data, kLinesWanted);
        QTest::qWait(3 * kTickMs);
        QCOMPARE(logBytes(), data);
    }

    void aFileThatCannotBeOpenedIsReported() {
        QVERIFY(QDir(workDir_.path()).mkdir(kLogName));  // no one, root included, opens a directory as a file
        BoxWatcher boxes;
        TestProgram test;
        test.program.create();
        settle(test.program);
        chooseMenuItem(test.program, "&Logging", "Logging on");
        QTRY_COMPARE(boxes.seen().size(), std::size_t(1));
        const SeenBox& box = boxes.seen()[0];
        QCOMPARE(box.caption, QString("File Error"));
        QCOMPARE(box.text, QString("Unable to open the log file...\nno data will be logged"));
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(box.owned);
        QVERIFY(box.ownerBlocked);
        QVERIFY(box.captionFits);
        QVERIFY(box.overOwner);
        QVERIFY(!box.attachable);
        QCOMPARE(checkMarks(test.program), QString("Logging on unchecked, Logging off checked"));
        QCOMPARE(test.program.look([](const AppState& s) { return s.dataLog.loggingOn; }), 0);
        QDir(workDir_.path()).rmdir(kLogName);
    }
};

QTEST_MAIN(LogQtTest)
#include "log_qt_test.moc"
