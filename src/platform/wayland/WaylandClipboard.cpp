#include "platform/wayland/WaylandClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QString>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>

namespace snipvault::wayland {
namespace {

using Clock = std::chrono::steady_clock;
// As on X11: data must start and keep coming within the answer time, and end within the whole.
constexpr auto kAnswerTime = std::chrono::milliseconds(500);
constexpr auto kLargeTextTime = std::chrono::seconds(5);
constexpr auto kSilentOwnerPause = std::chrono::seconds(5);
// Far beyond any text the program keeps, and small enough that a flooding owner cannot take
// the memory.
constexpr std::size_t kMaxBytes = std::size_t{64} << 20;

constexpr char kUtf8Type[] = "text/plain;charset=utf-8";
constexpr char kHintType[] = "x-kde-passwordManagerHint";

// The flag tells decode() how to read the bytes: STRING is Latin-1, the other names are read as
// UTF-8.
struct TextType {
    const char* name;
    bool latin1;
};
// In order of preference; the first the owner offers is read.
constexpr std::array<TextType, 5> kTextTypes = {{{kUtf8Type, false},
                                                 {"UTF8_STRING", false},
                                                 {"text/plain", false},
                                                 {"TEXT", false},
                                                 {"STRING", true}}};

// The characters pass as unsigned char because std::tolower is undefined for negative values,
// which a plain char above 127 can be.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool isImage(const std::string& t) {
    return t.rfind("image/", 0) == 0 || t == "PIXMAP" || t == "BITMAP";
}

bool isRich(const std::string& t) {
    return t == "text/rtf" || t == "text/richtext" || t == "application/rtf";
}

// Never negative, because poll() takes a negative timeout as waiting for ever. A deadline already
// passed gives 0, which only checks.
int msLeft(Clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

// Closes its descriptor on every way out of a scope. Keep it in place: a copy would close the same
// number again.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

std::u16string decode(const std::string& bytes, bool latin1) {
    const auto size = static_cast<qsizetype>(bytes.size());
    // Invalid UTF-8 becomes U+FFFD.
    return latin1 ? QString::fromLatin1(bytes.data(), size).toStdU16String()
                  : QString::fromUtf8(bytes.data(), size).toStdU16String();
}

} // namespace

// A read that waits for its data from the event loop.
struct WaylandClipboard::Pending {
    std::uint64_t generation = 0;
    bool hint = false, latin1 = false, done = false;
    // Declared before the notifier, so that destruction removes the notifier first and closes the
    // descriptor it watches afterwards.
    Fd in;
    std::string data;
    // whole is the deadline for the entire read and stays fixed; next is the deadline for more
    // data and moves with each arrival.
    Clock::time_point whole, next;
    std::unique_ptr<QSocketNotifier> notifier;
    QTimer timer;
};

// Nothing is returned when there is no connection or no data-control protocol. The device keeps a
// reference to the connection, so the two are handed over together.
std::unique_ptr<WaylandClipboard> WaylandClipboard::open() {
    auto c = std::make_unique<WaylandConnection>();
    if (!c->ok()) return nullptr;
    auto device = makeDataControlDevice(*c);
    if (!device) return nullptr;
    return std::make_unique<WaylandClipboard>(std::move(c), std::move(device));
}

WaylandClipboard::WaylandClipboard(std::unique_ptr<WaylandConnection> connection,
                                   std::unique_ptr<DataControlDevice> device)
    : m_c(std::move(connection)), m_device(std::move(device)) {
    m_device->onSend = [this](const std::string& type, int fd) { serve(type, fd); };
    m_device->onChange = [this] { changed(); };
    m_readAheadTimer.setSingleShot(true);
    QObject::connect(&m_readAheadTimer, &QTimer::timeout, [this] { readAhead(); });
    m_keepTimer.setSingleShot(true);
    QObject::connect(&m_keepTimer, &QTimer::timeout, [this] { keepLastText(); });
}

WaylandClipboard::~WaylandClipboard() {
    // The device's destructor catches the connection up, and an event arriving then must not call
    // into a half-destroyed object.
    m_device->onSend = nullptr;
    m_device->onChange = nullptr;
}

// Replaces any earlier callback. It runs from changed(), so it can fire inside an ordinary call
// such as GetText() that caught the connection up.
bool WaylandClipboard::watchChanges(std::function<void()> changed) {
    m_changed = std::move(changed);
    return true;
}

// An owner that ends empties the clipboard: what was read of it whole answers the next tick,
// and its text, when we can keep it, goes back on the clipboard.
void WaylandClipboard::changed() {
    const std::uint64_t generation = m_device->generation();
    const bool emptied = !m_device->owns() && m_device->offeredTypes().empty();
    const bool lastWhole = m_offer && m_offer->generation + 1 == generation && whole(*m_offer);
    if (emptied && lastWhole) {
        m_held = std::move(m_offer);
        m_offer.reset();
    } else
        m_held.reset();
    m_kept.reset();
    if (m_held && keepable(*m_held)) {
        m_kept = Kept{generation, *m_held->content};
        m_keepTimer.start(0);
    }
    m_pending.clear();
    if (!emptied && !m_device->owns()) m_readAheadTimer.start(0);
    if (m_changed) m_changed();
}

// Complete means that nothing offered is still unread. An offer with text and a marker needs both
// results; one with only an image is complete at once.
bool WaylandClipboard::whole(const Offer& o) const {
    return (o.textType.empty() || o.content) && (!o.hint || o.isPrivate);
}

// The text of an owner that went stays on the clipboard, offered by us, as the system holds it
// on Windows: a text read whole that is no secret. The compositor tells an owner's end and
// another client's clearing of the clipboard alike, so both are followed.
bool WaylandClipboard::keepable(const Offer& o) const {
    return !o.textType.empty() && o.content && !o.isPrivate.value_or(false);
}

// From the event loop, unless the clipboard changed again meanwhile.
void WaylandClipboard::keepLastText() {
    const std::optional<Kept> kept = std::exchange(m_kept, std::nullopt);
    if (!kept || !usable() || m_device->generation() != kept->generation) return;
    // Nothing to do when the offer fails: the clipboard stays empty, as its owner left it.
    (void)setText(kept->text);
}

void WaylandClipboard::readAhead() {
    // Finished reads can be deleted here, since this runs from the read-ahead timer and not from a
    // read's own signal.
    std::erase_if(m_pending, [](const std::unique_ptr<Pending>& p) { return p->done; });
    if (!usable() || m_device->owns()) return;
    const Offer* o = offer();
    if (!o || !m_pending.empty()) return;
    // Copied before the first request goes out: startPending() catches the connection up, and a
    // change arriving then may reset m_offer and leave o dangling.
    const std::string textType = o->textType;
    const bool needText = !textType.empty() && !o->content;
    const bool needHint = o->hint && !o->isPrivate;
    if (needText) startPending(textType, false);
    if (needHint) startPending(kHintType, true);
}

// Starts one read without waiting for it. A pipe or request that fails is dropped quietly, and a
// later call can still read in the blocking way.
void WaylandClipboard::startPending(const std::string& type, bool hint) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto p = std::make_unique<Pending>();
    p->in.fd = fds[0];
    p->generation = m_device->generation();
    p->hint = hint;
    p->latin1 = m_offer && m_offer->latin1;
    {
        // The inner scope closes our writing end straight away; while it stayed open, read() could
        // not report the end of the data.
        Fd out{fds[1]};
        if (!m_device->receive(type, out.fd)) return;
    }
    // The clipboard changed while the request went out: this read is for nobody.
    if (m_device->generation() != p->generation) return;
    const Clock::time_point now = Clock::now();
    p->whole = now + kLargeTextTime;
    p->next = now + kAnswerTime;
    Pending* raw = p.get();
    p->notifier = std::make_unique<QSocketNotifier>(p->in.fd, QSocketNotifier::Read);
    // The raw pointer stays valid because m_pending owns the object, and deleting it deletes the
    // notifier and timer that would use it.
    QObject::connect(p->notifier.get(), &QSocketNotifier::activated,
                     [this, raw] { pendingReadable(*raw); });
    p->timer.setSingleShot(true);
    QObject::connect(&p->timer, &QTimer::timeout, [this, raw] { endPending(*raw, false); });
    p->timer.start(msLeft(std::min(p->whole, p->next)));
    m_pending.push_back(std::move(p));
}

