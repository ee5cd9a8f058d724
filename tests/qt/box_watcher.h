// Answers the program's message boxes as a user would: a timer looks for an open box, notes what it shows
// and clicks the answer given for its caption.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <map>
#include <vector>

struct SeenBox {
    QString caption;
    QString text;   // as the program gave it, tabs and all
    QString shown;  // as the box's label shows it (tab stops as the columns of a table)
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    bool owned;  // owned by the main window
    // What a window manager that attaches modal boxes to their owner, without a title bar, needs: a box
    // marked modal with a window it belongs to. Such a box loses its caption on GNOME.
    bool attachable;
    // A click on the main window's menu bar, made through the window system while the box was open, opened
    // no menu.
    bool ownerBlocked;
    // As wide as a title bar needs to show the caption whole between its buttons.
    bool captionFits;
    // Transient for the main window, so that the window system places it there; where the platform tells a
    // program where its windows are, its centre is over the main window too.
    bool overOwner;
};

class BoxWatcher : public QObject {
  public:
    // Looks every few milliseconds from now on, while the event loop runs (a box's own loop too).
    BoxWatcher();

    // The button to click on a box with `caption`; any other box gets Ok, or No when it has no Ok.
    void answer(const QString& caption, QMessageBox::StandardButton button) { answers_[caption] = button; }
    // Leaves a box with `caption` open for `ms` before answering it; `shown` runs when it is seen and
    // `answering` just before the answer, so a test can look at the program meanwhile.
    void hold(const QString& caption, int ms, std::function<void()> shown, std::function<void()> answering) {
        holds_[caption] = {ms, std::move(shown), std::move(answering)};
    }
    const std::vector<SeenBox>& seen() const { return seen_; }

  private:
    void look();
    // Clicks the first title of the main window's menu bar, as the user's mouse would.
    static void clickMenuBar();

    QTimer timer_;
    struct Hold {
        int ms;
        std::function<void()> shown;
        std::function<void()> answering;
    };

    std::map<QString, QMessageBox::StandardButton> answers_;
    std::map<QString, Hold> holds_;
    std::vector<SeenBox> seen_;
};
