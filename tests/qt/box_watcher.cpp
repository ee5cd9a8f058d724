#include "box_watcher.h"

#include <QAbstractButton>
#include <QApplication>

namespace {
constexpr int kLookEveryMs = 20;
}

BoxWatcher::BoxWatcher() {
    connect(&timer_, &QTimer::timeout, this, &BoxWatcher::look);
    timer_.start(kLookEveryMs);
}

void BoxWatcher::look() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || !box->isVisible() || box->property("answered").toBool()) continue;
        box->setProperty("answered", true);
        seen_.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                         box->parentWidget() != nullptr, box->windowModality()});
        const auto scripted = answers_.find(box->windowTitle());
        QMessageBox::StandardButton button = scripted != answers_.end()                ? scripted->second
                                             : box->button(QMessageBox::Ok) != nullptr ? QMessageBox::Ok
                                                                                       : QMessageBox::No;
        const auto held = holds_.find(box->windowTitle());
        if (held == holds_.end()) {
            // Clicked from the event loop, as a user's click arrives, not from inside this look.
            QTimer::singleShot(0, box, [box, button] { box->button(button)->click(); });
            continue;
        }
        const Hold hold = held->second;
        if (hold.shown) hold.shown();
        QTimer::singleShot(hold.ms, box, [box, button, hold] {
            if (hold.answering) hold.answering();
            box->button(button)->click();
        });
    }
}
