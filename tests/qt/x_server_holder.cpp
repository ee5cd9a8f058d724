// Another client of the X server that holds it (grabs it, so no other client is served) for the
// milliseconds given, as a screenshot tool or a stalled compositor can; prints "held" once the grab is in
// place.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    const long ms = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 3000;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) return 1;
    xcb_grab_server(connection);
    // A round trip: the grab is in force once the server has answered.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::puts("held");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    xcb_ungrab_server(connection);
    xcb_flush(connection);
    xcb_disconnect(connection);
    return 0;
}
