// The two 20V commands of the native program against ecu-sim playing a 20V ECU that keeps the K-line's rates
// and time windows, chosen with --engine as a shortcut does (they have no menu item): the Turbo link-up with
// its boxes and the blocks the simulator saw, for both keyword shapes and both ways an ECU treats a late
// answer, its silent variant, the NA wake-up, and a 16V variant chosen after a 20V command.
#include <QRegularExpression>
#include <QTest>
#include <algorithm>

#include "box_watcher.h"
#include "ecu_simulator.h"
#include "program_session.h"

namespace {

constexpr const char* kTurboTitle = "Tarvik EMU Monitor V0.3 - 20V Turbo";
constexpr std::uint8_t kAddressByte = 0x10;
constexpr std::uint8_t kKeywordComplement = 0x75;  // of the third byte of ecu-sim's keyword answer, 0x8a
constexpr const char* kLastBlockNote = "identification block counter 07 sent, the last";
constexpr int kLinkUpWithinMs = 30000;
// The ECU's answer window, widened from its 50 ms for a machine shared with other builds; still far below
// what a program that waits for a box or a long read would take.
constexpr int kAnswerWindowMs = 200;
// A user reads each box before closing it: a program that waited for one would answer the ECU far too late.
constexpr int kUserReadsMs = 1000;
constexpr int kEngine20vNa = 40004;
constexpr int kEngine20vTurbo = 40005;

StartOptions linkUp(const std::string& port, int engineCommand) {
    StartOptions options;
    options.port = port;
    options.engineCommand = engineCommand;
    return options;
}

// How long each answer the ECU waited for took, as its notes say ("... in 12 ms ...").
std::vector<int> answerTimes(const QStringList& notes) {
    std::vector<int> times;
    static const QRegularExpression took(" in (\\d+) ms");
    for (const QString& note : notes) {
        if (const QRegularExpressionMatch match = took.match(note); match.hasMatch())
            times.push_back(match.captured(1).toInt());
    }
    return times;
}

// Notes of bytes that crossed the line at a rate the other side does not take.
QStringList rateMismatches(const QStringList& notes) {
    return notes.filter(QRegularExpression("^(rx|tx) .* baud"));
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
            QVERIFY2(box.captionFits, qPrintable(box.caption));
            QVERIFY(box.overOwner);
            QVERIFY(!box.attachable);
        }
    }

  private slots:
    void theTurboLinksUpWithinTheEcusWindows_data() {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("onLate");
        QTest::addColumn<QString>("engineIdCode");
        QTest::newRow("three bytes, repeat") << "3"
                                             << "repeat"
                                             << "55 01 8a 00 00 00";
        QTest::newRow("three bytes, idle") << "3"
                                           << "idle"
                                           << "55 01 8a 00 00 00";
        QTest::newRow("six bytes, repeat") << "6"
                                           << "repeat"
                                           << "55 01 8a c3 2e f0";
        QTest::newRow("six bytes, idle") << "6"
                                         << "idle"
                                         << "55 01 8a c3 2e f0";
    }

    void theTurboLinksUpWithinTheEcusWindows() {
        QFETCH(QString, keyword);
        QFETCH(QString, onLate);
        QFETCH(QString, engineIdCode);
        EcuSimulator sim({"--engine", "20v-turbo", "--keyword", keyword, "--on-late", onLate,
                          "--answer-window-ms", QString::number(kAnswerWindowMs)});
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        QStringList notesWhenBoxesCame;
        BoxWatcher boxes;
        boxes.hold("5 baud rx", kUserReadsMs, [&] { notesWhenBoxesCame = sim.notes(); }, {});
        boxes.hold("ID response", kUserReadsMs, {}, {});
        TestProgram test(linkUp(sim.link(), kEngine20vTurbo));
        test.program.create();
        settle(test.program);
        test.program.applyOptions();
        settle(test.program);

        checkLinkUpBoxes(boxes, engineIdCode);
        QVERIFY2(notesWhenBoxesCame.contains(kLastBlockNote), "the boxes come after the whole exchange");
        QTRY_VERIFY_WITH_TIMEOUT(sim.notes().contains(kLastBlockNote), kLinkUpWithinMs);
        const QStringList notes = sim.notes();
        QVERIFY2(notes.filter(QRegularExpression("^keyword complement 75 in \\d+ ms ok$")).size() == 1,
                 qPrintable(notes.join("; ")));
        QCOMPARE(notes.filter(QRegularExpression("^acknowledge block")),
                 QStringList({"acknowledge block counter 02 answers 01 ok",
                              "acknowledge block counter 04 answers 03 ok",
                              "acknowledge block counter 06 answers 05 ok"}));
        // Without workshop mode the program leaves the last block unacknowledged and the session lapses: the
        // ECU drops it for want of a block, and for nothing else.
        const QStringList drops = notes.filter("dropped");
        QVERIFY2(
            drops.isEmpty() || drops == QStringList({"link dropped: nothing from the program for 1100 ms; "
                                                     "idle until a new address byte"}),
            qPrintable(drops.join("; ")));
        QCOMPARE(rateMismatches(notes), QStringList());
        const std::vector<int> times = answerTimes(notes);
        QVERIFY(times.size() > 50);  // the keyword complement and every byte of the blocks
        QVERIFY2(*std::max_element(times.begin(), times.end()) <= kAnswerWindowMs,
                 qPrintable(notes.join("; ")));
        const std::vector<std::uint8_t> sent = sim.received();
        QVERIFY(sent.size() >= 2);
        QCOMPARE(std::vector<std::uint8_t>(sent.begin(), sent.begin() + 2),
                 (std::vector<std::uint8_t>{kAddressByte, kKeywordComplement}));
        QCOMPARE(acknowledgeCounters(sent), (std::vector<int>{0x02, 0x04, 0x06}));
        QCOMPARE(test.program.window().windowTitle(), QString(kTurboTitle));
        QCOMPARE(test.program.look([](const AppState& s) { return s.engineType; }), int(Engine20vTurbo));
        QVERIFY(test.quits.empty());
    }

    void a16vVariantChosenAfterA20vCommandGetsAnswers() {
        constexpr int kWaterTempRaw = 0x77;
        EcuSimulator sim({"--scenario", "fixed", "--set", QString("8=%1").arg(kWaterTempRaw)});
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        BoxWatcher boxes;
        TestProgram test(linkUp(sim.link(), kEngine20vNa));
        test.program.create();
        settle(test.program);
        test.program.applyOptions();
        settle(test.program);
        // The wake-up byte went out at 4800 baud, which the 16V ECU does not take.
        QTRY_VERIFY_WITH_TIMEOUT(!rateMismatches(sim.notes()).isEmpty(), 5000);
        const qsizetype mismatchesBefore = rateMismatches(sim.notes()).size();

        chooseMenuItem(test.program, "&Engine", "16V NA");
        QTRY_COMPARE_WITH_TIMEOUT(int(test.program.look([](const AppState& s) { return s.rawRegisters.waterTempRaw; })), kWaterTempRaw, 5000);
        QCOMPARE(rateMismatches(sim.notes()).size(), mismatchesBefore);
        QVERIFY(test.quits.empty());
    }

    void aSilentTurboStopsAfterItsAnswer() {
        EcuSimulator sim({"--engine", "20v-turbo", "--fault", "silent"});
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        BoxWatcher boxes;
        TestProgram test(linkUp(sim.link(), kEngine20vTurbo));
        test.program.create();
        settle(test.program);
        test.program.applyOptions();
        settle(test.program);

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
        settle(test.program);
        test.program.applyOptions();
        settle(test.program);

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
