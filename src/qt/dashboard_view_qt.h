// The main window's client area: what is drawn stays in an image of the area's size, as a window's pixels
// stay on a Windows screen, and each paint of the widget shows that image. Drawing into it happens outside
// paint events too (the tick's pointers, the activity lamp), exactly as through a Windows device context.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

class DashboardView : public QWidget {
  public:
    explicit DashboardView(QWidget* parent = nullptr);

    QImage& surface() { return surface_; }
    // Called after each change of size, with the surface black again: the whole dashboard needs drawing.
    void setResizeHandler(std::function<void()> handler) { resized_ = std::move(handler); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QImage surface_;
    std::function<void()> resized_;
};
