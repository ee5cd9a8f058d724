#include "viewer/chart_layout.h"

#include <algorithm>
#include <cmath>

std::vector<PixelSpan> lampMarks(std::span<const LineSpan> spans, double firstLine, double lastLine, int left,
                                 int right) {
    std::vector<PixelSpan> marks;
    const auto xOf = [&](double line) {
        return left + (line - firstLine) / (lastLine - firstLine) * (right - left);
    };
    int lastRight = -1;
    for (const LineSpan& span : spans) {
        const double from = std::max(xOf(double(span.first) - 0.5), double(left));
        const double to = std::min(xOf(double(span.last) + 0.5), double(right + 1));
        if (to < left || from > right) continue;
        const int first = int(std::floor(from));
        const int end = std::max(int(std::ceil(to)), first + 1);
        if (end <= lastRight) continue;
        marks.push_back({std::max(first, lastRight), end});
        lastRight = end;
    }
    return marks;
}

ScreenArea fittedWindow(const ScreenArea& workArea) {
    constexpr int kWidth = 1200, kHeight = 1000;
    const int width = std::clamp(workArea.width, 1, kWidth), height = std::clamp(workArea.height, 1, kHeight);
    return {workArea.x + (workArea.width - width) / 2, workArea.y + (workArea.height - height) / 2, width,
            height};
}
