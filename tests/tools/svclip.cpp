// A clipboard owner for the end-to-end tests and the fault campaigns, in plain xcb:
//   svclip own TEXT [FLAG...]
//       owns CLIPBOARD with TEXT until killed. Flags:
//       --secret             adds the password-manager hint
//       --hang               never answers a request
//       --garbage            answers text requests with invalid bytes under a wrong type
//       --image-only         offers image/png alone
//       --slow-text MS       answers TARGETS at once, each text request only MS ms later
//       --incr BYTES         sends a text of BYTES "x" in INCR chunks of 256 KiB
//       --drip MS            with --incr: chunks of 4 KiB, each MS ms after the reader asked
//       --one-property BYTES answers with BYTES "x" in one property, written in pieces
//       --targets N          offers N further targets, each its own atom
//       --log-requests       prints "text", "targets" or "other" for each request it gets
//       --exit-after MS      ends MS ms after taking the clipboard, handing nothing over
//   svclip flood MILLISECONDS SECONDS
//       puts a new text on the clipboard every MILLISECONDS for SECONDS, then exits 0;
//       prints the number of texts it offered.
//   svclip manager
//       holds CLIPBOARD_MANAGER until killed, as another clipboard manager would; prints
//       "managing WINDOW", and "lost" before it exits 3 when someone takes the selection.
//   svclip watch SELECTION
//       prints a line per change of the selection's owner: "set WINDOW" (0x0 when given up),
//       "destroyed" or "closed" (the owner's window or connection went).
// Prints "owning" once it holds the clipboard.
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    bool secret = false, hang = false, garbage = false, imageOnly = false;
    int slowTextMs = 0;
    long long incrBytes = 0;
    int dripMs = -1;
    long long onePropertyBytes = 0;
    long extraTargets = 0;
    bool logRequests = false;
    int exitAfterMs = -1;
};

xcb_connection_t* c;
xcb_window_t win;
std::vector<xcb_atom_t> extra;

xcb_atom_t atom(const char* name) {
    auto reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return a;
}

xcb_atom_t CLIPBOARD, TARGETS, UTF8, TEXT, HINT, PNG, INCR;

void own(xcb_timestamp_t t) {
    xcb_set_selection_owner(c, win, CLIPBOARD, t);
    xcb_flush(c);
}

// Atoms asked for all at once: a million round trips one by one would take minutes.
void internExtraTargets(long n) {
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(n);
    for (long i = 0; i < n; ++i) {
        std::string name = "SVCLIP_TARGET_" + std::to_string(i);
        cookies.push_back(xcb_intern_atom(c, 0, name.size(), name.c_str()));
    }
    for (auto& k : cookies) {
        auto reply = xcb_intern_atom_reply(c, k, nullptr);
        if (reply) extra.push_back(reply->atom);
        std::free(reply);
    }
}

// The pieces of one request stay well under the server's limit.
std::size_t pieceSize() {
    return std::min<std::size_t>(4u << 20, std::size_t{xcb_get_maximum_request_length(c)} * 4 - 64);
}

struct Incr {
    xcb_window_t requestor;
    xcb_atom_t property, type;
    long long left;
    bool asked = false; // the reader deleted the property: it waits for the next chunk
    Clock::time_point due;
};

struct Pending {
    xcb_selection_request_event_t request;
    Clock::time_point due;
};

std::vector<Incr> transfers;
std::vector<Pending> delayed;
std::string filler;

void notify(const xcb_selection_request_event_t& r, xcb_atom_t property) {
    xcb_selection_notify_event_t n{};
    n.response_type = XCB_SELECTION_NOTIFY;
    n.time = r.time;
    n.requestor = r.requestor;
    n.selection = r.selection;
    n.target = r.target;
    n.property = property;
    xcb_send_event(c, 0, r.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
    xcb_flush(c);
}

bool isTextTarget(xcb_atom_t t) {
    return t == UTF8 || t == XCB_ATOM_STRING || t == TEXT;
}

void answerTargets(const xcb_selection_request_event_t& r, xcb_atom_t property, const Options& o) {
    std::vector<xcb_atom_t> targets{TARGETS};
    if (o.imageOnly) {
        targets.push_back(PNG);
    } else {
        targets.insert(targets.end(), {UTF8, XCB_ATOM_STRING, TEXT});
        if (o.secret) targets.push_back(HINT);
    }
    targets.insert(targets.end(), extra.begin(), extra.end());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, property, XCB_ATOM_ATOM, 32,
                        targets.size(), targets.data());
}

