// Answers the program's message boxes as a user would: a timer looks for an open box, notes what it shows
// and clicks the answer given for its caption.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>
#include <map>
#include <vector>

struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    bool owned;  // owned by the main window
    Qt::WindowModality modality;
};

class BoxWatcher : public QObject {
  public:
    // Looks every few milliseconds from now on, while the event loop runs (a box's own loop too).
    BoxWatcher();

    // The button to click on a box with `caption`; any other box gets Ok, or No when it has no Ok.
    void answer(const QString& caption, QMessageBox::StandardButton button) { answers_[caption] = button; }
    const std::vector<SeenBox>& seen() const { return seen_; }

  private:
    void look();

    QTimer timer_;
    std::map<QString, QMessageBox::StandardButton> answers_;
    std::vector<SeenBox> seen_;
};
