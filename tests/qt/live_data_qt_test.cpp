// Live 16V data in the native program: the requests of each tick on the line, and what the gauges and
// lamps show for the answers, at the points the Windows end-to-end checks probe.
#include <QPainter>
#include <QTest>

#include "dashboard_probes.h"
#include "ecu_simulator.h"
#include "program_session.h"
#include "qt/canvas_qt.h"
#include "serial/port_name.h"

namespace {

constexpr const char* kTitle = "Tarvik ECU Monitor 409.1 kkl v0.4";
constexpr int kTicksWithinMs = 10000;
// Every exchange of a tick waits out its 500 ms read time-out.
constexpr int kSilentTickMs = 15 * 510 + 1000;

struct LiveValue {
    QString gauge;
    double value;  // what the registers convert to with 16V NA
    std::map<int, int> registers;
    QColor pointer;
};

const std::vector<LiveValue> kLiveValues = {
    {"Revs", 4000, {{1, 0x1D}, {2, 0x4C}}, probes::kGreen},      // period 7500
    {"Injector", 10.0, {{3, 0x09}, {4, 0xC4}}, probes::kGreen},  // 2500 counts of 4 us
    {"Advance", 30.0, {{5, 120}}, probes::kGreen},
    {"Pressure", 888.2133, {{6, 200}}, probes::kGreen},
    {"Air", 36, {{7, 100}}, probes::kGreen},
    {"Water", 111, {{8, 37}}, probes::kRed},
    {"Throttle", 30.6918, {{9, 171}}, probes::kGreen},
    {"Volts", 14.2556, {{10, 227}}, probes::kYellow},
    {"Inj. timing", 540, {{12, 8}}, probes::kGreen},
    {"VAE", 50.196, {{13, 128}}, probes::kGreen},
};
const std::map<int, int> kFaults{{15, 0x05}, {16, 0x80}, {17, 0x00}};

// What bytes that never came convert to with 16V NA, on the gauges where that moves the pointer.
const std::vector<LiveValue> kNeverAnswered = {
    {"Air", 125, {}, probes::kRed},
    {"Water", 125, {}, probes::kRed},
    {"Pressure", 121.33334, {}, probes::kGreen},
    {"Inj. timing", 720, {}, probes::kGreen},
};

probes::Expectations expectedProbes(const std::vector<LiveValue>& values, const std::set<int>& litLamps) {
    probes::Expectations expected;
    for (const LiveValue& live : values) {
        const probes::GaugeSpot& gauge = probes::kGauges.at(live.gauge);
        const QPoint point = gauge.pointerProbe(live.value);
        expected[QString("%1 pointer at y %2").arg(live.gauge).arg(point.y())] = {point, live.pointer};
        const QPoint rest = gauge.pointerProbe(0);
        if (std::abs(rest.y() - point.y()) > 12) {
            expected[QString("%1 pointer gone from y %2").arg(live.gauge).arg(rest.y())] = {rest,
                                                                                            probes::kPanel};
        }
    }
    for (int lamp = 1; lamp <= 12; ++lamp) {
        const bool lit = litLamps.count(lamp) != 0;
        expected[QString("lamp %1 %2").arg(lamp).arg(lit ? "lit" : "clear")] = {
            probes::lampProbe(lamp), lit ? probes::kRed : probes::kPanel};
    }
    return expected;
}

// The value texts the fixed values give, with a decimal point in every locale.
const std::map<QString, QString> kValueTexts{
    {"Volts", "14.26 V"}, {"Injector", "10.000 mS"}, {"Throttle", "30.7 deg"}};

// The value text under `gauge` as `shown` has it, against `text` drawn there by the check itself on the
// gauge's background; empty when they match pixel for pixel.
QString valueTextMismatch(const QImage& shown, const probes::GaugeSpot& gauge, const QString& text) {
    // Inside the rounded field the pointer redraw clears, clear of the pointer, the scale and the frame.
    const QRect field(gauge.left + 20, gauge.top + gauge.height - 18, 62, 15);
    QImage expected = shown.copy();
    QPainter painter(&expected);
    painter.setFont(dashboardFont());
    painter.fillRect(field, probes::kPanel);
    QtCanvas canvas(painter);
    canvas.setTextAlign(kAlignCenterBaseline);
    canvas.setBkMode(BackgroundMode::Transparent);
    const QByteArray bytes = text.toLatin1();
    canvas.textOut(gauge.left + 50, gauge.top + gauge.height - 5, bytes.constData(), int(bytes.size()));
    painter.end();
    return shown.copy(field) == expected.copy(field) ? QString() : QString("not \"%1\"; ").arg(text);
}

QStringList setOptions(const std::vector<LiveValue>& values, const std::map<int, int>& faults) {
    QStringList options;
    auto add = [&options](int reg, int value) { options << "--set" << QString("%1=%2").arg(reg).arg(value); };
    for (const LiveValue& live : values) {
        for (const auto& [reg, value] : live.registers) add(reg, value);
    }
    for (const auto& [reg, value] : faults) add(reg, value);
    return options;
}

}  // namespace