void startIncr(const xcb_selection_request_event_t& r, xcb_atom_t property, const Options& o) {
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, r.requestor, XCB_CW_EVENT_MASK, &events);
    const std::uint32_t size =
        static_cast<std::uint32_t>(std::min<long long>(o.incrBytes, 0xffffffff));
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, property, INCR, 32, 1, &size);
    transfers.push_back({r.requestor, property, r.target, o.incrBytes, false, Clock::now()});
}

void writeOneProperty(const xcb_selection_request_event_t& r, xcb_atom_t property, long long n) {
    const std::size_t piece = pieceSize();
    if (filler.size() < piece) filler.assign(piece, 'x');
    std::uint8_t mode = XCB_PROP_MODE_REPLACE;
    do {
        std::size_t k = static_cast<std::size_t>(std::min<long long>(n, piece));
        xcb_change_property(c, mode, r.requestor, property, r.target, 8, k, filler.data());
        mode = XCB_PROP_MODE_APPEND;
        n -= static_cast<long long>(k);
    } while (n > 0);
}

// Answers one selection request; false when the target is refused.
bool serveText(const xcb_selection_request_event_t& r, xcb_atom_t property, const std::string& text,
               const Options& o) {
    if (o.garbage) {
        const unsigned char junk[] = {0xff, 0xfe, 0xc0, 0x80, 0xed, 0xa0, 0x80, 0x00, 0xf8, 'x'};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, property, XCB_ATOM_INTEGER, 8,
                            sizeof junk, junk);
    } else if (o.incrBytes > 0) {
        startIncr(r, property, o);
    } else if (o.onePropertyBytes > 0) {
        writeOneProperty(r, property, o.onePropertyBytes);
    } else {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, property, r.target, 8,
                            text.size(), text.data());
    }
    return true;
}

void answer(const xcb_selection_request_event_t& r, const std::string& text, const Options& o) {
    xcb_atom_t property = r.property ? r.property : r.target;
    bool ok = true;
    if (r.target == TARGETS) {
        answerTargets(r, property, o);
    } else if (!o.imageOnly && isTextTarget(r.target)) {
        ok = serveText(r, property, text, o);
    } else if (o.secret && r.target == HINT) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, property, XCB_ATOM_STRING, 8, 6,
                            "secret");
    } else {
        ok = false;
    }
    notify(r, ok ? property : xcb_atom_t{XCB_ATOM_NONE});
}

void request(const xcb_selection_request_event_t& r, const std::string& text, const Options& o) {
    if (o.logRequests) {
        std::printf("%s\n", isTextTarget(r.target) ? "text"
                            : r.target == TARGETS  ? "targets"
                                                   : "other");
        std::fflush(stdout);
    }
    if (o.hang) return;
    if (o.slowTextMs > 0 && isTextTarget(r.target)) {
        delayed.push_back({r, Clock::now() + std::chrono::milliseconds(o.slowTextMs)});
        return;
    }
    answer(r, text, o);
}

// The reader deleted a chunk: the next one follows, after the drip's wait.
void chunkTaken(const xcb_property_notify_event_t& p, const Options& o) {
    for (Incr& t : transfers) {
        if (t.requestor != p.window || t.property != p.atom || p.state != XCB_PROPERTY_DELETE)
            continue;
        t.asked = true;
        t.due = Clock::now() + std::chrono::milliseconds(std::max(0, o.dripMs));
    }
}

void sendDueChunks(const Options& o) {
    const std::size_t chunk = o.dripMs >= 0 ? 4096 : 256 * 1024;
    if (filler.size() < chunk) filler.assign(chunk, 'x');
    const auto now = Clock::now();
    for (Incr& t : transfers) {
        if (!t.asked || now < t.due) continue;
        t.asked = false;
        std::size_t n = static_cast<std::size_t>(std::min<long long>(t.left, chunk));
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, t.requestor, t.property, t.type, 8, n,
                            filler.data());
        t.left = n == 0 ? -1 : t.left - static_cast<long long>(n);
    }
    std::erase_if(transfers, [](const Incr& t) { return t.left < 0; });
    xcb_flush(c);
}

void answerDue(const std::string& text, const Options& o) {
    const auto now = Clock::now();
    auto due = std::partition(delayed.begin(), delayed.end(),
                              [&](const Pending& p) { return now < p.due; });
    std::vector<Pending> ready(due, delayed.end());
    delayed.erase(due, delayed.end());
    for (const Pending& p : ready)
        answer(p.request, text, o);
}

