// A message box's tab stops shown as the Windows box shows them: the readouts' values in one column
// whatever the font, the life counts' labels padded with one tab or two alike; nothing taken as markup.
#include "qt/box_text_qt.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTest>
#include <QTextDocument>
#include <QTextTable>

namespace {

// The life counts' readout as the diagnostics show it.
const QString kLifeCounts =
    "Throttle:\t\t01\nPressure:\t\t02\nLambda:\t\t03\nWater temp:\t04\nKnock:\t\t05\nAir temp:\t\t06\n"
    "Mixture:\t\t07\nVAE (ICV):\t08\nRPM:\t\t09\nRAM:\t\t0a\nDigimatic:\t\t0b\nN/D:\t\t0c\nEeprom:\t\t0d\n"
    "Eprom:\t\t0e\nSequence:\t0f\nCam:\t\t10";

struct Cell {
    QString text;
    double left, right;
};

// Each row's cells as the box's label lays them out in `font`.
std::vector<std::vector<Cell>> laidOut(const QString& html, const QFont& font) {
    QTextDocument document;
    document.setDefaultFont(font);
    document.setHtml(html);
    document.setTextWidth(2000);
    std::vector<std::vector<Cell>> rows;
    QTextTable* table = nullptr;
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable*>(frame))) break;
    if (table == nullptr) return rows;
    const QFontMetricsF metrics(font);
    for (int row = 0; row < table->rows(); ++row) {
        rows.emplace_back();
        for (int column = 0; column < table->columns();) {
            const QTextTableCell cell = table->cellAt(row, column);
            const QTextBlock block = cell.firstCursorPosition().block();
            const QRectF where = document.documentLayout()->blockBoundingRect(block);
            rows.back().push_back(
                {block.text(), where.left(), where.left() + metrics.horizontalAdvance(block.text())});
            column += cell.columnSpan();
        }
    }
    return rows;
}

}  // namespace

class BoxTextQtTest : public QObject {
    Q_OBJECT

  private slots:
    void theLifeCountsValuesStandInOneColumn() {
        for (const int pixels : {11, 13, 16, 20}) {
            QFont font = QApplication::font();
            font.setPixelSize(pixels);
            const QString html = tabStopsAsColumns(kLifeCounts, 2 * QFontMetrics(font).averageCharWidth());
            const auto rows = laidOut(html, font);
            QCOMPARE(rows.size(), std::size_t(16));
            double labelsEnd = 0;
            for (const auto& cells : rows) {
                QCOMPARE(cells.size(), std::size_t(2));
                labelsEnd = std::max(labelsEnd, cells[0].right);
            }
            for (const auto& cells : rows) {
                QVERIFY2(std::abs(cells[1].left - rows[0][1].left) < 0.5,
                         qPrintable(QString("%1 at %2, %3 at %4 (%5 px)")
                                        .arg(cells[1].text)
                                        .arg(cells[1].left)
                                        .arg(rows[0][1].text)
                                        .arg(rows[0][1].left)
                                        .arg(pixels)));
                QVERIFY(cells[1].left > labelsEnd);
                QCOMPARE(cells[0].left, rows[0][0].left);
            }
            QCOMPARE(rows[3][0].text, QString("Water temp:"));
            QCOMPARE(rows[15][1].text, QString("10"));
        }
    }

    void aLineWithoutTabsSpansTheColumnsAndMarkupIsText() {
        const QString text = "a <b>&amp;\tvalue\nno tabs here";
        QVERIFY(hasTabStops(text));
        QVERIFY(!hasTabStops("Ram 1: 00\nRam 2: 00"));
        const auto rows = laidOut(tabStopsAsColumns(text, 10), QApplication::font());
        QCOMPARE(rows.size(), std::size_t(2));
        QCOMPARE(rows[0][0].text, QString("a <b>&amp;"));
        QCOMPARE(rows[1].size(), std::size_t(1));
        QCOMPARE(rows[1][0].text, QString("no tabs here"));
    }
};

QTEST_MAIN(BoxTextQtTest)
#include "box_text_qt_test.moc"
