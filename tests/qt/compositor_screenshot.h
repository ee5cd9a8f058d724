// What a Wayland compositor composed, as a user's screenshot shows it: weston-screenshooter, run against the
// compositor the check is a client of (Weston started with --debug, as under_weston.sh does).
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <functional>
#include <optional>

// One screenshot of the whole output, or a null image when none came within a few seconds. The event loop
// runs meanwhile. `workDir` is where the tool writes its file; the file is removed again.
QImage compositorScreenshot(const QString& workDir);

// Takes `count` screenshots, each after a pause of up to `maxPauseMs` chosen at random, from a thread of its
// own: they fall whenever they come, also while the program holds the event loop, which runs meanwhile.
// `seen` gets each screenshot, in that thread. False when one of them did not come.
bool takeScreenshotsMeanwhile(const QString& workDir, int count, int maxPauseMs,
                              const std::function<void(const QImage&)>& seen);

// Where `window`'s top left is on `screen`: the one place where every pixel of a grid over `window`, outside
// `changing`, has the same colour on the screen; none when there is no such place.
std::optional<QPoint> findOnScreen(const QImage& screen, const QImage& window, const QRect& changing);
