#include "app/window_picture.h"

WindowPicture takePicture(const AppState& app) {
    return {app.gauges, app.liveValues, app.faultBytes, app.session20v.list, app.valuesStale};
}

void paintPicture(Canvas& canvas, WindowPicture& picture) {
    paintDashboard(canvas, picture.gauges, picture.live, picture.faults, picture.stale);
    if (picture.list.shown) paintValueList(canvas, picture.list);
}
