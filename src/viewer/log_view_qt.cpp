#include "viewer/log_view_qt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kNarrowestView = 8.0;  // lines
constexpr double kZoomStep = 1.25;

}  // namespace

LogView::LogView(QWidget* parent)
    : QWidget(parent),
      sessions_(new QComboBox),
      readout_(new QLabel),
      layout_(new QVBoxLayout(this)),
      strip_(new LampStrip) {
    layout_->setContentsMargins(4, 4, 4, 4);
    layout_->setSpacing(0);
    sessions_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    layout_->addWidget(sessions_, 0, Qt::AlignLeft);
    connect(sessions_, &QComboBox::activated, this, [this](int index) { showSession(std::size_t(index)); });
    readout_->setTextFormat(Qt::PlainText);
    readout_->setWordWrap(true);
    readout_->setMinimumHeight(3 * fontMetrics().height());
    readout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout_->addWidget(readout_);
    layout_->addWidget(strip_);
    connect(strip_, &LampStrip::clickedAt, this, &LogView::setCursorLine);
    setFocusPolicy(Qt::StrongFocus);
    setRecords({});
}

void LogView::makeCharts(std::size_t count) {
    while (charts_.size() > count) {
        delete charts_.back();
        charts_.pop_back();
    }
    while (charts_.size() < count) {
        auto* chart = new ChartPanel;
        charts_.push_back(chart);
        // Between the chooser and readout, and the lamp strip.
        layout_->insertWidget(int(charts_.size()) + 1, chart, 1);
        connect(chart, &ChartPanel::clickedAt, this, &LogView::setCursorLine);
        connect(chart, &ChartPanel::draggedBy, this, &LogView::panBy);
        connect(chart, &ChartPanel::wheeledAt, this,
                [this](double line, int steps) { zoomAbout(line, std::pow(kZoomStep, -steps)); });
    }
    for (std::size_t at = 0; at < charts_.size(); ++at) charts_[at]->setTimeLabels(at + 1 == charts_.size());
}

void LogView::setLog(LogFile log) {
    if (log.log20v) {
        setLog20v(std::move(*log.log20v));
    } else {
        setRecords(std::move(log.records));
    }
}

void LogView::setRecords(std::vector<LogRecord> records) {
    records_ = std::move(records);
    log20v_.reset();
    sessions_->clear();
    sessions_->hide();
    makeCharts(kLogQuantityCount);
    for (std::size_t quantity = 0; quantity < kLogQuantityCount; ++quantity)
        charts_[quantity]->setValues(chartScale(quantity, records_), quantityValues(records_, quantity));
    strip_->setRecords(records_);
    strip_->show();
    showLines(records_.size());
}

void LogView::setLog20v(Log20vReading log) {
    records_.clear();
    log20v_ = std::move(log);
    sessions_->clear();
    for (std::size_t at = 0; at < log20v_->sessions.size(); ++at)
        sessions_->addItem(QString::fromStdString(sessionTitle(*log20v_, at)));
    // One session has nothing to choose.
    sessions_->setVisible(log20v_->sessions.size() > 1);
    strip_->setRecords({});
    strip_->hide();
    session_ = 0;
    showSession(0);
}

void LogView::showSession(std::size_t index) {
    if (!log20v_ || index >= log20v_->sessions.size()) return;
    session_ = index;
    sessions_->setCurrentIndex(int(index));
    const Log20vSession& session = log20v_->sessions[index];
    makeCharts(session.series.size());
    for (std::size_t at = 0; at < charts_.size(); ++at)
        charts_[at]->setValues(seriesScale(session.series[at]), session.series[at].values);
    showLines(session.fileLines.size());
}

void LogView::showLines(std::size_t lines) {
    lines_ = lines;
    cursorLine_ = 0;
    showAll();
    setCursorLine(0);
}

void LogView::showRange(double firstLine, double lastLine) {
    const double end = std::max(double(lines_) - 1.0, 1.0);
    const double width = std::clamp(lastLine - firstLine, std::min(kNarrowestView, end), end);
    firstLine_ = std::clamp(firstLine, 0.0, end - width);
    lastLine_ = firstLine_ + width;
    for (ChartPanel* chart : charts_) chart->showRange(firstLine_, lastLine_);
    strip_->showRange(firstLine_, lastLine_);
}

void LogView::showAll() {
    showRange(0.0, double(lines_) - 1.0);
}

void LogView::zoomAbout(double line, double factor) {
    showRange(line - (line - firstLine_) * factor, line + (lastLine_ - line) * factor);
}

void LogView::panBy(double lines) {
    showRange(firstLine_ + lines, lastLine_ + lines);
}

void LogView::setCursorLine(double line) {
    if (lines_ == 0) {
        readout_->setText(log20v_ ? "A 20V session with no values yet: identification " +
                                        QString::fromStdString(log20v_->sessions[session_].identification)
                                  : "No log open: give one on the command line, open one from the File "
                                    "menu or drop one here.");
        return;
    }
    cursorLine_ = std::size_t(std::clamp(std::round(line), 0.0, double(lines_ - 1)));
    for (ChartPanel* chart : charts_) chart->setCursorLine(double(cursorLine_));
    strip_->setCursorLine(double(cursorLine_));
    readout_->setText(QString::fromStdString(log20v_
                                                 ? cursorReadout20v(log20v_->sessions[session_], cursorLine_)
                                                 : cursorReadout(records_, cursorLine_)));
}

void LogView::keyPressEvent(QKeyEvent* event) {
    const double view = lastLine_ - firstLine_;
    const double step = event->modifiers() & Qt::ShiftModifier ? 10.0 : 1.0;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right: {
            const double line = double(cursorLine_) + (event->key() == Qt::Key_Left ? -step : step);
            setCursorLine(line);
            // The view follows a cursor that leaves it.
            if (line < firstLine_) panBy(line - firstLine_);
            if (line > lastLine_) panBy(line - lastLine_);
            break;
        }
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            zoomAbout(double(cursorLine_), 1.0 / kZoomStep);
            break;
        case Qt::Key_Minus:
            zoomAbout(double(cursorLine_), kZoomStep);
            break;
        case Qt::Key_PageUp:
            panBy(-view / 2);
            break;
        case Qt::Key_PageDown:
            panBy(view / 2);
            break;
        case Qt::Key_Home:
            showAll();
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

QImage LogView::render(QSize size) {
    resize(size);
    if (!isVisible()) show();
    // Lay out and size every chart before drawing, so the series are thinned for the final widths.
    QApplication::processEvents();
    showRange(firstLine_, lastLine_);
    return grab().toImage();
}
