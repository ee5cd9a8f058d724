// The native port list against ecu-sim's pseudo-terminal: picking the port through the list, the options
// that open it at once, and the ports that cannot be opened, which end the plain program and leave workshop
// mode running.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "box_watcher.h"
#include "ecu_simulator.h"
#include "program_session.h"
#include "qt/port_refusal_linux.h"
#include "qt/serial_line_qt.h"
#include "serial/port_name.h"

namespace {

constexpr const char* kTitle = "Tarvik ECU Monitor 409.1 kkl v0.4";
constexpr const char* kOpenFailureText =
    "There's an issue with the serial port; I can't find it!\nI'm going to have to shut down now.";
// Long enough for a few ticks of fifteen exchanges on a pseudo-terminal.
constexpr int kTicksWithinMs = 10000;
constexpr const char* kLogName = "engine details.csv";

int logLines() {
    QFile log(kLogName);
    return log.open(QIODevice::ReadOnly) ? int(log.readAll().count('\n')) : 0;
}

StartOptions naming(const std::string& device) {
    StartOptions options;
    options.port = device;
    return options;
}

}  // namespace

class PortQtTest : public QObject {
    Q_OBJECT

  private:
    // Picks `device`'s entry, which must be listed, and waits for the open's consequences to settle.
    void pick(TestProgram& test, const std::string& device) {
        const int entry = portEntryIndex(test.program, linuxPortEntry("", device));
        QVERIFY2(entry > 0, device.c_str());
        pickPortEntry(test.program, entry);
    }

