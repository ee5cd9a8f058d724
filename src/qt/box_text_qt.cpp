#include "qt/box_text_qt.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

bool hasTabStops(const QString& text) {
    return text.contains('\t');
}

QString tabStopsAsColumns(const QString& text, int columnGap) {
    static const QRegularExpression kTabRun("\t+");
    std::vector<QStringList> rows;
    qsizetype columns = 1;
    for (const QString& line : text.split('\n')) {
        rows.push_back(line.split(kTabRun));
        columns = std::max(columns, rows.back().size());
    }
    QString html = "<table cellspacing=\"0\" cellpadding=\"0\">";
    for (const QStringList& cells : rows) {
        html += "<tr>";
        for (qsizetype at = 0; at < cells.size(); ++at) {
            const bool last = at + 1 == cells.size();
            const qsizetype span = last ? columns - at : 1;
            html += QString("<td style=\"white-space:pre; padding-right:%1px\"%2>%3</td>")
                        .arg(last ? 0 : columnGap)
                        .arg(span > 1 ? QString(" colspan=\"%1\"").arg(span) : QString())
                        .arg(cells[at].toHtmlEscaped());
        }
        html += "</tr>";
    }
    return html + "</table>";
}
