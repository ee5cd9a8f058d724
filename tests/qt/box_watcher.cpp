/*
 * Looks through the application's top-level widgets at each timer tick, records each newly visible
 * message box in seen_, clicks the main window's menu bar under it and schedules the answer. The
 * answer runs later from the event loop, which is also when ownerBlocked gets its final value.
 * Answers and holds are looked up by caption when the box is found, so a test has to register them
 * before the box opens.
 */
#include "box_watcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#include "qt/box_text_qt.h"
#include "qt/caption_room_qt.h"
#include "window/box_width.h"

namespace {
constexpr int kLookEveryMs = 20;

QMainWindow* mainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<QMainWindow*>(widget);
        // A window without a native handle is passed over, because the callers compare that handle
        // and click through it.
        if (window != nullptr && window->isVisible() && window->windowHandle() != nullptr) return window;
    }
    return nullptr;
}

// The box must already have a native window, as a shown one does.
bool isOver(const QMessageBox& box, const QMainWindow* owner) {
    if (owner == nullptr || box.windowHandle()->transientParent() != owner->windowHandle()) return false;
    // Wayland tells a program nothing of where its windows are.
    if (QGuiApplication::platformName().startsWith("wayland")) return true;
    return owner->frameGeometry().contains(box.frameGeometry().center());
}
}  // namespace

BoxWatcher::BoxWatcher() {
    connect(&timer_, &QTimer::timeout, this, &BoxWatcher::look);
    timer_.start(kLookEveryMs);
}

void BoxWatcher::clickMenuBar() {
    QMainWindow* window = mainWindow();
    if (window == nullptr) return;
    QMenuBar* bar = window->menuBar();
    if (bar->actions().isEmpty()) return;
    // The title's geometry is in the menu bar's coordinates, but the click goes to the native
    // window, hence the mapping.
    const QPoint title = bar->mapTo(window, bar->actionGeometry(bar->actions().first()).center());
    // Sent to the QWindow rather than to the QMenuBar, so that Qt's check for a blocking modal
    // window applies to it.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, title);
}

void BoxWatcher::look() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || !box->isVisible() || box->property("answered").toBool()) continue;
        // Marked before anything else: a box held for 1500 ms meets about 75 looks at 20 ms each,
        // and must be recorded and answered at only one.
        box->setProperty("answered", true);
        const QWindow* handle = box->windowHandle();
        const bool attachable =
            handle != nullptr && handle->modality() != Qt::NonModal && handle->transientParent() != nullptr;
        const QVariant given = box->property(kBoxPlainTextProperty);
        seen_.push_back({box->windowTitle(), given.isValid() ? given.toString() : box->text(), box->text(),
                         box->icon(), box->standardButtons(), box->parentWidget() != nullptr, attachable,
                         false, box->width() >= boxWidthForCaption(captionTextWidth(box->windowTitle())),
                         isOver(*box, mainWindow())});
        clickMenuBar();
        // Before the answer: whether the click opened a menu, which is then closed.
        const std::size_t seenAt = seen_.size() - 1;
        auto noteBlocked = [this, seenAt] {
            QWidget* menu = QApplication::activePopupWidget();
            seen_[seenAt].ownerBlocked = menu == nullptr;
            if (menu != nullptr) menu->close();
        };
        const auto scripted = answers_.find(box->windowTitle());
        QMessageBox::StandardButton button = scripted != answers_.end()                ? scripted->second
                                             : box->button(QMessageBox::Ok) != nullptr ? QMessageBox::Ok
                                                                                       : QMessageBox::No;
        const auto held = holds_.find(box->windowTitle());
        if (held == holds_.end()) {
            // Clicked from the event loop, as a user's click arrives, not from inside this look.
            QTimer::singleShot(0, box, [box, button, noteBlocked] {
                noteBlocked();
                box->button(button)->click();
            });
            continue;
        }
        const Hold hold = held->second;
        if (hold.shown) hold.shown();
        // With the box as context object, Qt drops the call if the box is destroyed first, so the
        // lambda never uses a dead pointer.
        QTimer::singleShot(hold.ms, box, [box, button, hold, noteBlocked] {
            noteBlocked();
            if (hold.answering) hold.answering();
            box->button(button)->click();
        });
    }
}