// Takes everything the pipe holds now. The descriptor is non-blocking, so an empty pipe gives
// EAGAIN and control goes back to the event loop; 0 means the owner has closed its end and the
// data is complete.
void WaylandClipboard::pendingReadable(Pending& p) {
    if (p.done) return;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(p.in.fd, buf, sizeof buf);
        if (n > 0) {
            if (p.data.size() + static_cast<std::size_t>(n) > kMaxBytes)
                return endPending(p, false);
            p.data.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0) return endPending(p, true);
        if (errno == EINTR) continue;
        if (errno == EAGAIN) break;
        return endPending(p, false);
    }
    // Each arrival allows another 500 ms, but not past the whole. Data arriving 4.8 s after the
    // start leaves 200 ms.
    p.next = Clock::now() + kAnswerTime;
    p.timer.start(msLeft(std::min(p.whole, p.next)));
}

// Called from the read's own notifier or timer, so the read is only marked done here and
// dropped later.
void WaylandClipboard::endPending(Pending& p, bool ok) {
    if (p.done) return;
    p.done = true;
    p.notifier->setEnabled(false);
    p.timer.stop();
    // The result is stored only if both the cached offer and the device are still at the
    // generation that was asked for; otherwise it would be credited to other contents.
    const bool current =
        m_offer && m_offer->generation == p.generation && m_device->generation() == p.generation;
    if (!current) return;
    if (p.hint) {
        // A marker that cannot be read is taken as set: better to miss a text than record a
        // secret.
        m_offer->isPrivate = !ok || p.data == "secret";
    } else if (ok) {
        m_offer->content = decode(p.data, p.latin1);
    } else {
        markSilent(p.generation);
    }
    p.data.clear();
}

