// The native port list against ecu-sim's pseudo-terminal: picking the port through the list, the options
// that open it at once, and the ports that cannot be opened.
#include <QTest>

#include "box_watcher.h"
#include "ecu_simulator.h"
#include "program_session.h"
#include "qt/serial_line_qt.h"
#include "serial/port_name.h"

namespace {

constexpr const char* kTitle = "Tarvik ECU Monitor 409.1 kkl v0.4";
constexpr const char* kOpenFailureText =
    "There's an issue with the serial port; I can't find it!\nI'm going to have to shut down now.";
// Long enough for a few ticks of fifteen exchanges on a pseudo-terminal.
constexpr int kTicksWithinMs = 10000;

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

    // The two boxes of a failed open, with no owner, then the end of the program.
    void checkOpenFailure(const BoxWatcher& boxes, const TestProgram& test) {
        QTRY_COMPARE(test.quits, std::vector<int>{0});
        QCOMPARE(boxes.seen().size(), std::size_t(2));
        const SeenBox& system = boxes.seen()[0];
        QCOMPARE(system.caption, QString("GetLastError"));
        QVERIFY(!system.text.isEmpty());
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
        QVERIFY(test.program.ending());
    }

  private slots:
    void thePickedPortCarriesThePolling() {
        EcuSimulator sim({"--scenario", "fixed"});
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        TestProgram test(naming(sim.link()));
        test.program.create();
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
        test.program.applyOptions();
        QCOMPARE(test.program.window().windowTitle(), QString(kTitle) + " - 16V Turbo");
        QCOMPARE(test.program.window().portList().currentText(),
                 QString::fromStdString(linuxPortEntry("", sim.link())));
        QTRY_VERIFY_WITH_TIMEOUT(sim.received().size() >= kRequestsOfATick.size(), kTicksWithinMs);
        QVERIFY(inTickOrder(sim.received()));
    }

    void aMissingDeviceEndsTheProgram() {
        BoxWatcher boxes;
        TestProgram test(naming("/nonexistent/ecu-link"));
        test.program.create();
        pick(test, "/nonexistent/ecu-link");
        checkOpenFailure(boxes, test);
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
        pick(test, sim.link());
        checkOpenFailure(boxes, test);
    }

    void theOptionsStopAtAPortThatCannotBeOpened() {
        BoxWatcher boxes;
        StartOptions options = naming("/nonexistent/ecu-link");
        options.engineCommand = 40002;  // --engine 16v-na
        TestProgram test(options);
        test.program.create();
        test.program.applyOptions();
        checkOpenFailure(boxes, test);
        QCOMPARE(test.program.window().windowTitle(), QString(kTitle));
        QCOMPARE(test.program.state().engineType, int(EngineNone));
    }
};

QTEST_MAIN(PortQtTest)
#include "port_qt_test.moc"
