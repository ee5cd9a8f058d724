// The window keeps answering whatever the line does: keys typed through the X server at a user's pace reach
// the menus while the program polls a 16V ECU and while it carries a 20V session, each key's effect seen, and a
// 20V session stays while another client holds the X server or the window's own thread is held.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <thread>

#include "box_watcher.h"
#include "ecu_simulator.h"
#include "program_session.h"
#include "res/resource_ids.h"

namespace {

constexpr int kLinkUpWithinMs = 30000;
constexpr int kLinkUpAttempts = 2;
constexpr qsizetype kNotesShown = 12;
// A user's pace between keys.
constexpr int kBetweenKeysMs = 400;

StartOptions shortcut(const std::string& port, int engineCommand, bool workshop) {
    StartOptions options;
    options.port = port;
    options.engineCommand = engineCommand;
    options.workshop = workshop;
    return options;
}

// Types `keys` (xdotool's names) into the focused window through the X server's test extension.
bool typeKeys(const QStringList& keys) {
    QProcess typing;
    typing.start("xdotool", QStringList{"key", "--delay", "60"} + keys);
    return typing.waitForFinished(10000) && typing.exitCode() == 0;
}

bool focus(QtProgram& program) {
    program.window().activateWindow();
    QProcess focusing;
    focusing.start("xdotool",
                   {"windowfocus", "--sync", QString::number(program.window().winId())});
    return focusing.waitForFinished(10000) && focusing.exitCode() == 0;
}

QMenu* openPopup() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

int groupCount(TestProgram& test) {
    return test.program.look([](const AppState& s) { return int(s.session20v.groupCount); });
}

SessionState sessionState(TestProgram& test) {
    return test.program.look([](const AppState& s) { return s.session20v.session.state; });
}

bool sessionOpen(TestProgram& test) {
    return sessionState(test) == SessionState::Open;
}

QStringList drops(const EcuSimulator& sim) {
    return sim.notes().filter("link dropped");
}

// The ECU's last notes, which tell why a link was dropped.
QString lastNotes(const EcuSimulator& sim) {
    const QStringList notes = sim.notes();
    return notes.mid(std::max<qsizetype>(0, notes.size() - kNotesShown)).join("; ");
}

// Whether the 20V session opens in time. The link-up is not what these checks are about: a link the ECU
// drops half-way (a complement missed on a machine loaded by other work) is linked up again once, by
// "20V Turbo" as a user would, and the ECU's reason is shown.
bool linkedUp(TestProgram& test, const EcuSimulator& sim) {
    for (int attempt = 0; attempt < kLinkUpAttempts; ++attempt) {
        if (attempt > 0) {
            qWarning("the ECU dropped the link-up (%s); linking up again", qPrintable(lastNotes(sim)));
            settle(test.program);
            chooseMenuItem(test.program, "&Engine", "20V Turbo");
        }
        if (QTest::qWaitFor([&test] { return sessionOpen(test); }, kLinkUpWithinMs)) return true;
        if (drops(sim).isEmpty()) return false;
    }
    return false;
}

}  // namespace

class ResponsiveCheck : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != "xcb") QSKIP("keys through the X server need the xcb platform");
    }

    void keysOpenAndCloseAMenuWhileThe16vEcuIsPolled() {
        EcuSimulator sim({"--engine", "16v"});
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        TestProgram test(shortcut(sim.link(), IDM_ENGINE_16V_NA, false));
        test.program.create();
        settle(test.program);
        test.program.applyOptions();
        settle(test.program);
        QTRY_VERIFY_WITH_TIMEOUT(sim.received().size() >= 30, 5000);
        QVERIFY(focus(test.program));
        for (int round = 0; round < 6; ++round) {
            QVERIFY(typeKeys({"alt+e"}));
            QTRY_VERIFY2_WITH_TIMEOUT(openPopup() != nullptr, qPrintable(QString("round %1: no menu").arg(round)), 5000);
            QCOMPARE(openPopup()->title(), QString("&Engine"));
            QTest::qWait(kBetweenKeysMs);
            QVERIFY(typeKeys({"Escape", "Escape"}));
            QTRY_VERIFY2_WITH_TIMEOUT(openPopup() == nullptr, qPrintable(QString("round %1: menu stays").arg(round)), 5000);
            QTest::qWait(kBetweenKeysMs);
        }
        const std::size_t before = sim.received().size();
        QTest::qWait(1000);
        QVERIFY2(sim.received().size() > before, "the polling went on");
        QVERIFY(inTickOrder(sim.received()));
    }

    void keysChooseGroupsWhileA20vSessionRuns() {
        EcuSimulator sim({"--engine", "20v-turbo"});
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        BoxWatcher boxes;
        TestProgram test(shortcut(sim.link(), IDM_ENGINE_20V_TURBO, true));
        test.program.create();
        settle(test.program);
        test.program.applyOptions();
        settle(test.program);
        QVERIFY2(linkedUp(test, sim), qPrintable("no 20V session; the ECU noted last: " + lastNotes(sim)));
        const qsizetype dropsBefore = drops(sim).size();
        QCOMPARE(groupCount(test), 3);
        QVERIFY(focus(test.program));
        // Group 4 on and off again, each time by its mnemonic in the "&Logging" popup.
        for (int round = 0; round < 4; ++round) {
            QVERIFY(typeKeys({"alt+l"}));
            QTRY_VERIFY2_WITH_TIMEOUT(openPopup() != nullptr, qPrintable(QString("round %1: no menu").arg(round)), 5000);
            QTest::qWait(kBetweenKeysMs);
            QVERIFY(typeKeys({"4"}));
            const int wanted = round % 2 == 0 ? 4 : 3;
            QTRY_COMPARE_WITH_TIMEOUT(groupCount(test), wanted, 5000);
            QTRY_VERIFY_WITH_TIMEOUT(openPopup() == nullptr, 5000);
            QTest::qWait(kBetweenKeysMs);
        }
        QVERIFY(sessionOpen(test));
        QCOMPARE(drops(sim).mid(dropsBefore), QStringList());
    }

    void a20vSessionStaysWhileTheXServerOrTheWindowIsHeld() {
        EcuSimulator sim({"--engine", "20v-turbo"});
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        BoxWatcher boxes;
        TestProgram test(shortcut(sim.link(), IDM_ENGINE_20V_TURBO, true));
        test.program.create();
        settle(test.program);
        test.program.applyOptions();
        settle(test.program);
        QVERIFY2(linkedUp(test, sim), qPrintable("no 20V session; the ECU noted last: " + lastNotes(sim)));
        const qsizetype dropsBefore = drops(sim).size();

        QProcess holder;
        holder.start(X_SERVER_HOLDER_PATH, {"3000"});
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readAll().trimmed(), QByteArray("held"));
        // The window's thread waits for the holder, as a window held by the display server would.
        QVERIFY(holder.waitForFinished(10000));
        QTest::qWait(500);
        QVERIFY2(sessionOpen(test), qPrintable("the session was lost; the ECU noted last: " + lastNotes(sim)));

        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        QTest::qWait(500);
        QVERIFY2(sessionOpen(test), qPrintable("the session was lost; the ECU noted last: " + lastNotes(sim)));
        QCOMPARE(drops(sim).mid(dropsBefore), QStringList());
        QVERIFY(!test.program.window().windowTitle().endsWith("the 20V link is lost"));
    }
};

QTEST_MAIN(ResponsiveCheck)
#include "responsive_qt_test.moc"
