// The diagnostic commands of the native program against ecu-sim, run by id (their popups are grey, as on
// Windows, where another program sends them): the four readouts, the clear command and the actuator tests
// with their codes on the line, and the rev-counter test, which suspends polling until its last box closes.
#include <QTest>
#include <algorithm>

#include "box_watcher.h"
#include "dashboard_probes.h"
#include "ecu_simulator.h"
#include "program_session.h"
#include "serial/port_name.h"

namespace {

constexpr const char* kConfirmCaption = "Think twice :)";
constexpr const char* kRevCaption = "Rev Counter test";
constexpr const char* kStopCaption = "Stop engine!";
constexpr int kRevCounterTest = 40023;
constexpr int kTicksWithinMs = 15000;
constexpr int kHeldOpenMs = 1500;  // three ticks' worth: long enough for a request that should not come

// Distinct bytes for every diagnostic register, with leading zeros and letters to show the hex format.
std::map<int, int> diagnosticRegisters() {
    std::map<int, int> registers{{15, 0x0A}, {16, 0xB1},  {17, 0x03},  {29, 0x21}, {30, 0x00},
                                 {31, 0xFE}, {113, 0x5A}, {114, 0x0C}, {115, 0xC3}};
    for (int i = 0; i < 16; ++i) registers[32 + i] = (0x0F + 0x1D * i) % 256;
    return registers;
}

struct Readout {
    int command;
    std::vector<int> registers;
    QString format;  // %1, %2, ... for the bytes in register order
    QString caption;
};

const std::vector<Readout> kReadouts{
    {40006, {15, 16, 17}, "Ram 1: %1\nRam 2: %2\nRam 3: %3", "Errors currently in RAM (hex)"},
    {40007, {29, 30, 31}, "Eeprom 1: %1\nEeprom 2: %2\nEeprom 3: %3", "Errors currently in EEPROM (hex)"},
    {40014,
     {32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47},
     "Throttle:\t\t%1\nPressure:\t\t%2\nLambda:\t\t%3\nWater temp:\t%4\nKnock:\t\t%5\nAir temp:\t\t%6\n"
     "Mixture:\t\t%7\nVAE "
     "(ICV):\t%8\nRPM:\t\t%9\nRAM:\t\t%10\nDigimatic:\t\t%11\nN/D:\t\t%12\nEeprom:\t\t%13\n"
     "Eprom:\t\t%14\nSequence:\t%15\nCam:\t\t%16",
     "Error life counts (Hex)"},
    {40015, {113, 114, 115}, "Univas:\t%1\nEevas:\t%2\nCrdvas:\t%3", "Immobiliser status bytes"},
};

const QString kStopped = "Ensure engine is stopped before continuing...\n";
const QString kSure = "\nAre you sure you want to do this?";

struct Confirmed {
    int command;
    std::uint8_t code;
    QString text;
};

const std::vector<Confirmed> kConfirmed{
    {40008, 0x86,
     kStopped + "This command will clear the error data on the engine management unit.\n"
                "Are you sure that's what you want to do?"},
    {40016, 0x80, kStopped + "This will test the fuel pump for thirty seconds." + kSure},
    {40017, 0x81, kStopped + "This will test each injector five times for five seconds." + kSure},
    {40019, 0x82, kStopped + "This will test the spark coil for five seconds." + kSure},
    {40020, 0x83, kStopped + "This will test the VAE (aka the ICR) for five seconds." + kSure},
    {40021, 0x84,
     kStopped + "This will test the overboost valve for 5 seconds.\nAssuming you have a turbo, of course." +
         kSure},
    {40022, 0x85, kStopped + "This will test powermodule two, whatever that is, for five seconds." + kSure},
    {40024, 0x8C, kStopped + "This will test injector 1 five times in five seconds." + kSure},
    {40025, 0x8D, kStopped + "This will test injector 2 five times in five seconds." + kSure},
    {40026, 0x8E, kStopped + "This will test injector 3 five times in five seconds." + kSure},
    {40027, 0x8F, kStopped + "This will test injector 4 five times in five seconds." + kSure},
};

const QString kRevConfirmation =
    kStopped + "This will test the rev counter. It should show 3750rpm for two seconds." + kSure;

QString readoutText(const Readout& readout, const std::map<int, int>& values) {
    QString text = readout.format;
    QStringList bytes;
    for (int reg : readout.registers) bytes << QString::asprintf("%02x", values.at(reg));
    // Filled from the last place holder down, so %1 never eats the start of %10.
    for (int at = int(bytes.size()); at >= 1; --at) text.replace(QString("%%1").arg(at), bytes[at - 1]);
    return text;
}

QStringList setOptions(const std::map<int, int>& registers) {
    QStringList options;
    for (const auto& [reg, value] : registers) options << "--set" << QString("%1=%2").arg(reg).arg(value);
    return options;
}

std::vector<std::uint8_t> sentAfter(const EcuSimulator& sim, std::size_t mark) {
    const std::vector<std::uint8_t> sent = sim.received();
    return mark < sent.size() ? std::vector<std::uint8_t>(sent.begin() + long(mark), sent.end())
                              : std::vector<std::uint8_t>{};
}

}  // namespace

