// What the dashboard looks like, in client pixels: the colours, where each gauge's pointer sits for a
// value and where each fault lamp is. The same points as the Windows end-to-end checks probe.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <cmath>
#include <map>
#include <set>

namespace probes {

inline const QColor kBlack(0, 0, 0);
inline const QColor kRed(255, 0, 0);
inline const QColor kGreen(0, 255, 0);
inline const QColor kYellow(255, 255, 0);
inline const QColor kPanel(255, 128, 255);

inline QString colourName(const QColor& colour) {
    const std::map<QRgb, QString> names{{kBlack.rgb(), "black"},
                                        {kRed.rgb(), "red"},
                                        {kGreen.rgb(), "green"},
                                        {kYellow.rgb(), "yellow"},
                                        {kPanel.rgb(), "panel"}};
    const auto found = names.find(colour.rgb());
    return found != names.end()
               ? found->second
               : QString("rgb(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

struct GaugeSpot {
    int left, top, height;
    double minValue, maxValue;

    // The y of the pointer's tip: the scale runs from top+height-25 up to top+25.
    int pointerY(double value) const {
        value = std::min(std::max(value, minValue), maxValue);
        const double span = (value - minValue) * (height - 50) / (maxValue - minValue);
        return top + height - 25 - int(std::trunc(span));
    }
    // A point well inside the pointer triangle (left+9, y-10), (left+19, y), (left+9, y+10).
    QPoint pointerProbe(double value) const { return {left + 13, pointerY(value)}; }
};

// The ten gauges, scales as at start.
inline const std::map<QString, GaugeSpot> kGauges{
    {"Revs", {10, 30, 400, 0, 8000}},         {"Air", {110, 30, 200, -55, 125}},
    {"Water", {510, 30, 400, -55, 125}},      {"Injector", {110, 230, 200, 0, 75}},
    {"Inj. timing", {210, 230, 200, 0, 720}}, {"Advance", {310, 230, 200, 0, 75}},
    {"Pressure", {210, 30, 200, 0, 1250}},    {"Throttle", {310, 30, 200, 0, 90}},
    {"Volts", {410, 30, 200, 0, 15}},         {"VAE", {410, 230, 200, 0, 100}},
};

// A point of lamp 1 to 12 (numbered column by column) near its right end, clear of its text and corner.
inline QPoint lampProbe(int number) {
    const int columnRight[] = {201, 401, 601};
    const int rowTop[] = {436, 456, 476, 496};
    const int column = (number - 1) / 4;
    const int row = (number - 1) % 4;
    return {columnRight[column] - 15, rowTop[row] + 10};
}

// The lamps that the first two fault bytes light.
inline std::set<int> litLamps(int fault1, int fault2) {
    std::set<int> lamps;
    for (int bit = 0; bit < 8; ++bit) {
        if (fault1 >> bit & 1) lamps.insert(bit + 1);
    }
    const std::map<int, int> fault2Lamps{{0, 9}, {1, 10}, {2, 11}, {7, 12}};
    for (const auto& [bit, lamp] : fault2Lamps) {
        if (fault2 >> bit & 1) lamps.insert(lamp);
    }
    return lamps;
}

// Named points and the colour each must show.
using Expectations = std::map<QString, std::pair<QPoint, QColor>>;

// The names of the points whose colour differs from what `image` shows, with what it shows; empty when all
// match.
inline QString mismatches(const QImage& image, const Expectations& expected) {
    QString found;
    for (const auto& [name, spot] : expected) {
        const QColor seen = image.pixelColor(spot.first);
        if (seen.rgb() != spot.second.rgb()) {
            found += QString("%1: %2 instead of %3; ").arg(name, colourName(seen), colourName(spot.second));
        }
    }
    return found;
}

}  // namespace probes
