// The native main window: its size, title, menus and the dashboard at rest, and the ways it ends.
#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QProxyStyle>
#include <QSerialPortInfo>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QTemporaryDir>
#include <QTest>

#include "app/main_menu.h"
#include "compositor_screenshot.h"
#include "dashboard_probes.h"
#include "program_session.h"

namespace {

// The engine commands add a suffix to this text, so the tests compare the whole title: bare before
// any command, then with " - 16V Turbo" or " - 16V NA" behind it.
constexpr const char* kTitle = "Tarvik ECU Monitor 409.1 kkl v0.4";

// Black client background: left of "Revs", between "Revs" and "Air", between "VAE" and "Water".
const QPoint kBackgroundProbes[] = {{5, 200}, {110, 100}, {510, 300}};
// The fault panel's own colour: between the first two lamp columns, and below the last lamp row.
const QPoint kPanelProbes[] = {{211, 446}, {300, 522}, {605, 480}};

// Maps a readable description to a point and the colour due there. The descriptions are the map's
// keys, so each must be unique: a second entry under the same one would replace the first and that
// point would go unchecked.
probes::Expectations atRest() {
    probes::Expectations expected;
    for (const QPoint& point : kBackgroundProbes) {
        // The coordinates keep the keys apart and name the failing spot, as in "background at
        // 5,200".
        expected[QString("background at %1,%2").arg(point.x()).arg(point.y())] = {point, probes::kBlack};
    }
    for (const QPoint& point : kPanelProbes) {
        expected[QString("panel at %1,%2").arg(point.x()).arg(point.y())] = {point, probes::kPanel};
    }
    for (int lamp = 1; lamp <= 12; ++lamp) {
        expected[QString("lamp %1 clear").arg(lamp)] = {probes::lampProbe(lamp), probes::kPanel};
    }
    for (const auto& [label, gauge] : probes::kGauges) {
        const bool temperature = label == "Air" || label == "Water";
        // The pointer is probed at the place for value 0. Its colour depends on the gauge: "Air"
        // and "Water" expect green, the other labels red.
        expected[label + " pointer at rest"] = {gauge.pointerProbe(0),
                                                temperature ? probes::kGreen : probes::kRed};
    }
    return expected;
}

// An item that is checkable but unchecked gives an empty string, the same as a plain item, because
// the core's table only tells checked from not checked.
QString checkMark(const QAction* action) {
    return action->isCheckable() && action->isChecked() ? " checked" : "";
}

// A style that notes, for each menu item it paints, whether it paints a check mark or its box there.
class MenuMarks : public QProxyStyle {
  public:
    // The proxy takes ownership of the style it wraps, so it gets a fresh instance and not the
    // application's own style object.
    explicit MenuMarks(const QString& style) : QProxyStyle(QStyleFactory::create(style)) {}

    // Keyed by item text, so repainting an item overwrites its entry and the size counts distinct
    // items, not paint calls.
    std::map<QString, QString> painted;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        // The cast gives null for an option of another type, and the Normal test leaves out
        // separators and other special entries.
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            element == CE_MenuItem && item != nullptr && item->menuItemType == QStyleOptionMenuItem::Normal) {
            const bool markPlace = item->checkType != QStyleOptionMenuItem::NotCheckable;
            // Painting is const in QStyle's interface, so recording needs the cast. It is well
            // defined because loggingMarks creates its MenuMarks as a non-const object.
            const_cast<MenuMarks*>(this)->painted[item->text] = !markPlace      ? "no mark"
                                                                : item->checked ? "check mark"
                                                                                : "empty mark box";
        }
        // The wrapped style still does the drawing, so recording leaves the popup's look
        // unchanged.
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// What the "&Logging" popup paints beside its two items, with `style`.
std::map<QString, QString> loggingMarks(QtProgram& program, const QString& style) {
    // The popup is reached through the parent of one of its items. If that parent is not a menu,
    // the empty map returned here fails the caller's comparison.
    auto* popup = qobject_cast<QMenu*>(program.window().menuItem(40012)->parent());
    if (popup == nullptr) return {};
    MenuMarks marks(style);
    popup->setStyle(&marks);
    popup->popup(program.window().mapToGlobal(QPoint(50, 50)));
    // Painting happens later, in the event loop, so this waits up to five seconds for two
    // different items to be recorded.
    if (!QTest::qWaitFor([&] { return marks.painted.size() >= 2; }, 5000)) return {};
    popup->close();
    // setStyle does not take ownership and marks is a local object, so the popup must let go of it
    // before the function returns.
    popup->setStyle(nullptr);
    return marks.painted;
}

}  // namespace

