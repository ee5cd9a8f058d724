// The two 20V commands of the native program against ecu-sim playing a 20V ECU, chosen with --engine as a
// shortcut does (they have no menu item): the Turbo link-up with its boxes and the blocks the simulator saw,
// its silent variant, and the NA wake-up.
#include <QTest>

#include "box_watcher.h"
#include "ecu_simulator.h"
#include "program_session.h"

namespace {

constexpr const char* kTurboTitle = "Tarvik EMU Monitor V0.3 - 20V Turbo";
constexpr std::uint8_t kAddressByte = 0x10;
constexpr std::uint8_t kKeywordComplement = 0x75;  // of the third byte of ecu-sim's keyword answer, 0x8a
constexpr const char* kLastBlockNote = "identification block counter 07 sent, the last";
constexpr int kLinkUpWithinMs = 30000;
constexpr int kEngine20vNa = 40004;
constexpr int kEngine20vTurbo = 40005;

StartOptions linkUp(const std::string& port, int engineCommand) {
    StartOptions options;
    options.port = port;
    options.engineCommand = engineCommand;
    return options;
}

// The counters of the acknowledge blocks (03 counter 09 03) among the bytes the program sent.
std::vector<int> acknowledgeCounters(const std::vector<std::uint8_t>& sent) {
    std::vector<int> counters;
    for (std::size_t at = 0; at + 3 < sent.size(); ++at) {
        if (sent[at] == 0x03 && sent[at + 2] == 0x09 && sent[at + 3] == 0x03)
            counters.push_back(sent[at + 1]);
    }
    return counters;
}

}  // namespace

class Link20vQtTest : public QObject {
    Q_OBJECT

  private:
    // The three boxes of the Turbo link-up, each owned by the window and answered with OK.
    void checkLinkUpBoxes(const BoxWatcher& boxes, const QString& engineIdCode) {
        const std::vector<std::pair<QString, QString>> expected{
            {"20v/vt", "Initialising comms to ECU"},
            {"5 baud rx", "got 1 chars"},
            {"ID response", "Engine ID code: " + engineIdCode},
        };
        QCOMPARE(boxes.seen().size(), expected.size());
        for (std::size_t at = 0; at < expected.size(); ++at) {
            const SeenBox& box = boxes.seen()[at];
            QCOMPARE(box.caption, expected[at].first);
            QCOMPARE(box.text, expected[at].second);
            QCOMPARE(box.icon, QMessageBox::Information);
            QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QVERIFY(box.owned);
            QVERIFY(box.ownerBlocked);
            QVERIFY(!box.attachable);
        }
    }

  private slots:
    void theTurboLinksUpAndTakesItsIdentificationBlocks() {
        EcuSimulator sim({"--engine", "20v-turbo"});
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        BoxWatcher boxes;
        TestProgram test(linkUp(sim.link(), kEngine20vTurbo));
        test.program.create();
        test.program.applyOptions();

        checkLinkUpBoxes(boxes, "55 01 8a c3 2e f0");
        QTRY_VERIFY_WITH_TIMEOUT(sim.notes().contains(kLastBlockNote), kLinkUpWithinMs);
        const QStringList notes = sim.notes();
        QVERIFY2(notes.contains("keyword complement 75 ok"), qPrintable(notes.join("; ")));
        QCOMPARE(notes.filter(QRegularExpression("^acknowledge block")),
                 QStringList({"acknowledge block counter 02 answers 01 ok",
                              "acknowledge block counter 04 answers 03 ok",
                              "acknowledge block counter 06 answers 05 ok"}));
        QCOMPARE(notes.filter("dropped"), QStringList());
        const std::vector<std::uint8_t> sent = sim.received();
        QVERIFY(sent.size() >= 2);
        QCOMPARE(std::vector<std::uint8_t>(sent.begin(), sent.begin() + 2),
                 (std::vector<std::uint8_t>{kAddressByte, kKeywordComplement}));
        QCOMPARE(acknowledgeCounters(sent), (std::vector<int>{0x02, 0x04, 0x06}));
        QCOMPARE(test.program.window().windowTitle(), QString(kTurboTitle));
        QCOMPARE(test.program.state().engineType, int(Engine20vTurbo));
        QVERIFY(test.quits.empty());
    }

    void aSilentTurboStopsAfterItsAnswer() {
        EcuSimulator sim({"--engine", "20v-turbo", "--fault", "silent"});
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        BoxWatcher boxes;
        TestProgram test(linkUp(sim.link(), kEngine20vTurbo));
        test.program.create();
        test.program.applyOptions();

        checkLinkUpBoxes(boxes, "00 00 00 00 00 00");
        QCOMPARE(sim.received(), std::vector<std::uint8_t>{kAddressByte});
        QCOMPARE(test.program.window().windowTitle(), QString(kTurboTitle));
        QVERIFY(test.quits.empty());
    }

    void theNaIsWokenAndTheTitleSaysSo() {
        EcuSimulator sim({"--engine", "20v-na"});
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        BoxWatcher boxes;
        TestProgram test(linkUp(sim.link(), kEngine20vNa));
        test.program.create();
        test.program.applyOptions();

        QCOMPARE(test.program.window().windowTitle(), QString("1 returned"));
        QTRY_VERIFY_WITH_TIMEOUT(!sim.notes().isEmpty(), 5000);
        QCOMPARE(sim.received(), std::vector<std::uint8_t>{0x33});
        QCOMPARE(sim.notes(), QStringList{"wake-up byte 33 answered"});
        QVERIFY(boxes.seen().empty());
        QVERIFY(test.quits.empty());
    }
};

QTEST_MAIN(Link20vQtTest)
#include "link_20v_qt_test.moc"
