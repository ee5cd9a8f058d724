#include "qt/display_flush_qt.h"

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client-core.h>
#include <xcb/xcb.h>

#include <QGuiApplication>

void flushDisplayConnection() {
    const QString platform = QGuiApplication::platformName();
    if (platform == "xcb") {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (x11 != nullptr && x11->connection() != nullptr) xcb_flush(x11->connection());
    } else if (platform.startsWith("wayland")) {
        auto* display = static_cast<wl_display*>(
            QGuiApplication::platformNativeInterface()->nativeResourceForIntegration("wl_display"));
        if (display != nullptr) wl_display_flush(display);
    }
}