class DiagnosticsQtTest : public QObject {
    Q_OBJECT

  private:
    void checkReadouts(TestProgram& test, const EcuSimulator& sim, BoxWatcher& boxes,
                       const std::map<int, int>& values) {
        for (const Readout& readout : kReadouts) {
            const std::size_t mark = sim.received().size();
            const std::size_t seen = boxes.seen().size();
            test.program.command(readout.command);
            settle(test.program);
            QCOMPARE(boxes.seen().size(), seen + 1);
            const SeenBox& box = boxes.seen().back();
            QCOMPARE(box.caption, readout.caption);
            QCOMPARE(box.text, readoutText(readout, values));
            // Tab stops as columns that line up, whatever the font (box_text_qt_test); plain text otherwise.
            QCOMPARE(box.shown.startsWith("<table"), readout.format.contains('\t'));
            QCOMPARE(box.shown.count("<tr>"),
                     readout.format.contains('\t') ? readout.format.count('\n') + 1 : 0);
            QCOMPARE(box.icon, QMessageBox::Information);
            QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QVERIFY(box.owned);
            std::vector<std::uint8_t> registers(readout.registers.begin(), readout.registers.end());
            QTRY_COMPARE(sentAfter(sim, mark), registers);
        }
    }

    // With polling on: the test's confirmation answered Yes, its last box held open a while, then closed.
    void revCounterTest(const QStringList& simOptions, const QString& caption, const QString& text,
                        const std::vector<std::uint8_t>& requests) {
        EcuSimulator sim(simOptions);
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        StartOptions options;
        options.port = sim.link();
        options.engineCommand = 40002;  // --engine 16v-na
        TestProgram test(options);
        test.program.create();
        settle(test.program);
        test.program.applyOptions();
        settle(test.program);
        QTRY_VERIFY_WITH_TIMEOUT(sim.received().size() >= 2 * kRequestsOfATick.size(), kTicksWithinMs);

        BoxWatcher boxes;
        boxes.answer(kConfirmCaption, QMessageBox::Yes);
        std::vector<std::uint8_t> whenShown, whenAnswered;
        boxes.hold(
            caption, kHeldOpenMs, [&] { whenShown = sim.received(); },
            [&] { whenAnswered = sim.received(); });
        test.program.command(kRevCounterTest);
        settle(test.program);

        QCOMPARE(boxes.seen().size(), std::size_t(2));
        QCOMPARE(boxes.seen()[0].caption, QString(kConfirmCaption));
        QCOMPARE(boxes.seen()[0].text, kRevConfirmation);
        QCOMPARE(boxes.seen()[0].icon, QMessageBox::Question);
        QCOMPARE(boxes.seen()[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(boxes.seen()[1].caption, caption);
        QCOMPARE(boxes.seen()[1].text, text);
        QCOMPARE(boxes.seen()[1].icon, QMessageBox::NoIcon);
        QVERIFY(boxes.seen()[1].owned);
        QVERIFY(boxes.seen()[1].ownerBlocked);
        QVERIFY(boxes.seen()[1].captionFits);
        QVERIFY(boxes.seen()[1].overOwner);
        QVERIFY(!boxes.seen()[1].attachable);

        // Ticks ran while the confirmation was open; from the Yes on, only the test's own requests.
        QVERIFY(whenShown.size() >= requests.size());
        const std::size_t testStart = whenShown.size() - requests.size();
        QCOMPARE(std::vector<std::uint8_t>(whenShown.begin() + long(testStart), whenShown.end()), requests);
        QVERIFY(
            inTickOrder(std::vector<std::uint8_t>(whenShown.begin(), whenShown.begin() + long(testStart))));
        QCOMPARE(whenAnswered.size(), whenShown.size());  // no tick while its box was open

        const std::size_t mark = whenAnswered.size();
        QTRY_VERIFY_WITH_TIMEOUT(sentAfter(sim, mark).size() >= kRequestsOfATick.size(), kTicksWithinMs);
        QVERIFY(inTickOrder(sentAfter(sim, mark)));
        QCOMPARE(test.program.look([](const AppState& s) { return s.engineType; }), int(Engine16vNa));
    }

  private slots:
    void readoutsAndConfirmedCommands() {
        const std::map<int, int> registers = diagnosticRegisters();
        EcuSimulator sim(QStringList{"--scenario", "fixed"} + setOptions(registers));
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        StartOptions options;
        options.port = sim.link();
        TestProgram test(options);
        test.program.create();
        settle(test.program);
        // No engine chosen: only the commands talk to the ECU.
        pickPortEntry(test.program, portEntryIndex(test.program, linuxPortEntry("", sim.link())));
        BoxWatcher boxes;
        checkReadouts(test, sim, boxes, registers);

        for (const Confirmed& confirmed : kConfirmed) {
            for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
                const std::size_t mark = sim.received().size();
                boxes.answer(kConfirmCaption, answer);
                test.program.command(confirmed.command);
                settle(test.program);
                const SeenBox& box = boxes.seen().back();
                QCOMPARE(box.caption, QString(kConfirmCaption));
                QCOMPARE(box.text, confirmed.text);
                QCOMPARE(box.icon, QMessageBox::Question);
                QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
                QVERIFY(box.owned);
                if (answer == QMessageBox::Yes) {
                    QTRY_COMPARE(sentAfter(sim, mark), std::vector<std::uint8_t>{confirmed.code});
                } else {
                    QTest::qWait(300);  // long enough for a byte that should not come to show
                    QVERIFY(sentAfter(sim, mark).empty());
                }
            }
        }

        // The clear command, answered Yes above, emptied both fault memories in the ECU.
        std::map<int, int> cleared = registers;
        for (int reg : {15, 16, 17, 29, 30, 31}) cleared[reg] = 0;
        checkReadouts(test, sim, boxes, cleared);
        QVERIFY(test.quits.empty());
    }

    // Ignition off: the RAM readout says that the ECU did not answer, and no fault lamp lights, neither at
    // once nor at the ticks after it (in workshop mode, where a silent ECU is asked once a tick).
    void ramReadoutOfASilentEcuSaysNoAnswerAndLightsNoLamp() {
        EcuSimulator sim({"--scenario", "fixed", "--fault", "silent"});
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        StartOptions options;
        options.port = sim.link();
        options.engineCommand = 40002;  // --engine 16v-na
        options.workshop = true;
        TestProgram test(options);
        test.program.create();
        settle(test.program);
        test.program.applyOptions();
        settle(test.program);
        BoxWatcher boxes;

        const std::size_t mark = sim.received().size();
        test.program.command(40006);
        settle(test.program);

        QCOMPARE(boxes.seen().size(), std::size_t(1));
        QCOMPARE(boxes.seen()[0].caption, QString("Errors currently in RAM (hex)"));
        QCOMPARE(boxes.seen()[0].text, QString("No answer from the ECU"));
        QCOMPARE(boxes.seen()[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(boxes.seen()[0].owned);
        // The readout asked all three registers; then two ticks' probes.
        QTRY_VERIFY_WITH_TIMEOUT(sentAfter(sim, mark).size() >= 3 + 2, kTicksWithinMs);
        const std::vector<std::uint8_t> sent = sentAfter(sim, mark), ram{15, 16, 17};
        QVERIFY(std::search(sent.begin(), sent.end(), ram.begin(), ram.end()) != sent.end());

        probes::Expectations clear;
        for (int lamp = 1; lamp <= 12; ++lamp)
            clear[QString("lamp %1").arg(lamp)] = {probes::lampProbe(lamp), probes::kPanel};
        QCOMPARE(probes::mismatches(dashboardImage(test.program), clear), QString());
        QVERIFY(test.quits.empty());
    }

    void revCounterWithTheEngineStopped() {
        revCounterTest({"--scenario", "lively", "--set", "1=0", "--set", "2=0"}, kRevCaption,
                       "Test completed successfully", {0x01, 0x02, 0xAA, 0x89});
    }

    void revCounterWithTheEngineRunning() {
        revCounterTest({"--scenario", "lively"}, kStopCaption, "Engine must be stopped to do this test",
                       {0x01});
    }
};

QTEST_MAIN(DiagnosticsQtTest)
#include "diagnostics_qt_test.moc"
