// The time labels under the charts, on the charts' time axis, as the portable rules fit them to its width:
// fewer where room is short, each whole. They stay in view while the charts scroll above them.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

#include "viewer/view_fit.h"

// The font of the charts' names, scales and time labels: the widget's own, a little smaller.
QFont chartLabelFont(const QFont& font);
// Texts measured in `font` as Qt draws them.
TextWidth textWidthIn(const QFont& font);

class TimeAxis : public QWidget {
    Q_OBJECT

  public:
    explicit TimeAxis(QWidget* parent = nullptr);

    // Lines firstLine to lastLine of a log of `lines` lines.
    void showRange(double firstLine, double lastLine, std::size_t lines);
    // Each label shown and where it stands in this widget.
    std::vector<std::pair<QString, QRect>> labels() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double firstLine_ = 0.0;
    double lastLine_ = 1.0;
    std::size_t lines_ = 0;
};