class LiveDataQtTest : public QObject {
    Q_OBJECT

  private:
    // The port and 16V NA chosen through the list and the menu, as a user starts polling.
    void startPolling(TestProgram& test, const EcuSimulator& sim) {
        test.program.create();
        settle(test.program);
        pickPortEntry(test.program, portEntryIndex(test.program, linuxPortEntry("", sim.link())));
        chooseMenuItem(test.program, "&Engine", "16V NA");
    }

    void checkScreen(TestProgram& test, const probes::Expectations& expected, int timeoutMs) {
        QString wrong;
        QTRY_VERIFY_WITH_TIMEOUT(
            (wrong = probes::mismatches(dashboardImage(test.program), expected)).isEmpty(), timeoutMs);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

  private slots:
    void initTestCase() {
        const QString missing = localeNotInForce();
        if (!missing.isEmpty()) QSKIP(qPrintable(missing));
    }

    void fixedValuesReachTheGaugesAndLamps() {
        EcuSimulator sim(QStringList{"--scenario", "fixed"} + setOptions(kLiveValues, kFaults));
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        StartOptions options;
        options.port = sim.link();
        TestProgram test(options);
        startPolling(test, sim);

        const std::size_t threeTicks = 3 * kRequestsOfATick.size();
        QTRY_VERIFY_WITH_TIMEOUT(sim.received().size() >= threeTicks, kTicksWithinMs);
        const std::vector<std::uint8_t> received = sim.received();
        QVERIFY(inTickOrder(received));
        checkScreen(test, expectedProbes(kLiveValues, probes::litLamps(kFaults.at(15), kFaults.at(16))),
                    kTicksWithinMs);
        const QImage shown = dashboardImage(test.program);
        QString wrongTexts;
        for (const auto& [label, text] : kValueTexts) {
            wrongTexts += valueTextMismatch(shown, probes::kGauges.at(label), text);
        }
        QVERIFY2(wrongTexts.isEmpty(), qPrintable(wrongTexts));
        QCOMPARE(test.program.window().windowTitle(), QString(kTitle) + " - 16V NA");
        QVERIFY(test.quits.empty());
    }

    void aSilentEcuLeavesTheProgramRunning() {
        EcuSimulator sim({"--scenario", "fixed", "--fault", "silent"});
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        StartOptions options;
        options.port = sim.link();
        TestProgram test(options);
        startPolling(test, sim);

        checkScreen(test, expectedProbes(kNeverAnswered, {}), kSilentTickMs + kTicksWithinMs);
        const std::size_t twoTicks = 2 * kRequestsOfATick.size();
        QTRY_VERIFY_WITH_TIMEOUT(sim.received().size() >= twoTicks, kSilentTickMs + kTicksWithinMs);
        QVERIFY(inTickOrder(sim.received()));
        QVERIFY(test.quits.empty());
        QCOMPARE(test.program.window().windowTitle(), QString(kTitle) + " - 16V NA");
    }
};

QTEST_MAIN(LiveDataQtTest)
#include "live_data_qt_test.moc"
