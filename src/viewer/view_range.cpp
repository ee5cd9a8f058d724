#include "viewer/view_range.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kNarrowestView = 8.0;  // lines
constexpr double kZoomStep = 1.25;

}  // namespace

void ViewRange::reset(std::size_t lines) {
    lines_ = lines;
    showAll();
    setCursor(0.0);
}

void ViewRange::show(double firstLine, double lastLine) {
    const double end = std::max(double(lines_) - 1.0, 1.0);
    const double width = std::clamp(lastLine - firstLine, std::min(kNarrowestView, end), end);
    firstLine_ = std::clamp(firstLine, 0.0, end - width);
    lastLine_ = firstLine_ + width;
}

void ViewRange::showAll() {
    show(0.0, double(lines_) - 1.0);
}

void ViewRange::zoomAbout(double line, double factor) {
    show(line - (line - firstLine_) * factor, line + (lastLine_ - line) * factor);
}

void ViewRange::zoomByWheel(double line, int steps) {
    zoomAbout(line, std::pow(kZoomStep, -steps));
}

void ViewRange::panBy(double lines) {
    show(firstLine_ + lines, lastLine_ + lines);
}

void ViewRange::setCursor(double line) {
    cursorLine_ = lines_ == 0 ? 0 : std::size_t(std::clamp(std::round(line), 0.0, double(lines_ - 1)));
}

void ViewRange::press(ViewKey key, bool shift) {
    const double view = lastLine_ - firstLine_;
    const double step = shift ? 10.0 : 1.0;
    switch (key) {
        case ViewKey::Left:
        case ViewKey::Right: {
            const double line = double(cursorLine_) + (key == ViewKey::Left ? -step : step);
            setCursor(line);
            if (line < firstLine_) panBy(line - firstLine_);
            if (line > lastLine_) panBy(line - lastLine_);
            break;
        }
        case ViewKey::ZoomIn:
            zoomAbout(double(cursorLine_), 1.0 / kZoomStep);
            break;
        case ViewKey::ZoomOut:
            zoomAbout(double(cursorLine_), kZoomStep);
            break;
        case ViewKey::PageUp:
            panBy(-view / 2);
            break;
        case ViewKey::PageDown:
            panBy(view / 2);
            break;
        case ViewKey::Home:
            showAll();
            break;
    }
}
