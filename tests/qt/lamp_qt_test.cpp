// The activity lamp as it reaches the window: every paint of the dashboard that covers the lamp is recorded
// with the colour it puts there (what the widget draws from its image at that moment), not the image itself.
// While polling, each tick must show the lamp red and then black, repainting only the lamp's rectangle for
// the red, with no two paints of the lamp within one display frame. Under a Wayland compositor, the lamp is
// also counted in what the compositor composed: its screenshots.
#include <QGuiApplication>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTest>

#include "compositor_screenshot.h"
#include "dashboard_probes.h"
#include "ecu_simulator.h"
#include "program_session.h"
#include "serial/port_name.h"

namespace {

constexpr int kTicksWithinMs = 10000;
constexpr int kTicksRecorded = 4;
constexpr qint64 kDisplayFrameMs = 16;
const QPoint kLampProbe{7, 7};
const QRect kLampRect{0, 0, 16, 16};
constexpr int kScreenshots = 50;
// Between screenshots, so that they fall at any point of the 500 ms tick rather than in step with it.
constexpr int kMaxPauseBetweenShotsMs = 150;

struct LampPaint {
    qint64 atMs;
    QColor colour;
    QRect area;
};

// Notes each paint event of the dashboard that covers the lamp, before the widget draws it.
class LampPaints : public QObject {
  public:
    explicit LampPaints(DashboardView& view) : view_(view) {
        clock_.start();
        view_.installEventFilter(this);
    }
    ~LampPaints() override { view_.removeEventFilter(this); }

    std::vector<LampPaint> paints;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        const QRegion& region = static_cast<QPaintEvent*>(event)->region();
        if (region.contains(kLampProbe)) {
            paints.push_back(
                {clock_.elapsed(), view_.surface().pixelColor(kLampProbe), region.boundingRect()});
        }
        return false;
    }

  private:
    DashboardView& view_;
    QElapsedTimer clock_;
};

}  // namespace

class LampQtTest : public QObject {
    Q_OBJECT

  private slots:
    void eachTickShowsTheLampLitThenOutAtTheScreensPace() {
        EcuSimulator sim({"--scenario", "fixed"});
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        StartOptions options;
        options.port = sim.link();
        TestProgram test(options);
        test.program.create();
        settle(test.program);
        pickPortEntry(test.program, portEntryIndex(test.program, linuxPortEntry("", sim.link())));
        chooseMenuItem(test.program, "&Engine", "16V NA");
        const std::size_t tick = kRequestsOfATick.size();
        QTRY_VERIFY_WITH_TIMEOUT(sim.received().size() >= tick, kTicksWithinMs);
        QTest::qWait(50);  // the event loop runs only between ticks: what the first one drew is shown

        const std::size_t before = sim.received().size();
        QCOMPARE(before % tick, std::size_t(0));
        LampPaints recorder(test.program.window().dashboard());
        QTRY_VERIFY_WITH_TIMEOUT(sim.received().size() >= before + kTicksRecorded * tick, kTicksWithinMs);
        QTest::qWait(50);
        const std::size_t ticks = (sim.received().size() - before) / tick;
        const std::vector<LampPaint> paints = recorder.paints;

        // What the screen showed, a change at a time: red then black for each tick.
        QStringList shown;
        for (const LampPaint& paint : paints) {
            const QString colour = probes::colourName(paint.colour);
            if (shown.isEmpty() ? colour != "black" : shown.back() != colour) shown << colour;
        }
        QStringList expected;
        for (std::size_t i = 0; i < ticks; ++i)
            expected << "red"
                     << "black";
        QCOMPARE(shown, expected);

        for (std::size_t i = 0; i < paints.size(); ++i) {
            const LampPaint& paint = paints[i];
            if (paint.colour.rgb() == probes::kRed.rgb()) {
                QVERIFY2(kLampRect.contains(paint.area),
                         qPrintable(QString("the red lamp repainted %1,%2 %3x%4")
                                        .arg(paint.area.x())
                                        .arg(paint.area.y())
                                        .arg(paint.area.width())
                                        .arg(paint.area.height())));
            }
            if (i > 0) {
                QVERIFY2(
                    paint.atMs - paints[i - 1].atMs >= kDisplayFrameMs,
                    qPrintable(
                        QString("two paints of the lamp %1 ms apart").arg(paint.atMs - paints[i - 1].atMs)));
            }
        }
        QVERIFY(test.quits.empty());
    }

    // As a user's screenshots show it on a Wayland desktop: what the compositor composed of the polling
    // dashboard shows the lamp red about as often as the exchanges keep it lit (150 ms of each 500 ms tick on
    // a pseudo-terminal), not only what the program drew.
    void screenshotsShowTheLampRedWhileTheExchangesRun() {
        if (!QGuiApplication::platformName().startsWith("wayland"))
            QSKIP("needs a compositor's screenshots: runs under Weston");
        EcuSimulator sim({"--scenario", "fixed"});
        QVERIFY2(sim.ready(), qPrintable(sim.output()));
        StartOptions options;
        options.port = sim.link();
        TestProgram test(options);
        test.program.create();
        settle(test.program);
        QVERIFY(QTest::qWaitForWindowExposed(&test.program.window()));
        pickPortEntry(test.program, portEntryIndex(test.program, linuxPortEntry("", sim.link())));
        chooseMenuItem(test.program, "&Engine", "16V NA");
        QTRY_VERIFY_WITH_TIMEOUT(sim.received().size() >= kRequestsOfATick.size(), kTicksWithinMs);
        QTest::qWait(100);

        QTemporaryDir shots;
        const QImage first = compositorScreenshot(shots.path());
        QVERIFY2(!first.isNull(), "no screenshot from weston-screenshooter");
        const std::optional<QPoint> dashboard =
            findOnScreen(first, dashboardImage(test.program), kLampRect.adjusted(0, 0, 4, 4));
        QVERIFY2(dashboard, "the dashboard is not on the compositor's screenshot");
        std::map<QString, int> lampColours;
        const QPoint lamp = *dashboard + kLampProbe;
        QVERIFY2(takeScreenshotsMeanwhile(shots.path(), kScreenshots, kMaxPauseBetweenShotsMs,
                                          [&](const QImage& screen) {
                                              ++lampColours[probes::colourName(screen.pixelColor(lamp))];
                                          }),
                 "a screenshot from weston-screenshooter did not come");
        QString counted;
        for (const auto& [colour, shotsShowing] : lampColours)
            counted += QString(" %1 %2").arg(colour).arg(shotsShowing);
        qInfo("lamp in %d screenshots:%s", kScreenshots, qPrintable(counted));
        QCOMPARE(lampColours["red"] + lampColours["black"], kScreenshots);
        QVERIFY2(lampColours["red"] * 5 >= kScreenshots, qPrintable("red in fewer than a fifth:" + counted));
        QVERIFY2(lampColours["black"] > 0, qPrintable("never black:" + counted));
        QVERIFY(test.quits.empty());
    }
};

QTEST_MAIN(LampQtTest)
#include "lamp_qt_test.moc"
