// Room for a message box's caption: Qt sizes a box to its text and buttons, and a title bar drawn by the
// program itself (Wayland) or a window manager then cuts a short caption on a narrow box.
#pragma once

#include <QMessageBox>
#include <QString>

// The caption's width as title bars draw it: bold, at 14 pixels or the desktop's font where that is larger.
int captionTextWidth(const QString& caption);

// Widens `box` to the width its caption needs (boxWidthForCaption). Call before the box is shown.
void makeRoomForCaption(QMessageBox& box);