// Catching up can run changed() and reset the cached state, so this must come before m_offer,
// m_held or the generation is looked at.
bool WaylandClipboard::usable() {
    m_c->catchUp();
    return m_c->ok() && !m_device->finished();
}

// Builds the description once per generation and returns a pointer into m_offer. The pointer holds
// only until events are next dispatched.
const WaylandClipboard::Offer* WaylandClipboard::offer() {
    const std::uint64_t generation = m_device->generation();
    if (m_offer && m_offer->generation == generation) return &*m_offer;
    if (ownerSilent()) return nullptr;
    Offer o;
    o.generation = generation;
    const std::vector<std::string>& types = m_device->offeredTypes();
    // Our order of preference decides, not the owner's: with STRING listed before UTF8_STRING,
    // UTF8_STRING is taken. Case is ignored, but the owner's own spelling is kept for the request.
    for (const TextType& t : kTextTypes) {
        auto it = std::find_if(types.begin(), types.end(),
                               [&](const std::string& s) { return lower(s) == lower(t.name); });
        if (it != types.end()) {
            o.textType = *it;
            o.latin1 = t.latin1;
            break;
        }
    }
    for (const std::string& t : types) {
        o.image = o.image || isImage(t);
        o.rich = o.rich || isRich(t);
        o.hint = o.hint || t == kHintType;
    }
    if (QClipboard* own = QGuiApplication::clipboard(); own && own->ownsClipboard()) {
        // Qt's own clipboard holds it (through XWayland): Qt would answer only from the event
        // loop we are blocking, so its text is taken directly.
        o.textType = kUtf8Type;
        o.latin1 = false;
        o.content = own->text().toStdU16String();
    }
    m_offer = std::move(o);
    return &*m_offer;
}

std::optional<bool> WaylandClipboard::holds(ClipboardKind kind) {
    m_ticked.reset();
    if (!usable()) return std::nullopt;
    if (m_device->owns()) return kind == ClipboardKind::Text;
    if (kind == ClipboardKind::Text && m_held) {
        // The text of an owner that ended since the last tick answers this tick.
        m_ticked = std::exchange(m_held, std::nullopt);
        return !m_ticked->textType.empty();
    }
    const Offer* o = offer();
    if (!o) return std::nullopt;
    switch (kind) {
    case ClipboardKind::Text:
        return !o->textType.empty();
    case ClipboardKind::Bitmap:
    case ClipboardKind::IndependentBitmap:
        return o->image;
    case ClipboardKind::RichText:
        return o->rich;
    }
    return false;
}

std::optional<std::u16string> WaylandClipboard::text() {
    if (!usable()) return std::nullopt;
    if (m_device->owns()) return m_ownText;
    const Offer* o = offer();
    if (!o) return std::nullopt;
    if (o->textType.empty()) return std::u16string();
    if (o->content) return o->content;
    const std::uint64_t generation = o->generation;
    const bool latin1 = o->latin1;
    std::optional<std::string> bytes = read(o->textType);
    if (!bytes) {
        markSilent(generation);
        return std::nullopt;
    }
    std::u16string text = decode(*bytes, latin1);
    m_c->catchUp();
    if (m_offer && m_offer->generation == generation && m_device->generation() == generation)
        m_offer->content = text;
    return text;
}

