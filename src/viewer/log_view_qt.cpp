#include "viewer/log_view_qt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <map>

LogView::LogView(QWidget* parent)
    : QWidget(parent), readout_(new QLabel), layout_(new QVBoxLayout(this)), strip_(new LampStrip) {
    layout_->setContentsMargins(4, 4, 4, 4);
    layout_->setSpacing(0);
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
        // Between the readout and the lamp strip.
        layout_->insertWidget(int(charts_.size()), chart, 1);
        connect(chart, &ChartPanel::clickedAt, this, &LogView::setCursorLine);
        connect(chart, &ChartPanel::draggedBy, this, &LogView::panBy);
        connect(chart, &ChartPanel::wheeledAt, this, [this](double line, int steps) {
            range_.zoomByWheel(line, steps);
            showView();
        });
    }
    for (std::size_t at = 0; at < charts_.size(); ++at) charts_[at]->setTimeLabels(at + 1 == charts_.size());
}

void LogView::setRecords(std::vector<LogRecord> records) {
    records_ = std::move(records);
    log20v_.reset();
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
    makeCharts(log20v_->series.size());
    for (std::size_t at = 0; at < charts_.size(); ++at)
        charts_[at]->setValues(seriesScale(log20v_->series[at]), log20v_->series[at].values);
    strip_->setRecords({});
    strip_->hide();
    showLines(log20v_->fileLines.size());
}

void LogView::showLines(std::size_t lines) {
    range_.reset(lines);
    showView();
}

void LogView::showView() {
    for (ChartPanel* chart : charts_) chart->showRange(range_.firstLine(), range_.lastLine());
    strip_->showRange(range_.firstLine(), range_.lastLine());
    setCursorLine(double(range_.cursorLine()));
}

void LogView::showRange(double firstLine, double lastLine) {
    range_.show(firstLine, lastLine);
    showView();
}

void LogView::showAll() {
    range_.showAll();
    showView();
}

void LogView::zoomAbout(double line, double factor) {
    range_.zoomAbout(line, factor);
    showView();
}

void LogView::panBy(double lines) {
    range_.panBy(lines);
    showView();
}

void LogView::setCursorLine(double line) {
    if (range_.lines() == 0) {
        readout_->setText(log20v_ ? "A 20V log with no values yet: identification " +
                                        QString::fromStdString(log20v_->identification)
                                  : "No log open: give one on the command line, open one from the File "
                                    "menu or drop one here.");
        return;
    }
    range_.setCursor(line);
    const std::size_t cursor = range_.cursorLine();
    for (ChartPanel* chart : charts_) chart->setCursorLine(double(cursor));
    strip_->setCursorLine(double(cursor));
    readout_->setText(QString::fromStdString(log20v_ ? cursorReadout20v(*log20v_, cursor)
                                                     : cursorReadout(records_, cursor)));
}

void LogView::keyPressEvent(QKeyEvent* event) {
    static const std::map<int, ViewKey> kKeys{
        {Qt::Key_Left, ViewKey::Left},         {Qt::Key_Right, ViewKey::Right},
        {Qt::Key_Plus, ViewKey::ZoomIn},       {Qt::Key_Equal, ViewKey::ZoomIn},
        {Qt::Key_Minus, ViewKey::ZoomOut},     {Qt::Key_PageUp, ViewKey::PageUp},
        {Qt::Key_PageDown, ViewKey::PageDown}, {Qt::Key_Home, ViewKey::Home}};
    const auto key = kKeys.find(event->key());
    if (key == kKeys.end()) {
        QWidget::keyPressEvent(event);
        return;
    }
    range_.press(key->second, event->modifiers() & Qt::ShiftModifier);
    showView();
}

QImage LogView::render(QSize size) {
    resize(size);
    if (!isVisible()) show();
    // Lay out and size every chart before drawing, so the series are thinned for the final widths.
    QApplication::processEvents();
    showView();
    return grab().toImage();
}