// Qt Test runs each private slot as a test of its own. Every one builds its own TestProgram,
// creates it and lets it settle before looking, so menu choices made in one test do not carry over
// to the next.
class WindowQtTest : public QObject {
    Q_OBJECT

  private slots:
    void showsTheDashboardAtRest() {
        TestProgram test;
        test.program.create();
        settle(test.program);
        QtMainWindow& window = test.program.window();
        QCOMPARE(window.windowTitle(), QString(kTitle));
        QCOMPARE(window.dashboard().size(), QSize(622, 539));
        QVERIFY(window.dashboard().geometry().top() >= window.menuBar()->geometry().bottom());
        // The result is empty when every probe matches. Otherwise it is the text that the failure
        // message prints.
        const QString wrong = probes::mismatches(dashboardImage(test.program), atRest());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QVERIFY(test.quits.empty());
    }

    // On a Wayland desktop the first paint reaches the compositor: its screenshot shows the dashboard.
    void theFirstPaintReachesTheCompositor() {
        if (!QGuiApplication::platformName().startsWith("wayland"))
            QSKIP("needs a compositor's screenshots: runs under Weston");
        TestProgram test;
        test.program.create();
        settle(test.program);
        QVERIFY(QTest::qWaitForWindowExposed(&test.program.window()));
        const QImage dashboard = dashboardImage(test.program);
        QTemporaryDir shots;
        // The macro evaluates its expression again on each try, so a new screenshot is taken every
        // time while the dashboard image to find stays the same.
        QTRY_VERIFY2(findOnScreen(compositorScreenshot(shots.path()), dashboard, QRect()).has_value(),
                     "the dashboard is not on the compositor's screenshot");
    }

