// A clipboard owner for the Wayland suites, through wlr data control: no window, no focus.
//   wlclip own TEXT [--secret | --image-only | --hang]
// Prints "ready" once it owns the clipboard and "send TYPE" for every request it gets; ends
// when another owner takes the clipboard. --hang takes requests and never answers them.

#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Handed to each listener as its data pointer, so the callbacks and main share it. It lives in
// main and outlasts the dispatch loop.
struct State {
    wl_seat* seat = nullptr;
    zwlr_data_control_manager_v1* manager = nullptr;
    std::string text;
    // The option exactly as given, dashes included, or empty. An unknown option behaves like none.
    std::string mode;
    std::vector<int> held;
    bool cancelled = false;
};

void global(void* data, wl_registry* r, uint32_t name, const char* iface, uint32_t) {
    auto* s = static_cast<State*>(data);
    // Keeps the first seat announced and ignores later ones.
    if (!std::strcmp(iface, wl_seat_interface.name) && !s->seat)
        s->seat = static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, 1));
    if (!std::strcmp(iface, zwlr_data_control_manager_v1_interface.name))
        s->manager = static_cast<zwlr_data_control_manager_v1*>(
            wl_registry_bind(r, name, &zwlr_data_control_manager_v1_interface, 1));
}

// Has to exist although it does nothing, because libwayland aborts when an event meets a null
// listener entry.
void globalRemove(void*, wl_registry*, uint32_t) {}

// A pipe may accept only part of the data, so this goes on from where the last write stopped. It
// gives up at the first write that fails or makes no progress.
void writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
}

void send(void* data, zwlr_data_control_source_v1*, const char* type, int fd) {
    auto* s = static_cast<State*>(data);
    std::printf("send %s\n", type);
    std::fflush(stdout);
    if (s->mode == "--hang") {
        // Keeping the descriptor open means the reader gets neither data nor end of file, and so
        // goes on waiting.
        s->held.push_back(fd);
        return;
    }
    if (!std::strcmp(type, "x-kde-passwordManagerHint"))
        writeAll(fd, "secret");
    else if (!std::strncmp(type, "image/", 6))
        writeAll(fd, std::string("\x89PNG\r\n\x1a\n", 8));
    else
        writeAll(fd, s->text);
    // The reader takes end of file as the end of the data, so without this it would wait forever.
    close(fd);
}

void cancelled(void* data, zwlr_data_control_source_v1*) {
    static_cast<State*>(data)->cancelled = true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || std::strcmp(argv[1], "own") != 0) {
        std::fprintf(stderr, "usage: wlclip own TEXT [--secret|--image-only|--hang]\n");
        return 2;
    }
    State s;
    s.text = argv[2];
    s.mode = argc > 3 ? argv[3] : "";
    wl_display* d = wl_display_connect(nullptr);
    if (!d) return 1;
    wl_registry* r = wl_display_get_registry(d);
    static const wl_registry_listener rl = {global, globalRemove};
    wl_registry_add_listener(r, &rl, &s);
    // The globals arrive as events, so seat and manager are filled in only after this round trip.
    wl_display_roundtrip(d);
    if (!s.seat || !s.manager) {
        std::fprintf(stderr, "wlclip: no data control\n");
        return 1;
    }
    std::vector<const char*> types;
    if (s.mode == "--image-only") {
        types = {"image/png"};
    } else {
        types = {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT", "STRING"};
        if (s.mode == "--secret") types.push_back("x-kde-passwordManagerHint");
    }
    zwlr_data_control_source_v1* source =
        zwlr_data_control_manager_v1_create_data_source(s.manager);
    // libwayland keeps the pointer and does not copy the table, so it must outlive the source.
    static const zwlr_data_control_source_v1_listener sl = {send, cancelled};
    zwlr_data_control_source_v1_add_listener(source, &sl, &s);
    // All types must be offered before the source is set as the selection; the protocol forbids
    // adding them later.
    for (const char* t : types)
        zwlr_data_control_source_v1_offer(source, t);
    zwlr_data_control_device_v1* device =
        zwlr_data_control_manager_v1_get_data_device(s.manager, s.seat);
    zwlr_data_control_device_v1_set_selection(device, source);
    // Waits until the compositor has handled the selection, so "ready" is not printed too early.
    wl_display_roundtrip(d);
    std::printf("ready\n");
    std::fflush(stdout);
    // Blocks for events and runs send and cancelled from here. Ends on cancellation or a lost
    // connection.
    while (!s.cancelled && wl_display_dispatch(d) >= 0) {
    }
    for (int fd : s.held)
        close(fd);
    wl_display_disconnect(d);
    return 0;
}
