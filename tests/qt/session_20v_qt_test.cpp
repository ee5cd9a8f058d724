// Workshop mode's 20V Turbo session in the native program against ecu-sim playing a KW1281 ECU that keeps
// the line's time windows, checks the program's counters and drops a session that hears no block for 1100 ms:
// the identification, the groups on the gauges and in the 20V log, the fault memory read and cleared, the
// output tests, the end block at Exit, and a dropped session said and linked up again.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "box_watcher.h"
#include "ecu_simulator.h"
#include "log/data_log_20v.h"
#include "program_session.h"
#include "res/resource_ids.h"

namespace {

constexpr int kAnswerWindowMs = 200;
constexpr int kLinkUpWithinMs = 30000;
// A user reads the identification this long: the ticks carry the session meanwhile.
constexpr int kUserReadsMs = 1500;
constexpr int kSessionMs = 6000;

// Workshop mode, the port and "20V Turbo" as a shortcut gives them, logging on.
StartOptions workshopLinkUp(const std::string& port) {
    StartOptions options;
    options.port = port;
    options.engineCommand = IDM_ENGINE_20V_TURBO;
    options.log = true;
    options.workshop = true;
    return options;
}

// Starts the program; the link-up runs with its boxes answered.
void start(TestProgram& test) {
    test.program.create();
    test.program.applyOptions();
}

QStringList problems(const QStringList& notes) {
    return notes.filter(QRegularExpression("link dropped|expected counter|no block|not taken"));
}

}  // namespace

class Session20vQtTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir workDir_;
    QString previousDir_;

  private slots:
    void init() {
        QVERIFY(workDir_.isValid());
        previousDir_ = QDir::currentPath();
        QVERIFY(QDir::setCurrent(workDir_.path()));
    }
    void cleanup() { QDir::setCurrent(previousDir_); }

    void theSessionStaysAndServesTheWorkshopCommands() {
        EcuSimulator sim({"--engine", "20v-turbo", "--answer-window-ms", QString::number(kAnswerWindowMs)});
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        BoxWatcher boxes;
        boxes.hold("ECU identification", kUserReadsMs, {}, {});
        boxes.answer("Think twice :)", QMessageBox::Yes);
        TestProgram test(workshopLinkUp(sim.link()));
        start(test);
        const Session20v& session = test.program.state().session20v;
        QTRY_COMPARE_WITH_TIMEOUT(session.session.state, SessionState::Open, kLinkUpWithinMs);
        QCOMPARE(boxes.seen().back().caption, QString("ECU identification"));
        QCOMPARE(boxes.seen().back().text, QString("ECU-SIM 20V TURBO ENGINECODING 00001SHOP 00000"));

        QTest::qWait(kSessionMs);
        QCOMPARE(session.session.state, SessionState::Open);
        QCOMPARE(problems(sim.notes()), QStringList());
        QCOMPARE(int(session.readingCount), 3);
        QVERIFY(test.program.state().liveValues.revs > 0);
        QVERIFY(test.program.state().liveValues.injectorMs > 0);
        // Group 4 added from the menu brings the battery's volts onto their gauge.
        chooseMenuItem(test.program, "&Logging", "20V group &4");
        QTRY_VERIFY_WITH_TIMEOUT(test.program.state().liveValues.volts > 10, 3000);
        QCOMPARE(int(session.readingCount), 4);

        const std::size_t before = boxes.seen().size();
        test.program.command(IDM_FAULTS_20V);
        test.program.command(IDM_CLEAR_FAULTS_20V);
        test.program.command(IDM_OUTPUT_TESTS_20V);
        const std::vector<SeenBox> seen(boxes.seen().begin() + long(before), boxes.seen().end());
        QVERIFY(seen.size() >= 4);
        QCOMPARE(seen[0].text, QString("00522 open or short to ground\n00523 no signal, intermittent"));
        QCOMPARE(seen[1].caption, QString("Think twice :)"));
        QCOMPARE(seen[2].text, QString("After clearing:\nNo faults stored"));
        for (std::size_t i = 3; i + 1 < seen.size(); ++i) {
            QVERIFY2(seen[i].text.startsWith("Actuator "), qPrintable(seen[i].text));
            QCOMPARE(seen[i].buttons, QMessageBox::Ok | QMessageBox::Cancel);
        }
        QCOMPARE(seen.back().text, QString("The output tests are at their end."));
        QCOMPARE(problems(sim.notes()), QStringList());

        test.program.command(IDM_EXIT);
        QTRY_VERIFY_WITH_TIMEOUT(!sim.notes().filter("session ended by the program's end block").isEmpty(), 3000);

        QFile log(kLogFileName20v);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = log.readAll().split('\n');
        QVERIFY(lines.size() > kSessionMs / 500);
        QVERIFY2(lines[0].startsWith("identification, \"ECU-SIM 20V TURBO"), lines[0].constData());
        QVERIFY2(lines[1].startsWith("group 1.1 (/min), "), lines[1].constData());
    }

    void aDroppedSessionIsSaidWithinThreeSecondsAndLinksUpAgain() {
        EcuSimulator sim({"--engine", "20v-turbo", "--fault", "drop-session", "--answer-window-ms",
                          QString::number(kAnswerWindowMs)});
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        BoxWatcher boxes;
        TestProgram test(workshopLinkUp(sim.link()));
        start(test);
        QTRY_VERIFY_WITH_TIMEOUT(!sim.notes().filter("stops answering").isEmpty(), kLinkUpWithinMs);
        QElapsedTimer sinceDrop;
        sinceDrop.start();
        QTRY_VERIFY_WITH_TIMEOUT(test.program.window().windowTitle().endsWith("the 20V link is lost"), 5000);
        QVERIFY2(sinceDrop.elapsed() <= 3000, qPrintable(QString::number(sinceDrop.elapsed())));
        const float revs = test.program.state().liveValues.revs;
        QVERIFY(revs > 0);
        QTest::qWait(1000);
        QCOMPARE(test.program.state().liveValues.revs, revs);

        test.program.command(IDM_ENGINE_20V_TURBO);
        QCOMPARE(test.program.state().session20v.session.state, SessionState::Open);
        QCOMPARE(sim.notes().filter(QRegularExpression("^address byte 10 answered")).size(), 2);
    }
};

QTEST_MAIN(Session20vQtTest)
#include "session_20v_qt_test.moc"