    // The two boxes of a failed open, with no owner, the first saying why, then the end of the program.
    void checkOpenFailure(const BoxWatcher& boxes, const TestProgram& test, const std::string& why) {
        QTRY_COMPARE(test.quits, std::vector<int>{0});
        QCOMPARE(boxes.seen().size(), std::size_t(2));
        const SeenBox& system = boxes.seen()[0];
        QCOMPARE(system.caption, QString("GetLastError"));
        QCOMPARE(system.text.toStdString(), why);
        QCOMPARE(system.icon, QMessageBox::Information);
        QCOMPARE(system.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(!system.owned);
        const SeenBox& portError = boxes.seen()[1];
        QCOMPARE(portError.caption, QString("Serial port error"));
        QCOMPARE(portError.text, QString(kOpenFailureText));
        QCOMPARE(portError.icon, QMessageBox::Critical);
        QCOMPARE(portError.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(!portError.owned);
        QVERIFY(!portError.ownerBlocked);
        QVERIFY(portError.captionFits);
        QVERIFY(test.program.ending());
    }

  private slots:
    void thePickedPortCarriesThePolling() {
        EcuSimulator sim({"--scenario", "fixed"});
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        TestProgram test(naming(sim.link()));
        test.program.create();
        settle(test.program);
        QCOMPARE(test.program.window().portList().currentIndex(), 0);

        // Nothing is opened or polled until the user picks the port and the engine.
        chooseMenuItem(test.program, "&Engine", "16V NA");
        QTest::qWait(1200);
        QVERIFY(sim.received().empty());

        pick(test, sim.link());
        QTRY_VERIFY_WITH_TIMEOUT(sim.received().size() >= 2 * kRequestsOfATick.size(), kTicksWithinMs);
        QVERIFY(inTickOrder(sim.received()));

        // The prompt changes nothing: the port stays open and polling goes on.
        pickPortEntry(test.program, 0);
        const std::size_t before = sim.received().size();
        QTRY_VERIFY_WITH_TIMEOUT(sim.received().size() >= before + kRequestsOfATick.size(), kTicksWithinMs);
        QVERIFY(test.quits.empty());
    }

    void pickingTheSamePortAgainReopensIt() {
        EcuSimulator sim({"--scenario", "fixed"});
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        TestProgram test(naming(sim.link()));
        test.program.create();
        settle(test.program);
        pick(test, sim.link());
        pick(test, sim.link());
        chooseMenuItem(test.program, "&Engine", "16V Turbo");
        QTRY_VERIFY_WITH_TIMEOUT(sim.received().size() >= kRequestsOfATick.size(), kTicksWithinMs);
        QVERIFY(test.quits.empty());
    }

    void theOptionsOpenThePortAndChooseTheEngine() {
        EcuSimulator sim({"--scenario", "fixed"});
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        StartOptions options = naming(sim.link());
        options.engineCommand = 40003;  // --engine 16v-turbo
        TestProgram test(options);
        test.program.create();
        settle(test.program);
        test.program.applyOptions();
        settle(test.program);
        QCOMPARE(test.program.window().windowTitle(), QString(kTitle) + " - 16V Turbo");
        QCOMPARE(test.program.window().portList().currentText(),
                 QString::fromStdString(linuxPortEntry("", sim.link())));
        QTRY_VERIFY_WITH_TIMEOUT(sim.received().size() >= kRequestsOfATick.size(), kTicksWithinMs);
        QVERIFY(inTickOrder(sim.received()));
    }

    // A cable pulled out while the dashboard polls and logs, and plugged back: the kernel gives it another
    // name, as it does while something still holds the old one. The dashboard runs on meanwhile, logging
    // every tick; picking the entry again finds the cable under its new name and polls it.
    void aPulledCableIsFoundAgainUnderAnotherName() {
        QTemporaryDir workDir;
        const QString previousDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(workDir.path()));
        EcuSimulator sim({"--scenario", "fixed", "--unplug-after-ms", "1000", "--unplug-ms", "3000"});
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        const std::string before = std::filesystem::canonical(sim.link());
        // Whatever still holds the old device keeps its number taken, so the cable comes back under another
        // one. Held by this process, which the dashboard's open does not count as a rival.
        const int oldDevice = ::open(before.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(oldDevice >= 0);
        StartOptions options = naming(sim.link());
        options.engineCommand = 40002;  // --engine 16v-na
        options.log = true;
        TestProgram test(options);
        test.program.create();
        settle(test.program);
        test.program.applyOptions();
        settle(test.program);

        QTRY_VERIFY_WITH_TIMEOUT(sim.notes().contains("unplugged"), kTicksWithinMs);
        const int linesWhenPulled = logLines();
        QTRY_VERIFY_WITH_TIMEOUT(sim.notes().contains("plugged back"), kTicksWithinMs);
        QVERIFY(logLines() > linesWhenPulled);
        const std::string after = std::filesystem::canonical(sim.link());
        QVERIFY2(after != before, after.c_str());
        QVERIFY(test.quits.empty());

        const std::size_t requestsBefore = sim.received().size();
        pick(test, sim.link());
        QTRY_VERIFY_WITH_TIMEOUT(sim.received().size() >= requestsBefore + kRequestsOfATick.size(),
                                 kTicksWithinMs);
        QVERIFY(test.quits.empty());
        ::close(oldDevice);
        QDir::setCurrent(previousDir);
    }

    void aMissingDeviceEndsTheProgram() {
        BoxWatcher boxes;
        TestProgram test(naming("/nonexistent/ecu-link"));
        test.program.create();
        settle(test.program);
        pick(test, "/nonexistent/ecu-link");
        checkOpenFailure(boxes, test,
                         portRefusalText(PortProblem::Missing, "/nonexistent/ecu-link", {}, "", ""));
    }

    void aPortHeldByAnotherProgramEndsTheProgram() {
        EcuSimulator sim({"--scenario", "fixed"});
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        QtSerialLine holder;
        std::string message;
        QVERIFY(holder.open(sim.link().c_str(), message));
        BoxWatcher boxes;
        TestProgram test(naming(sim.link()));
        test.program.create();
        settle(test.program);
        pick(test, sim.link());
        // The holder is this process here, found by its lock; another program is named the same way.
        checkOpenFailure(boxes, test,
                         portRefusalText(PortProblem::Busy, sim.link(),
                                         PortHolder{long(::getpid()), "port_qt_test"}, "", ""));
    }

    void theOptionsStopAtAPortThatCannotBeOpened() {
        BoxWatcher boxes;
        StartOptions options = naming("/nonexistent/ecu-link");
        options.engineCommand = 40002;  // --engine 16v-na
        TestProgram test(options);
        test.program.create();
        settle(test.program);
        test.program.applyOptions();
        settle(test.program);
        checkOpenFailure(boxes, test,
                         portRefusalText(PortProblem::Missing, "/nonexistent/ecu-link", {}, "", ""));
        QCOMPARE(test.program.window().windowTitle(), QString(kTitle));
        QCOMPARE(test.program.look([](const AppState& s) { return s.engineType; }), int(EngineNone));
    }

    // Workshop mode started with --port naming a device that is not there, and an engine: one box names the
    // device and the system's reason, and the program runs on with the list on its prompt; the engine waits
    // for a port, which a pick then opens.
    void workshopModeSaysAMissingPortAndRunsOn() {
        const std::string missing = "/nonexistent/ecu-link";
        EcuSimulator sim({"--scenario", "fixed"});
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        BoxWatcher boxes;
        StartOptions options = naming(missing);
        options.engineCommand = 40002;  // --engine 16v-na
        options.workshop = true;
        TestProgram test(options);
        test.program.create();
        settle(test.program);
        test.program.applyOptions();
        settle(test.program);

        QTRY_COMPARE(boxes.seen().size(), std::size_t(1));
        const SeenBox& box = boxes.seen()[0];
        QCOMPARE(box.caption, QString("Serial port error"));
        QCOMPARE(box.text.toStdString(),
                 "The port " + missing + " cannot be opened:\n" +
                     portRefusalText(PortProblem::Missing, missing, {}, "", "") +
                     "\n\nPick the cable's port in the list at the top left to try again.");
        QCOMPARE(box.icon, QMessageBox::Critical);
        QVERIFY(box.owned);
        QTest::qWait(1200);
        QVERIFY(test.quits.empty());
        QVERIFY(!test.program.ending());
        QCOMPARE(test.program.window().portList().currentIndex(), 0);
        QCOMPARE(test.program.window().windowTitle(), QString(kTitle));
        QCOMPARE(boxes.seen().size(), std::size_t(1));

        // The engine asks for the port first, as long as none is open.
        chooseMenuItem(test.program, "&Engine", "16V NA");
        QTRY_COMPARE(boxes.seen().size(), std::size_t(2));
        QCOMPARE(boxes.seen()[1].caption, QString("No port open"));
        QCOMPARE(test.program.look([](const AppState& s) { return s.engineType; }), int(EngineNone));

        // The program is still there for the next choice: another port (the simulator's, entered in the list
        // as the system's ports are), then the engine.
        test.program.window().portList().addItem(QString::fromStdString(linuxPortEntry("", sim.link())));
        pick(test, sim.link());
        chooseMenuItem(test.program, "&Engine", "16V NA");
        QTRY_VERIFY_WITH_TIMEOUT(sim.received().size() >= kRequestsOfATick.size(), kTicksWithinMs);
        QCOMPARE(boxes.seen().size(), std::size_t(2));
        QVERIFY(test.quits.empty());
    }
};

QTEST_MAIN(PortQtTest)
#include "port_qt_test.moc"
