#include "qt/caption_room_qt.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <algorithm>

#include "window/box_width.h"

namespace {
constexpr int kTitleBarFontPixels = 14;
}

int captionTextWidth(const QString& caption) {
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPixelSize(std::max(kTitleBarFontPixels, QFontInfo(font).pixelSize()));
    return QFontMetrics(font).horizontalAdvance(caption);
}

void makeRoomForCaption(QMessageBox& box) {
    // A box sets its own fixed size from its layout when shown, so the width goes into the layout, as a row
    // of its own below everything.
    auto* layout = qobject_cast<QGridLayout*>(box.layout());
    if (layout == nullptr) return;
    const QMargins margins = layout->contentsMargins();
    const int width =
        boxWidthForCaption(captionTextWidth(box.windowTitle())) - margins.left() - margins.right();
    layout->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), layout->rowCount(),
                    0, 1, layout->columnCount());
}
