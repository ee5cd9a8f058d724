// ping-window: how long a program's window thread takes to answer the desktop's ping.
//
// A window manager asks whether a window still answers by sending it a WM_PROTOCOLS client message with
// data[0] = _NET_WM_PING, data[1] = a timestamp and data[2] = the window; the toolkit's event loop sends
// the message back to the root window. This tool finds the top-level window whose name holds a given text,
// sends it pings at a steady pace, matches each answer seen on the root by its timestamp and prints one
// line: pings sent, answered, lost, and the median, 99th percentile and longest time to an answer in ms.
//
// Usage: ping-window NAME [--count N] [--every-ms P] [--find-ms F] [--grace-ms G]
//   NAME         a substring of the window's name (WM_NAME or _NET_WM_NAME)
//   --count      pings to send (default 100)
//   --every-ms   time between two pings (default 137, prime to the programs' 500 ms tick)
//   --find-ms    how long to wait for the window to appear (default 20000)
//   --grace-ms   how long to wait for answers after the last ping; a ping unanswered then is lost
//                (default 1000)

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string name;
    int count = 100;
    int everyMs = 137;
    int findMs = 20000;
    int graceMs = 1000;
};

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int at = 1; at < argc; ++at) {
        const std::string word = argv[at];
        int* number = word == "--count"      ? &options.count
                      : word == "--every-ms" ? &options.everyMs
                      : word == "--find-ms"  ? &options.findMs
                      : word == "--grace-ms" ? &options.graceMs
                                             : nullptr;
        if (number) {
            if (++at == argc) return std::nullopt;
            *number = std::atoi(argv[at]);
        } else if (options.name.empty() && !word.empty() && word[0] != '-') {
            options.name = word;
        } else {
            return std::nullopt;
        }
    }
    if (options.name.empty() || options.count <= 0 || options.everyMs <= 0) return std::nullopt;
    return options;
}

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

struct Atoms {
    xcb_atom_t protocols, ping, netName;
};

Reply<xcb_get_property_reply_t> property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name) {
    return {xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                nullptr),
            &std::free};
}

std::string textProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name) {
    auto reply = property(connection, window, name);
    if (!reply || reply->format != 8) return {};
    return {static_cast<const char*>(xcb_get_property_value(reply.get())),
            static_cast<size_t>(xcb_get_property_value_length(reply.get()))};
}

bool answersPing(xcb_connection_t* connection, xcb_window_t window, const Atoms& atoms) {
    auto reply = property(connection, window, atoms.protocols);
    if (!reply || reply->format != 32) return false;
    auto* listed = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    auto* end = listed + xcb_get_property_value_length(reply.get()) / 4;
    return std::find(listed, end, atoms.ping) != end;
}

bool viewable(xcb_connection_t* connection, xcb_window_t window) {
    Reply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr),
        &std::free);
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Depth first from `window`: the first shown window named with `name` that takes the ping.
xcb_window_t findWindow(xcb_connection_t* connection, xcb_window_t window, const std::string& name,
                        const Atoms& atoms) {
    const bool named = textProperty(connection, window, XCB_ATOM_WM_NAME).find(name) != std::string::npos ||
                       textProperty(connection, window, atoms.netName).find(name) != std::string::npos;
    if (named && viewable(connection, window) && answersPing(connection, window, atoms)) return window;
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free);
    if (!tree) return XCB_WINDOW_NONE;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int at = 0; at < xcb_query_tree_children_length(tree.get()); ++at) {
        if (xcb_window_t found = findWindow(connection, children[at], name, atoms)) return found;
    }
    return XCB_WINDOW_NONE;
}

