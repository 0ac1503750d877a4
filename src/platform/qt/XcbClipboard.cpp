/*
 * Reads and takes the CLIPBOARD selection with blocking waits that have deadlines. A read goes
 * through offer, which learns and caches what the owner has, then convert, which asks for one
 * target, then readProperty and decode. Events arriving during a wait still reach onEvent, so
 * m_generation can rise and m_offer can vanish in the middle of a read; a read therefore notes the
 * generation first and caches its result only if it still matches. An empty optional means the
 * clipboard could not be read, an empty string that there is no text.
 */
#include "platform/qt/XcbClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

#include <xcb/xfixes.h>

#include <algorithm>
#include <cstring>

namespace snipvault::qt {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kAnswerTime = std::chrono::milliseconds(500);
// A large text comes in chunks; each must follow within kAnswerTime, the whole within this.
constexpr auto kLargeTextTime = std::chrono::seconds(5);
// An owner that let a read time out is not asked again for this long (unless the clipboard
// changes owner), so it cannot stall every tick by the answer time.
constexpr auto kSilentOwnerPause = std::chrono::seconds(5);

bool isImage(const std::string& n) {
    return n.rfind("image/", 0) == 0 || n == "PIXMAP" || n == "BITMAP";
}

bool isRich(const std::string& n) {
    return n == "text/rtf" || n == "text/richtext" || n == "application/rtf";
}

} // namespace

XcbClipboard::XcbClipboard() {
    if (!m_x.ok()) return;
    // Positions in this list are used below: a[7] is the hint, a[8] the time property, and a[10]
    // to a[13] fill the four slots of m_props, so a new name must not shift them.
    auto a = m_x.intern({"CLIPBOARD", "TARGETS", "TIMESTAMP", "MULTIPLE", "UTF8_STRING", "TEXT",
                         "INCR", "x-kde-passwordManagerHint", "SNIPVAULT_TIME", "COMPOUND_TEXT",
                         "SNIPVAULT_SEL0", "SNIPVAULT_SEL1", "SNIPVAULT_SEL2", "SNIPVAULT_SEL3"});
    m_sel = {a[0], a[1], a[2], a[3], a[4], XCB_ATOM_STRING, a[5], a[6]};
    m_hintAtom = a[7];
    m_timeProp = a[8];
    m_compound = a[9];
    std::copy(a.begin() + 10, a.end(), m_props.begin());
    m_owner = std::make_unique<XcbSelectionOwner>(m_x, m_sel);
    m_x.onEvent = [this](const xcb_generic_event_t& e) { onEvent(e); };
    initXfixes();
}

XcbClipboard::~XcbClipboard() {
    // The callback captures this, so it is cleared before the members it uses are destroyed.
    m_x.onEvent = nullptr;
}

void XcbClipboard::initXfixes() {
    xcb_connection_t* c = m_x.raw();
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!ext || !ext->present) return;
    XcbReply<xcb_xfixes_query_version_reply_t> v(
        xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
    if (!v) return;
    xcb_xfixes_select_selection_input(c, m_x.window(), m_sel.clipboard,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    m_x.flush();
    m_xfixes = true;
    // The server assigns extension event numbers at run time, so this one is computed from
    // first_event.
    m_xfixesEvent = ext->first_event + XCB_XFIXES_SELECTION_NOTIFY;
}

void XcbClipboard::onEvent(const xcb_generic_event_t& e) {
    if (m_xfixes && eventType(e) == m_xfixesEvent) {
        // A new generation keeps reads in progress from caching their results and lifts the pause
        // on a silent owner.
        ++m_generation;
        m_offer.reset();
        return;
    }
    if (m_owner && m_owner->handle(e)) return;
    if (eventType(e) == XCB_SELECTION_NOTIFY) {
        // A late answer to a read that gave up: free what the owner left on our window.
        const auto& n = reinterpret_cast<const xcb_selection_notify_event_t&>(e);
        if (n.property != XCB_ATOM_NONE) xcb_delete_property(m_x.raw(), m_x.window(), n.property);
    }
}

const XcbClipboard::Offer* XcbClipboard::offer() {
    m_x.dispatchPending();
    // Without XFixes nothing reports a new owner, so the offer is asked for anew on every call.
    if (!m_xfixes) m_offer.reset();
    if (m_offer) return &*m_offer;
    if (ownerSilent()) return nullptr;
    const std::uint64_t generation = m_generation;
    xcb_connection_t* c = m_x.raw();
    XcbReply<xcb_get_selection_owner_reply_t> r(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_sel.clipboard), nullptr));
    if (!r) return nullptr;
    Offer o;
    o.owner = r->owner;
    if (QClipboard* own = QGuiApplication::clipboard(); own && own->ownsClipboard()) {
        // Qt's own clipboard holds it (a dialog copied its text): Qt would answer only from the
        // event loop we are blocking, so its text is taken directly.
        const QString t = own->text();
        o.text = TextKind::Utf8;
        o.content = t.toStdU16String();
    } else if (o.owner != XCB_WINDOW_NONE && o.owner != m_x.window()) {
        std::optional<Data> t = convert(m_sel.targets);
        if (!t) {
            markSilent(generation);
            return nullptr;
        }
        // TARGETS arrives as packed 32-bit atoms: 20 bytes give 5 atoms, and a refusal gives none.
        std::vector<xcb_atom_t> targets(t->bytes.size() / sizeof(xcb_atom_t));
        std::memcpy(targets.data(), t->bytes.data(), targets.size() * sizeof(xcb_atom_t));
        classify(o, targets);
    }
    // Owner changes may have been read off the socket along with the replies; they are handled now
    // so the comparison sees them.
    m_x.dispatchPending();
    // Kept only when no new owner appeared while we asked.
    if (generation == m_generation)
        m_offer = std::move(o);
    else
        return nullptr;
    return &*m_offer;
}

