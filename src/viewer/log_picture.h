// The whole view of a log as plain shapes for a shell to draw as they are: the readout, the charts with
// their names, scales, time labels and cursor, the lamp strip and the status line. The Windows viewer
// paints it on screen and into a PNG file; its tests read it back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "viewer/chart_layout.h"
#include "viewer/log_document.h"

struct PixelPoint {
    int x, y;
    bool operator==(const PixelPoint&) const = default;
};

// Pixels from left and top up to, not including, right and bottom.
struct PixelBox {
    int left, top, right, bottom;
    bool operator==(const PixelBox&) const = default;
};

enum class TextAlign { Left, Right, Centre };

struct Shape {
    enum class Kind {
        Fill,        // box in colour
        Frame,       // a one-pixel outline just inside box
        Line,        // a polyline through points, penWidth wide, clipped to box
        DashedLine,  // from points[0] to points[1]
        Text,        // one line of text whose top stands at points[0], aligned there
        Paragraph,   // text wrapped at word ends within box
    };
    Kind kind;
    Rgb colour;
    PixelBox box{};
    std::vector<PixelPoint> points;
    std::string text;
    TextAlign align = TextAlign::Left;
    int penWidth = 1;  // of a Line
};

// Where each part of the view stands in a window of the given size; `lineHeight` is a line of text's.
struct ViewLayout {
    PixelBox readout;
    std::vector<PixelBox> plots;  // each chart's plot area, top to bottom
    int timeLabelsTop = 0;        // under the last plot
    PixelBox lampStrip{};         // the first lamp row's top to the last one's bottom; empty for a 20V log
    PixelBox status;
};
ViewLayout layoutView(int width, int height, int lineHeight, std::size_t charts, bool lampStrip);

// The first row under the readout, where the charts begin: a click there or lower sets the cursor.
int chartsTop(int lineHeight);

// The line at pixel column x of the plots, and back.
double lineAtX(const ViewRange& range, int width, int x);
int xOfLine(const ViewRange& range, int width, double line);

// The smallest window whose charts can show their names and scales.
struct PixelSize {
    int width, height;
};
PixelSize smallestView(int lineHeight, std::size_t charts, bool lampStrip);

// The view of `document` in a window of the given size.
std::vector<Shape> drawLogView(const LogDocument& document, int width, int height, int lineHeight);
