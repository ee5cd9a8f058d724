#include "qt/display_flush_qt.h"

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client-core.h>
#include <xcb/xcb.h>

#include <QGuiApplication>

void flushDisplayConnection() {
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_flush(x11->connection());
        return;
    }
    if (!QGuiApplication::platformName().startsWith("wayland")) return;
    auto* display = static_cast<wl_display*>(
        QGuiApplication::platformNativeInterface()->nativeResourceForIntegration("wl_display"));
    if (display != nullptr) wl_display_flush(display);
}