// Picks one text form, UTF8_STRING before STRING before TEXT. Targets of STRING, UTF8_STRING and
// image/png give Utf8 with image set. Names are looked up because image and rich formats are
// matched by name, not by a known atom.
void XcbClipboard::classify(Offer& o, const std::vector<xcb_atom_t>& targets) {
    auto has = [&](xcb_atom_t a) {
        return std::find(targets.begin(), targets.end(), a) != targets.end();
    };
    if (has(m_sel.utf8))
        o.text = TextKind::Utf8;
    else if (has(m_sel.string))
        o.text = TextKind::Latin1;
    else if (has(m_sel.text))
        o.text = TextKind::Text;
    o.hint = has(m_hintAtom);
    for (const std::string& name : m_x.atomNames(targets)) {
        o.image = o.image || isImage(name);
        o.rich = o.rich || isRich(name);
    }
}

std::optional<bool> XcbClipboard::GetFormat(int format) {
    if (!m_x.ok()) return std::nullopt;
    if (m_owner->owns()) return format == kFormatText;
    const Offer* o = offer();
    if (!o) return std::nullopt;
    switch (format) {
    case kFormatText:
        return o->text != TextKind::None;
    case kFormatBitmap:
    case kFormatDib:
        return o->image;
    case kFormatRtf:
        return o->rich;
    default:
        return false;
    }
}

std::optional<std::u16string> XcbClipboard::GetText() {
    if (!m_x.ok()) return std::nullopt;
    if (m_owner->owns()) return m_owner->text();
    const Offer* o = offer();
    if (!o) return std::nullopt;
    if (o->text == TextKind::None) return std::u16string();
    if (o->content) return o->content;
    const std::uint64_t generation = m_generation;
    // The target is chosen before convert runs: an owner change during the wait resets m_offer and
    // leaves o dangling.
    xcb_atom_t target = o->text == TextKind::Utf8     ? m_sel.utf8
                        : o->text == TextKind::Latin1 ? m_sel.string
                                                      : m_sel.text;
    std::optional<Data> d = convert(target);
    // A missing value means silence or a failed read, so the owner is paused; a refusal comes back
    // as empty Data and fails the type test below instead.
    if (!d) {
        markSilent(generation);
        return std::nullopt;
    }
    // An answer that is no text (refused, or of another type) is a text we could not read.
    if (!isTextType(d->type)) return std::nullopt;
    std::u16string text = decode(*d);
    m_x.dispatchPending();
    if (generation == m_generation && m_offer) m_offer->content = text;
    return text;
}

bool XcbClipboard::textIsPrivate() {
    if (!m_x.ok() || m_owner->owns()) return false;
    const Offer* o = offer();
    if (!o) return false;
    if (!o->hint) return false;
    // Known from an earlier call on the same offer, so the owner is not asked twice.
    if (o->isPrivate) return *o->isPrivate;
    const std::uint64_t generation = m_generation;
    std::optional<Data> d = convert(m_hintAtom);
    // A marker that cannot be read is taken as set: better to miss a text than record a secret.
    bool secret = !d || d->bytes == "secret";
    m_x.dispatchPending();
    if (generation == m_generation && m_offer) m_offer->isPrivate = secret;
    return secret;
}

// Taking the selection needs a server timestamp, so a server that gives none within kAnswerTime
// makes this fail. The cached offer is dropped either way, since it may describe the previous
// owner.
bool XcbClipboard::SetText(const std::u16string& text) {
    if (!m_x.ok()) return false;
    std::optional<xcb_timestamp_t> t = serverTime();
    bool done = t && m_owner->own(text, *t);
    m_offer.reset();
    m_x.dispatchPending();
    return done;
}

bool XcbClipboard::Clear() {
    if (!m_x.ok()) return false;
    std::optional<xcb_timestamp_t> t = serverTime();
    bool done = t && m_owner->release(*t);
    m_offer.reset();
    m_x.dispatchPending();
    return done;
}