    void thePortListHoldsThePromptAndTheSystemsPorts() {
        TestProgram test;
        test.program.create();
        settle(test.program);
        QComboBox& list = test.program.window().portList();
        QCOMPARE(list.geometry().topLeft(), QPoint(20, 6));
        QCOMPARE(list.width(), 190);
        QVERIFY(list.isVisible());
        // The prompt takes index 0, which is why the current index is expected to be 0 before
        // anything is chosen.
        QStringList expected{"Select serial port"};
        for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
            // A port without a description falls back to its name: "ttyS0" at "/dev/ttyS0" is
            // expected as "ttyS0 (/dev/ttyS0)".
            const QString name = port.description().isEmpty() ? port.portName() : port.description();
            expected << name + " (" + port.systemLocation() + ")";
        }
        QStringList entries;
        for (int index = 0; index < list.count(); ++index) entries << list.itemText(index);
        QCOMPARE(entries, expected);
        QCOMPARE(list.currentIndex(), 0);
    }

    // The menu bar is the core's plain menu, item for item: texts, greyed popups and items, check marks.
    void theMenuBarIsTheCoresMenu() {
        TestProgram test;
        test.program.create();
        settle(test.program);
        // Both menus are flattened to lines of one format, popups flush left and items indented by
        // two spaces, so a single comparison covers texts, order, nesting and state.
        QStringList built;
        for (QAction* popup : test.program.window().menuBar()->actions()) {
            built << popup->text() + (popup->isEnabled() ? "" : " greyed");
            for (QAction* item : popup->menu()->actions()) {
                built << (item->isSeparator()
                              ? "  -"
                              : "  " + item->text() + (item->isEnabled() ? "" : " greyed") + checkMark(item));
            }
        }
        QStringList table;
        for (const MenuPopup& popup : mainMenu()) {
            table << QString(popup.text) + (menuPopupGreyed(popup, false) ? " greyed" : "");
            for (const MenuItem& item : popup.items) {
                // An item that is not shown gets no line, so the comparison fails if the menu bar
                // holds it anyway.
                if (!menuItemShown(item, false)) continue;
                // In the core's table a null text stands for a separator. It must be tested first,
                // before the text is used to build a string.
                table << (item.text == nullptr
                              ? "  -"
                              : QString("  ") + item.text + (menuItemGreyed(item, false) ? " greyed" : "") +
                                    (item.checked ? " checked" : ""));
            }
        }
        QCOMPARE(built, table);
    }

    // As on Windows, a mark only beside the checked item, in Fusion (a bare desktop's) and the default style.
    void onlyTheCheckedLoggingItemShowsAMark() {
        QTemporaryDir workDir;  // where the log file is written
        const QString previousDir = QDir::currentPath();
        QVERIFY(workDir.isValid() && QDir::setCurrent(workDir.path()));
        // Styles are passed by name so that loggingMarks can create its own instance of each.
        QStringList styles{"Fusion", QApplication::style()->name()};
        styles.removeDuplicates();
        for (const QString& style : styles) {
            TestProgram test;
            test.program.create();
            settle(test.program);
            using Marks = std::map<QString, QString>;
            QCOMPARE(loggingMarks(test.program, style),
                     (Marks{{"Logging on", "no mark"}, {"Logging off", "check mark"}}));
            // The marks are read three times, before this command, after it and after 40013, to
            // show that the check mark moves to the other item and back again.
            test.program.command(40012);
            settle(test.program);
            QCOMPARE(loggingMarks(test.program, style),
                     (Marks{{"Logging on", "check mark"}, {"Logging off", "no mark"}}));
            test.program.command(40013);
            settle(test.program);
            QCOMPARE(loggingMarks(test.program, style),
                     (Marks{{"Logging on", "no mark"}, {"Logging off", "check mark"}}));
        }
        // Leaves the temporary directory before workDir's destructor removes it.
        QDir::setCurrent(previousDir);
    }

    // As on Windows, the port list takes no keyboard focus until it is clicked: an arrow key opens nothing.
    void thePortListHasNoFocusUntilClicked() {
        TestProgram test;
        test.program.create();
        settle(test.program);
        QtMainWindow& window = test.program.window();
        // A widget has keyboard focus only in the active window, so without this the focus check
        // below would prove nothing.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(!window.portList().hasFocus());
        // The key goes to the window, not to the list, so Qt delivers it to whichever widget has
        // the focus, as with a real key press.
        QTest::keyClick(window.windowHandle(), Qt::Key_Down);
        QCOMPARE(window.portList().currentIndex(), 0);
        QTest::mouseClick(&window.portList(), Qt::LeftButton);
        // The click opens the list's popup, which is closed again so that the focus can be checked
        // on the list itself.
        window.portList().hidePopup();
        QTRY_VERIFY(window.portList().hasFocus());
    }

    void aGreyedPopupDoesNotOpen() {
        TestProgram test;
        test.program.create();
        settle(test.program);
        QMenuBar* bar = test.program.window().menuBar();
        for (QAction* popup : bar->actions()) {
            if (popup->text() != "E&rror codes") continue;
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(popup).center());
            // A popup that stays shut gives no event to wait for, so the test allows a fixed time
            // for it to appear.
            QTest::qWait(200);
            QVERIFY(!popup->menu()->isVisible());
            return;
        }
        QFAIL("no E&rror codes popup");
    }

    void anEngineCommandSetsTheTitle() {
        TestProgram test;
        test.program.create();
        settle(test.program);
        chooseMenuItem(test.program, "&Engine", "16V Turbo");
        QCOMPARE(test.program.window().windowTitle(), QString(kTitle) + " - 16V Turbo");
        chooseMenuItem(test.program, "&Engine", "16V NA");
        // The second choice must replace the first suffix, not add to it.
        QCOMPARE(test.program.window().windowTitle(), QString(kTitle) + " - 16V NA");
        QCOMPARE(test.program.look([](const AppState& s) { return s.engineType; }), int(Engine16vNa));
    }

    void resizingKeepsTheLayoutOnBlack() {
        TestProgram test;
        test.program.create();
        settle(test.program);
        test.program.window().resize(800, 700);
        // The window system may apply a resize later, so the image is taken only after the
        // dashboard has its new width.
        QTRY_COMPARE(test.program.window().dashboard().width(), 800);
        // The probes of the unresized dashboard are reused unchanged, so a layout that was scaled
        // or centred would fail. The two added points lie outside the original 622 by 539 area:
        // 700 is past its right edge and 600 below its bottom.
        probes::Expectations expected = atRest();
        expected["uncovered right"] = {{700, 300}, probes::kBlack};
        expected["uncovered below"] = {{300, 600}, probes::kBlack};
        const QString wrong = probes::mismatches(dashboardImage(test.program), expected);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    void closingTheWindowEndsTheProgram() {
        TestProgram test;
        test.program.create();
        settle(test.program);
        QVERIFY(test.program.window().close());
        // The whole list is compared, so a missing quit, a second one or a code other than 0
        // fails.
        QCOMPARE(test.quits, std::vector<int>{0});
        QVERIFY(test.program.ending());
    }

    void exitEndsTheProgram() {
        TestProgram test;
        test.program.create();
        settle(test.program);
        chooseMenuItem(test.program, "&File", "E&xit");
        QCOMPARE(test.quits, std::vector<int>{0});
    }
};

// Supplies main with an application object and runs the slots. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(WindowQtTest)
#include "window_qt_test.moc"