void sendPing(xcb_connection_t* connection, xcb_window_t window, const Atoms& atoms, uint32_t stamp) {
    xcb_client_message_event_t ping{};
    ping.response_type = XCB_CLIENT_MESSAGE;
    ping.format = 32;
    ping.window = window;
    ping.type = atoms.protocols;
    ping.data.data32[0] = atoms.ping;
    ping.data.data32[1] = stamp;
    ping.data.data32[2] = window;
    // No event mask: the message goes to the client that made the window, as a window manager's does.
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ping));
    xcb_flush(connection);
}

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The value at rank ceil(share * n) of the sorted values (nearest rank); the middle one's mean for share 0.5.
double percentile(const std::vector<double>& sorted, double share) {
    if (share == 0.5 && sorted.size() % 2 == 0)
        return (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
    const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::max<size_t>(rank, 1) - 1];
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = parseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: ping-window NAME [--count N] [--every-ms P] [--find-ms F] [--grace-ms G]\n");
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "ping-window: cannot reach the X server\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int at = 0; at < screenNumber; ++at) xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const Atoms atoms{internAtom(connection, "WM_PROTOCOLS"), internAtom(connection, "_NET_WM_PING"),
                      internAtom(connection, "_NET_WM_NAME")};

    xcb_window_t window = XCB_WINDOW_NONE;
    const auto findBy = Clock::now() + std::chrono::milliseconds(options->findMs);
    while (!(window = findWindow(connection, root, options->name, atoms)) && Clock::now() < findBy) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!window) {
        std::fprintf(stderr, "ping-window: no shown window named with \"%s\" takes _NET_WM_PING\n",
                     options->name.c_str());
        return 1;
    }
    // The answers go to the root for the window manager, with SubstructureRedirect and one of the notify
    // masks: Qt names StructureNotify, Wine SubstructureNotify. Selecting both sees either.
    const uint32_t rootEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &rootEvents);

    // Timestamp k + 1 belongs to ping k: a window manager's own pings carry the server's time, far larger.
    std::vector<Clock::time_point> sentAt;
    std::vector<std::optional<double>> answerMs(options->count);
    const auto every = std::chrono::milliseconds(options->everyMs);
    const auto grace = std::chrono::milliseconds(options->graceMs);
    const auto start = Clock::now();
    int answered = 0;
    const auto nextPing = [&] { return start + every * static_cast<long>(sentAt.size()); };
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const auto now = Clock::now();
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                auto* answer = reinterpret_cast<xcb_client_message_event_t*>(event);
                const uint32_t stamp = answer->data.data32[1];
                if (answer->window == root && answer->type == atoms.protocols &&
                    answer->data.data32[0] == atoms.ping && stamp >= 1 && stamp <= sentAt.size() &&
                    !answerMs[stamp - 1]) {
                    answerMs[stamp - 1] = msBetween(sentAt[stamp - 1], now);
                    ++answered;
                }
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection)) {
            std::fprintf(stderr, "ping-window: the X connection broke\n");
            return 1;
        }
        const auto now = Clock::now();
        const bool allSent = sentAt.size() == static_cast<size_t>(options->count);
        if (allSent && (answered == options->count || now >= sentAt.back() + grace)) break;
        if (!allSent && now >= nextPing()) {
            sentAt.push_back(Clock::now());
            sendPing(connection, window, atoms, static_cast<uint32_t>(sentAt.size()));
            continue;
        }
        const Clock::time_point until = allSent ? sentAt.back() + grace : nextPing();
        pollfd socket{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&socket, 1, static_cast<int>(std::ceil(std::max(0.0, msBetween(Clock::now(), until)))));
    }

    std::vector<double> times;
    for (const auto& ms : answerMs) {
        if (ms) times.push_back(*ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("sent %d answered %d lost %d", options->count, answered, options->count - answered);
    if (times.empty()) {
        std::printf(" median - p99 - max - ms\n");
    } else {
        std::printf(" median %.3f p99 %.3f max %.3f ms\n", percentile(times, 0.5), percentile(times, 0.99),
                    times.back());
    }
    xcb_disconnect(connection);
    return 0;
}