// Requests rotate through four properties, so a late answer to one of the last three lands
// elsewhere and is not taken for this one. With m_nextProp at 5, 5 % 4 picks m_props[1]. Returns
// nothing on a timeout or failed read, and empty Data on a refusal.
std::optional<XcbClipboard::Data> XcbClipboard::convert(xcb_atom_t target) {
    xcb_connection_t* c = m_x.raw();
    xcb_atom_t prop = m_props[m_nextProp++ % m_props.size()];
    xcb_delete_property(c, m_x.window(), prop);
    xcb_convert_selection(c, m_x.window(), m_sel.clipboard, target, prop, XCB_CURRENT_TIME);
    Deadline deadline = Clock::now() + kAnswerTime;
    XcbEvent e = m_x.waitFor(
        [&](const xcb_generic_event_t& ev) {
            if (eventType(ev) != XCB_SELECTION_NOTIFY) return false;
            const auto& n = reinterpret_cast<const xcb_selection_notify_event_t&>(ev);
            // A refusal names no property, so it is matched by target instead.
            return n.requestor == m_x.window() && n.selection == m_sel.clipboard &&
                   (n.property == prop || (n.property == XCB_ATOM_NONE && n.target == target));
        },
        deadline);
    if (!e) return std::nullopt;
    const auto& n = reinterpret_cast<const xcb_selection_notify_event_t&>(*e);
    if (n.property == XCB_ATOM_NONE) return Data{}; // refused: nothing in that form
    return readProperty(prop);
}

std::optional<XcbClipboard::Data> XcbClipboard::takeProperty(xcb_atom_t property) {
    xcb_connection_t* c = m_x.raw();
    // The 1 deletes the property once it is read whole, which an INCR owner takes as the signal
    // for its next chunk. The length counts 4-byte units, so 0x1fffffff allows 2147483644 bytes.
    XcbReply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        c, xcb_get_property(c, 1, m_x.window(), property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x1fffffff),
        nullptr));
    if (!r) return std::nullopt;
    auto* p = static_cast<const char*>(xcb_get_property_value(r.get()));
    return Data{std::string(p, static_cast<std::size_t>(xcb_get_property_value_length(r.get()))),
                r->type};
}

std::optional<XcbClipboard::Data> XcbClipboard::readProperty(xcb_atom_t property) {
    std::optional<Data> d = takeProperty(property);
    if (!d || d->type != m_sel.incr) return d;
    // Deleting the INCR notice (done by the read) asks the owner for the first chunk.
    Data all;
    const Deadline whole = Clock::now() + kLargeTextTime;
    for (;;) {
        // Both limits apply: with 4.8 s used, the next chunk has 200 ms, not 500.
        Deadline next = std::min(whole, Deadline(Clock::now() + kAnswerTime));
        XcbEvent e = m_x.waitFor(
            [&](const xcb_generic_event_t& ev) {
                if (eventType(ev) != XCB_PROPERTY_NOTIFY) return false;
                const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(ev);
                // Our own deletes raise this event too, with another state; only a new value means
                // a chunk is there.
                return p.window == m_x.window() && p.atom == property &&
                       p.state == XCB_PROPERTY_NEW_VALUE;
            },
            next);
        if (!e) return std::nullopt;
        std::optional<Data> chunk = takeProperty(property);
        if (!chunk) return std::nullopt;
        // An empty chunk ends an INCR transfer. Returning before the type is copied keeps the type
        // of the last chunk that had data.
        if (chunk->bytes.empty()) return all;
        all.type = chunk->type;
        all.bytes += chunk->bytes;
    }
}

bool XcbClipboard::isTextType(xcb_atom_t type) const {
    return type == m_sel.utf8 || type == m_sel.string || type == m_sel.text || type == m_compound;
}

void XcbClipboard::markSilent(std::uint64_t generation) {
    // Without owner-change notices a new owner could not lift the pause: no pause then.
    if (!m_xfixes) return;
    // This is the generation noted before the request, so if the owner changed during the wait,
    // the pause does not apply to the new one.
    m_silentGeneration = generation;
    m_silentUntil = Clock::now() + kSilentOwnerPause;
}

bool XcbClipboard::ownerSilent() const {
    return m_silentGeneration == m_generation && Clock::now() < m_silentUntil;
}

std::u16string XcbClipboard::decode(const Data& d) const {
    const auto size = static_cast<qsizetype>(d.bytes.size());
    if (d.type == m_sel.string || d.type == m_compound)
        return QString::fromLatin1(d.bytes.data(), size).toStdU16String();
    // UTF8_STRING, and TEXT answered in UTF-8 or plain ASCII; invalid bytes become U+FFFD.
    return QString::fromUtf8(d.bytes.data(), size).toStdU16String();
}

std::optional<xcb_timestamp_t> XcbClipboard::serverTime() {
    // The server stamps the notice of a property change on our own window: a fresh time to
    // take or give up the selection with.
    xcb_change_property(m_x.raw(), XCB_PROP_MODE_APPEND, m_x.window(), m_timeProp, XCB_ATOM_STRING,
                        8, 0, nullptr);
    XcbEvent e = m_x.waitFor(
        [&](const xcb_generic_event_t& ev) {
            if (eventType(ev) != XCB_PROPERTY_NOTIFY) return false;
            const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(ev);
            return p.window == m_x.window() && p.atom == m_timeProp;
        },
        Clock::now() + kAnswerTime);
    if (!e) return std::nullopt;
    return reinterpret_cast<const xcb_property_notify_event_t&>(*e).time;
}

} // namespace snipvault::qt
