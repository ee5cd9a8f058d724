#include "box_watcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

namespace {
constexpr int kLookEveryMs = 20;
}

BoxWatcher::BoxWatcher() {
    connect(&timer_, &QTimer::timeout, this, &BoxWatcher::look);
    timer_.start(kLookEveryMs);
}

void BoxWatcher::clickMenuBar() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<QMainWindow*>(widget);
        if (window == nullptr || !window->isVisible() || window->windowHandle() == nullptr) continue;
        QMenuBar* bar = window->menuBar();
        if (bar->actions().isEmpty()) return;
        const QPoint title = bar->mapTo(window, bar->actionGeometry(bar->actions().first()).center());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, title);
        return;
    }
}

void BoxWatcher::look() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || !box->isVisible() || box->property("answered").toBool()) continue;
        box->setProperty("answered", true);
        const QWindow* handle = box->windowHandle();
        const bool attachable =
            handle != nullptr && handle->modality() != Qt::NonModal && handle->transientParent() != nullptr;
        seen_.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                         box->parentWidget() != nullptr, attachable, false});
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
        QTimer::singleShot(hold.ms, box, [box, button, hold, noteBlocked] {
            noteBlocked();
            if (hold.answering) hold.answering();
            box->button(button)->click();
        });
    }
}