void serve(const std::string& text, const Options& o, int untilMs) {
    auto end = Clock::now() + std::chrono::milliseconds(untilMs);
    while (untilMs < 0 || Clock::now() < end) {
        answerDue(text, o);
        sendDueChunks(o);
        xcb_generic_event_t* e = xcb_poll_for_event(c);
        if (!e) {
            if (xcb_connection_has_error(c)) std::exit(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        switch (e->response_type & 0x7f) {
        case XCB_SELECTION_REQUEST:
            request(*reinterpret_cast<xcb_selection_request_event_t*>(e), text, o);
            break;
        case XCB_PROPERTY_NOTIFY:
            chunkTaken(*reinterpret_cast<xcb_property_notify_event_t*>(e), o);
            break;
        default:
            break; // errors from a reader that went away mid-transfer included
        }
        std::free(e);
    }
}

int manage() {
    const xcb_atom_t manager = atom("CLIPBOARD_MANAGER");
    xcb_set_selection_owner(c, win, manager, XCB_CURRENT_TIME);
    auto r = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, manager), nullptr);
    const bool held = r && r->owner == win;
    std::free(r);
    if (!held) return 1;
    std::printf("managing 0x%x\n", win);
    std::fflush(stdout);
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        const int type = e->response_type & 0x7f;
        if (type == XCB_SELECTION_REQUEST) {
            // Asked for anything: refused, as a manager that saves nothing would.
            auto& q = *reinterpret_cast<xcb_selection_request_event_t*>(e);
            notify(q, XCB_ATOM_NONE);
        } else if (type == XCB_SELECTION_CLEAR) {
            std::printf("lost\n");
            std::fflush(stdout);
            std::free(e);
            return 3;
        }
        std::free(e);
    }
    return 1;
}

int watch(const char* name) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!ext || !ext->present) return 1;
    std::free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
    xcb_xfixes_select_selection_input(c, win, atom(name),
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(c);
    std::printf("watching\n");
    std::fflush(stdout);
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        if ((e->response_type & 0x7f) == ext->first_event + XCB_XFIXES_SELECTION_NOTIFY) {
            auto& n = *reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(e);
            if (n.subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER)
                std::printf("set 0x%x\n", n.owner);
            else if (n.subtype == XCB_XFIXES_SELECTION_EVENT_SELECTION_WINDOW_DESTROY)
                std::printf("destroyed\n");
            else
                std::printf("closed\n");
            std::fflush(stdout);
        }
        std::free(e);
    }
    return 1;
}

long long number(const char* s) {
    return std::atoll(s);
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 3; i < argc; ++i) {
        std::string f = argv[i];
        bool more = i + 1 < argc;
        o.secret |= f == "--secret";
        o.hang |= f == "--hang";
        o.garbage |= f == "--garbage";
        o.imageOnly |= f == "--image-only";
        o.logRequests |= f == "--log-requests";
        if (f == "--slow-text" && more) o.slowTextMs = static_cast<int>(number(argv[++i]));
        if (f == "--incr" && more) o.incrBytes = number(argv[++i]);
        if (f == "--drip" && more) o.dripMs = static_cast<int>(number(argv[++i]));
        if (f == "--one-property" && more) o.onePropertyBytes = number(argv[++i]);
        if (f == "--targets" && more) o.extraTargets = static_cast<long>(number(argv[++i]));
        if (f == "--exit-after" && more) o.exitAfterMs = static_cast<int>(number(argv[++i]));
    }
    return o;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (argc < 3 && std::string(argv[1]) != "manager")) {
        std::fprintf(stderr, "usage: svclip own TEXT [FLAG...] | flood MS SECONDS | manager | "
                             "watch SELECTION\n");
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
    INCR = atom("INCR");

    std::string mode = argv[1];
    if (mode == "own") {
        Options o = parse(argc, argv);
        if (o.extraTargets > 0) internExtraTargets(o.extraTargets);
        own(XCB_CURRENT_TIME);
        std::printf("owning\n");
        std::fflush(stdout);
        serve(argv[2], o, o.exitAfterMs);
    } else if (mode == "manager") {
        return manage();
    } else if (mode == "watch") {
        return watch(argv[2]);
    } else if (mode == "flood" && argc >= 4) {
        Options o;
        int ms = std::atoi(argv[2]);
        int seconds = std::atoi(argv[3]);
        auto end = Clock::now() + std::chrono::seconds(seconds);
        long n = 0;
        while (Clock::now() < end) {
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