// content can be dereferenced here because only an offer that passed whole() becomes m_ticked.
// Text longer than maxLength yields an empty ClipboardText, while no text yields one holding an
// empty string.
std::optional<ClipboardText> WaylandClipboard::textUpTo(std::size_t maxLength) {
    if (!m_ticked) return Clipboard::textUpTo(maxLength);
    if (m_ticked->textType.empty()) return ClipboardText{std::make_shared<const std::u16string>()};
    if (m_ticked->content->size() > maxLength) return ClipboardText{};
    return ClipboardText{std::make_shared<const std::u16string>(*m_ticked->content)};
}

bool WaylandClipboard::textIsPrivate() {
    // Answered without a request, as the owner that could have been asked is gone.
    if (m_ticked) return m_ticked->hint && m_ticked->isPrivate.value_or(true);
    if (!usable() || m_device->owns()) return false;
    const Offer* o = offer();
    if (!o || !o->hint) return false;
    if (o->isPrivate) return *o->isPrivate;
    const std::uint64_t generation = o->generation;
    std::optional<std::string> d = read(kHintType);
    // A marker that cannot be read is taken as set: better to miss a text than record a secret.
    const bool secret = !d || *d == "secret";
    m_c->catchUp();
    if (m_offer && m_offer->generation == generation) m_offer->isPrivate = secret;
    return secret;
}

bool WaylandClipboard::setText(const std::u16string& text) {
    if (!usable()) return false;
    const QString q = QString::fromStdU16String(text);
    m_ownText = text;
    m_ownUtf8 = std::make_shared<const std::string>(q.toUtf8().toStdString());
    m_ownLatin1 = std::make_shared<const std::string>(q.toLatin1().toStdString());
    m_offer.reset();
    m_held.reset();
    m_ticked.reset();
    std::vector<std::string> types;
    for (const TextType& t : kTextTypes)
        types.push_back(t.name);
    return m_device->offer(types);
}

bool WaylandClipboard::clear() {
    if (!usable()) return false;
    m_offer.reset();
    m_held.reset();
    m_ticked.reset();
    return m_device->clear();
}

// Owns fd: closes it for an unknown type or when there is no text, and otherwise passes it to the
// writer, which sends without blocking the event loop.
void WaylandClipboard::serve(const std::string& type, int fd) {
    const bool latin1 = type == "STRING";
    const bool text = std::any_of(kTextTypes.begin(), kTextTypes.end(),
                                  [&](const TextType& t) { return lower(type) == lower(t.name); });
    if (!text || !m_ownUtf8) {
        ::close(fd);
        return;
    }
    m_writer.start(fd, latin1 ? m_ownLatin1 : m_ownUtf8);
}

// Blocks the caller until the owner closes its end, goes quiet or sends too much. Only a read that
// reached the end of data returns bytes; a partial one gives nullopt.
std::optional<std::string> WaylandClipboard::read(const std::string& type) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return std::nullopt;
    Fd in{fds[0]};
    {
        // Our copy of the writing end goes at once: the owner's copy closing is the end of data.
        Fd out{fds[1]};
        if (!m_device->receive(type, out.fd)) return std::nullopt;
    }
    std::string data;
    const Clock::time_point whole = Clock::now() + kLargeTextTime;
    char buf[65536];
    for (;;) {
        // Worked out anew on each round: a first piece after 300 ms lets the next one come as late
        // as 800 ms.
        const Clock::time_point next = std::min(whole, Clock::now() + kAnswerTime);
        pollfd p{in.fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, msLeft(next));
        if (ready < 0 && errno == EINTR) continue;
        // Covers both the timeout and a failed poll(). A closed pipe counts as ready instead, and
        // the read below then returns 0.
        if (ready <= 0) return std::nullopt;
        const ssize_t n = ::read(in.fd, buf, sizeof buf);
        if (n == 0) return data;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return std::nullopt;
        }
        // Checked before appending, so the buffer never holds more than 67,108,864 bytes.
        if (data.size() + static_cast<std::size_t>(n) > kMaxBytes) return std::nullopt;
        data.append(buf, static_cast<std::size_t>(n));
    }
}

void WaylandClipboard::markSilent(std::uint64_t generation) {
    m_silentGeneration = generation;
    m_silentUntil = Clock::now() + kSilentOwnerPause;
}

bool WaylandClipboard::ownerSilent() const {
    return m_silentGeneration == m_device->generation() && Clock::now() < m_silentUntil;
}

} // namespace snipvault::wayland
