/*
 * Runs weston-screenshooter as a child process, loads the one PNG it leaves in the work directory,
 * and finds a window's image within a screenshot. Shots are taken in a worker thread while the
 * calling thread keeps its event loop turning; the thread is joined before the result is returned.
 * A single screenshot is the same path with a count of one and no pause. Each shot first deletes
 * the PNG files in the work directory, so two runs must not share one at the same time.
 */
#include "compositor_screenshot.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {
constexpr int kShotWithinMs = 5000;
// Every this many pixels, across and down, a pixel of the window is looked for on the screen.
constexpr int kGridStep = 7;
}  // namespace

namespace {

// One screenshot, taken in the calling thread with no event loop needed.
QImage shoot(const QString& workDir) {
    QDir dir(workDir);
    // Clearing leftovers first is what lets the count of exactly one file below prove that the
    // file came from this run.
    for (const QString& old : dir.entryList({"*.png"}, QDir::Files)) dir.remove(old);
    QProcess shooter;
    shooter.setWorkingDirectory(workDir);
    shooter.setProcessChannelMode(QProcess::ForwardedChannels);
    shooter.start("weston-screenshooter", {});
    // Also false when the tool could not be started, which ends in a null image too.
    if (!shooter.waitForFinished(kShotWithinMs)) {
        shooter.kill();
        shooter.waitForFinished();
        return {};
    }
    const QStringList shots = dir.entryList({"*.png"}, QDir::Files);
    if (shooter.exitStatus() != QProcess::NormalExit || shooter.exitCode() != 0 || shots.size() != 1)
        return {};
    QImage shot(dir.filePath(shots.first()));
    dir.remove(shots.first());
    // An unreadable file gives a null image, which stays null through the conversion and so counts
    // as a shot that did not come.
    return shot.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

QImage compositorScreenshot(const QString& workDir) {
    QImage shot;
    // The callback writes `shot` in the worker thread; reading it afterwards needs no lock because
    // that thread has been joined.
    takeScreenshotsMeanwhile(workDir, 1, 0, [&](const QImage& image) { shot = image; });
    return shot;
}

bool takeScreenshotsMeanwhile(const QString& workDir, int count, int maxPauseMs,
                              const std::function<void(const QImage&)>& seen) {
    std::atomic<bool> done = false;
    bool allCame = true;
    std::thread shooting([&] {
        for (int shot = 0; shot < count && allCame; ++shot) {
            if (maxPauseMs > 0) QThread::msleep(QRandomGenerator::global()->bounded(maxPauseMs));
            const QImage image = shoot(workDir);
            if (image.isNull())
                allCame = false;
            else
                seen(image);
        }
        done = true;
    });
    // Bounded by the shots' own bounds: each ends within kShotWithinMs, killed otherwise.
    const bool finished =
        QTest::qWaitFor([&] { return done.load(); }, count * (kShotWithinMs + maxPauseMs + 1000));
    // One shot without a pause is waited for up to 5000 + 0 + 1000 = 6000 ms. The join comes even
    // after a timeout, since the thread uses this function's variables by reference.
    shooting.join();
    return finished && allCame;
}

std::optional<QPoint> findOnScreen(const QImage& screen, const QImage& window, const QRect& changing) {
    const QImage part = window.convertToFormat(QImage::Format_RGB32);
    const QImage whole = screen.convertToFormat(QImage::Format_RGB32);
    struct Sample {
        QPoint at;
        QRgb colour;
    };
    std::vector<Sample> samples;
    // A 700 by 500 window gives 100 x 72 = 7200 samples instead of 350000 pixels.
    for (int y = 0; y < part.height(); y += kGridStep) {
        for (int x = 0; x < part.width(); x += kGridStep) {
            if (!changing.contains(x, y)) samples.push_back({{x, y}, part.pixel(x, y)});
        }
    }
    // The black background matches nearly anywhere: the coloured pixels are looked at first.
    std::stable_partition(samples.begin(), samples.end(), [](const Sample& sample) {
        return qRed(sample.colour) + qGreen(sample.colour) + qBlue(sample.colour) != 0;
    });
    std::optional<QPoint> found;
    // These bounds keep each sample inside the screen; a window larger than the screen leaves
    // nothing to try.
    for (int top = 0; top + part.height() <= whole.height(); ++top) {
        for (int left = 0; left + part.width() <= whole.width(); ++left) {
            bool same = true;
            for (const Sample& sample : samples) {
                // Format_RGB32 keeps a pixel in 32 bits, so a scan line can be read as QRgb
                // values.
                const auto* row = reinterpret_cast<const QRgb*>(whole.constScanLine(top + sample.at.y()));
                if (row[left + sample.at.x()] != sample.colour) {
                    same = false;
                    break;
                }
            }
            if (!same) continue;
            if (found) return std::nullopt;  // two places: the window is not told apart
            // The scan goes on after a match, to make sure that there is no second one.
            found = QPoint(left, top);
        }
    }
    return found;
}
