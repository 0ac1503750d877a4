// A clipboard owner for the end-to-end tests, in plain xcb:
//   svclip own TEXT [--secret] [--hang] [--garbage] [--image-only]
//       owns CLIPBOARD with TEXT until killed; --secret adds the password-manager hint,
//       --hang never answers a request, --garbage answers text requests with invalid bytes
//       under a wrong type, --image-only offers image/png alone.
//   svclip flood MILLISECONDS SECONDS
//       puts a new text on the clipboard every MILLISECONDS for SECONDS, then exits 0;
//       prints the number of texts it offered.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Options {
    bool secret = false, hang = false, garbage = false, imageOnly = false;
};

xcb_connection_t* c;
xcb_window_t win;

xcb_atom_t atom(const char* name) {
    auto reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return a;
}

xcb_atom_t CLIPBOARD, TARGETS, UTF8, TEXT, HINT, PNG, ATOM_ATOM;

void own(xcb_timestamp_t t) {
    xcb_set_selection_owner(c, win, CLIPBOARD, t);
    xcb_flush(c);
}

// Answers one selection request with the current text.
void answer(const xcb_selection_request_event_t* r, const std::string& text, const Options& o) {
    xcb_atom_t property = r->property ? r->property : r->target;
    bool ok = true;
    if (r->target == TARGETS) {
        std::vector<xcb_atom_t> targets{TARGETS};
        if (o.imageOnly) {
            targets.push_back(PNG);
        } else {
            targets.insert(targets.end(), {UTF8, XCB_ATOM_STRING, TEXT});
            if (o.secret) targets.push_back(HINT);
        }
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, r->requestor, property, ATOM_ATOM, 32,
                            targets.size(), targets.data());
    } else if (o.garbage && (r->target == UTF8 || r->target == XCB_ATOM_STRING || r->target == TEXT)) {
        const unsigned char junk[] = {0xff, 0xfe, 0xc0, 0x80, 0xed, 0xa0, 0x80, 0x00, 0xf8, 'x'};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, r->requestor, property, XCB_ATOM_INTEGER, 8,
                            sizeof junk, junk);
    } else if (!o.imageOnly && (r->target == UTF8 || r->target == XCB_ATOM_STRING || r->target == TEXT)) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, r->requestor, property, r->target, 8,
                            text.size(), text.data());
    } else if (o.secret && r->target == HINT) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, r->requestor, property, XCB_ATOM_STRING, 8, 6,
                            "secret");
    } else {
        ok = false;
    }
    xcb_selection_notify_event_t n{};
    n.response_type = XCB_SELECTION_NOTIFY;
    n.time = r->time;
    n.requestor = r->requestor;
    n.selection = r->selection;
    n.target = r->target;
    n.property = ok ? property : xcb_atom_t{XCB_ATOM_NONE};
    xcb_send_event(c, 0, r->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
    xcb_flush(c);
}

void serve(const std::string& text, const Options& o, int untilMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(untilMs);
    while (untilMs < 0 || std::chrono::steady_clock::now() < end) {
        xcb_generic_event_t* e = xcb_poll_for_event(c);
        if (!e) {
            if (xcb_connection_has_error(c)) std::exit(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if ((e->response_type & 0x7f) == XCB_SELECTION_REQUEST && !o.hang)
            answer(reinterpret_cast<xcb_selection_request_event_t*>(e), text, o);
        std::free(e);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: svclip own TEXT [--secret|--hang|--garbage|--image-only] | flood MS SECONDS\n");
        return 2;
    }
    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    win = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, win, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
    CLIPBOARD = atom("CLIPBOARD");
    TARGETS = atom("TARGETS");
    UTF8 = atom("UTF8_STRING");
    TEXT = atom("TEXT");
    HINT = atom("x-kde-passwordManagerHint");
    PNG = atom("image/png");
    ATOM_ATOM = XCB_ATOM_ATOM;

    Options o;
    std::string mode = argv[1];
    if (mode == "own") {
        for (int i = 3; i < argc; ++i) {
            std::string f = argv[i];
            o.secret |= f == "--secret";
            o.hang |= f == "--hang";
            o.garbage |= f == "--garbage";
            o.imageOnly |= f == "--image-only";
        }
        own(XCB_CURRENT_TIME);
        std::printf("owning\n");
        std::fflush(stdout);
        serve(argv[2], o, -1);
    } else if (mode == "flood" && argc >= 4) {
        int ms = std::atoi(argv[2]);
        int seconds = std::atoi(argv[3]);
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        long n = 0;
        while (std::chrono::steady_clock::now() < end) {
            own(XCB_CURRENT_TIME);
            serve("flood text " + std::to_string(n) + std::string(n % 4096, 'x'), o, ms);
            ++n;
        }
        std::printf("%ld\n", n);
    } else {
        return 2;
    }
    return 0;
}
