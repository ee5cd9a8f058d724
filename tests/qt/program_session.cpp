/*
 * Drives a running QtProgram as a user would, with mouse clicks on its port list and menus, and
 * checks the order of the requests received from it. The clicking helpers end in settle, so a
 * caller resumes once the program is no longer busy. A failed check inside a helper returns only
 * from that helper, and the calling test carries on.
 */
#include "program_session.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <clocale>

const std::vector<std::uint8_t> kRequestsOfATick{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                                 0x09, 0x0A, 0x0C, 0x0D, 0x0F, 0x10, 0x11};

void settle(QtProgram& program) {
    QTRY_VERIFY_WITH_TIMEOUT(!program.busy(), 60000);
}

int portEntryIndex(QtProgram& program, const std::string& text) {
    return program.window().portList().findText(QString::fromStdString(text));
}

void pickPortEntry(QtProgram& program, int index) {
    QComboBox& list = program.window().portList();
    // Stops the -1 that portEntryIndex gives for a text not in the list.
    QVERIFY(index >= 0 && index < list.count());
    list.showPopup();
    QAbstractItemView* entries = list.view();
    QTRY_VERIFY(entries->isVisible());
    const QRect entry = entries->visualRect(list.model()->index(index, 0));
    // visualRect is in viewport coordinates, so the click goes to the viewport.
    QTest::mouseClick(entries->viewport(), Qt::LeftButton, {}, entry.center());
    QTRY_VERIFY(!entries->isVisible());
    settle(program);
}

void chooseMenuItem(QtProgram& program, const QString& popupText, const QString& itemText) {
    QMenuBar* bar = program.window().menuBar();
    QMenu* popup = nullptr;
    for (QAction* action : bar->actions()) {
        // Compares the raw text, so callers include the mnemonic's ampersand, as in "&Logging".
        if (action->text() == popupText) popup = action->menu();
    }
    QVERIFY2(popup != nullptr, qPrintable("no popup " + popupText));
    QAction* item = nullptr;
    for (QAction* action : popup->actions()) {
        if (action->text() == itemText) item = action;
    }
    QVERIFY2(item != nullptr, qPrintable("no item " + itemText));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(popup->menuAction()).center());
    QTRY_VERIFY2(popup->isVisible(), qPrintable(popupText + " did not open"));
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(item).center());
    QTRY_VERIFY(!popup->isVisible());
    settle(program);
}

QImage dashboardImage(QtProgram& program) {
    return program.window().dashboard().grab().toImage();
}

// Index 15 must be 0x01 again, as the list repeats. Empty input or an unfinished tick passes, so
// callers wait for enough bytes first.
bool inTickOrder(const std::vector<std::uint8_t>& received) {
    for (std::size_t at = 0; at < received.size(); ++at) {
        if (received[at] != kRequestsOfATick[at % kRequestsOfATick.size()]) return false;
    }
    return true;
}

QString localeNotInForce() {
    const QByteArray wanted = qgetenv("LC_ALL");
    // A null locale only queries the current one.
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    if (wanted.isEmpty() || (current != nullptr && wanted == current)) return {};
    return QString("the locale %1 is not installed (scripts/test generates it with localedef)")
        .arg(QString::fromLocal8Bit(wanted));
}
