// A message box's text with tab stops shown as the Windows box shows it: Windows expands each tab to its
// next stop, and the program's readouts pad their labels with one tab or two so that the values stand in
// one column ("Throttle:\t\t1a" beside "Water temp:\t1a"). Where a font makes the labels wider or narrower
// than Windows' own, tab stops would break that column; here each run of tabs starts the next column of a
// table instead, so the columns line up in any font.
#pragma once

#include <QString>

// The property of a message box that keeps its text as the program gave it, tabs and all.
inline constexpr const char* kBoxPlainTextProperty = "plainText";

// Whether `text` has tab stops to show as columns.
bool hasTabStops(const QString& text);

// The text as rich text: one table row per line, each run of tabs beginning the next column, the columns
// kept apart by `columnGap` pixels; a line without a tab spans every column. Everything else shows as the
// plain text does (spaces kept, nothing taken as markup).
QString tabStopsAsColumns(const QString& text, int columnGap);
