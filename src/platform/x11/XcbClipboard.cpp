#include "platform/x11/XcbClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

#include <xcb/xfixes.h>

#include <algorithm>
#include <cstring>

namespace snipvault::x11 {
namespace {

using Clock = std::chrono::steady_clock;
using Overflow = XcbSelectionReader::Overflow;
using State = XcbSelectionReader::State;

// The time the calls of one second may spend waiting on owners, whatever the owners do; a
// well-behaved owner answers in a few milliseconds.
constexpr auto kWaitRation = std::chrono::milliseconds(150);
constexpr auto kRationPeriod = std::chrono::seconds(1);
// An owner that let a read time out is not asked again for this long (unless the clipboard
// changes owner).
constexpr auto kSilentOwnerPause = std::chrono::seconds(5);
// Our own server's answers (the names of targets) come at once; this only bounds a sick server.
constexpr auto kNameTime = std::chrono::milliseconds(500);
// Owners may offer any number of targets; the text ones come first in practice.
constexpr std::size_t kMaxTargets = 256;
// A UTF-16 unit takes at most 4 bytes in any of the text forms we ask for, so a text of more
// bytes than 4 per allowed unit is too long before it is decoded.
constexpr std::size_t kBytesPerUnit = 4;
// The longest paste taken; the read of a larger one stops there.
constexpr std::size_t kPasteLength = std::size_t{4} << 20;
constexpr std::size_t kHintBytes = 64;
// How far a new text is read ahead until the watcher's first read tells its length.
constexpr std::size_t kFirstReadAhead = 65536;
// Reading ahead starts at most this often: an owner that changes the text every few
// milliseconds has only its latest text read, with few windows made and dropped for it.
constexpr auto kReadAheadGap = std::chrono::milliseconds(100);
// A program that hands its text over waits for the answer; this bounds how long it waits.
constexpr auto kSaveTime = std::chrono::seconds(5);

bool isImage(const std::string& n) {
    return n.rfind("image/", 0) == 0 || n == "PIXMAP" || n == "BITMAP";
}

bool isRich(const std::string& n) {
    return n == "text/rtf" || n == "text/richtext" || n == "application/rtf";
}

std::shared_ptr<const std::u16string> noText() {
    static const auto empty = std::make_shared<const std::u16string>();
    return empty;
}

} // namespace

XcbClipboard::XcbClipboard() : m_readAheadLength(kFirstReadAhead) {
    if (!m_x.ok()) return;
    auto a = m_x.intern({"CLIPBOARD", "TARGETS", "TIMESTAMP", "MULTIPLE", "UTF8_STRING", "TEXT",
                         "INCR", "x-kde-passwordManagerHint", "SNIPVAULT_TIME", "COMPOUND_TEXT",
                         "SNIPVAULT_SEL", "CLIPBOARD_MANAGER", "SAVE_TARGETS", "MANAGER", "NULL",
                         "text/plain;charset=utf-8", "text/plain"});
    m_sel = {a[0], a[1], a[2], a[3], a[4], XCB_ATOM_STRING, a[5], a[6], a[15], a[16]};
    m_hintAtom = a[7];
    m_timeProp = a[8];
    m_compound = a[9];
    m_readAtoms = {m_sel.clipboard, a[10], m_sel.incr};
    m_managerAtom = a[11];
    m_owner = std::make_unique<XcbSelectionOwner>(m_x, m_sel);
    m_manager = std::make_unique<XcbClipboardManager>(
        m_x,
        XcbClipboardManager::Atoms{a[11], a[12], m_sel.targets, m_sel.timestamp, a[13], a[14]});
    m_manager->onSave = [this](const XcbClipboardManager::SaveRequest& r) { save(r); };
    m_collectTimer.setSingleShot(true);
    QObject::connect(&m_collectTimer, &QTimer::timeout, [this] { collect(); });
    m_readAheadTimer.setSingleShot(true);
    QObject::connect(&m_readAheadTimer, &QTimer::timeout, [this] { startReadAhead(); });
    m_x.onEvent = [this](const xcb_generic_event_t& e) { onEvent(e); };
    initXfixes();
    if (std::optional<xcb_timestamp_t> t = serverTime()) {
        m_serverTime = *t;
        m_manager->claim(*t);
    }
}

// The role goes back at quit, before the toolkit's own clipboard asks a manager to save.
XcbClipboard::~XcbClipboard() {
    if (m_saving) endSave(false);
    m_x.onEvent = nullptr;
    m_manager.reset();
}

void XcbClipboard::initXfixes() {
    xcb_connection_t* c = m_x.raw();
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!ext || !ext->present) return;
    XcbReply<xcb_xfixes_query_version_reply_t> v(
        xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
    if (!v) return;
    const std::uint32_t all = XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE;
    xcb_xfixes_select_selection_input(c, m_x.window(), m_sel.clipboard, all);
    // Another manager's end frees the role for us.
    xcb_xfixes_select_selection_input(c, m_x.window(), m_managerAtom, all);
    m_x.flush();
    m_xfixes = true;
    m_xfixesEvent = ext->first_event + XCB_XFIXES_SELECTION_NOTIFY;
}

void XcbClipboard::onEvent(const xcb_generic_event_t& e) {
    if (m_xfixes && eventType(e) == m_xfixesEvent) return selectionNotice(e);
    for (Read* slot : {&m_targetsRead, &m_textRead, &m_hintRead})
        if (*slot && (*slot)->handle(e)) return collect();
    for (Read& r : m_draining)
        if (r->handle(e)) return collect();
    if (m_manager && m_manager->handle(e)) return;
    if (m_owner) m_owner->handle(e);
}

void XcbClipboard::selectionNotice(const xcb_generic_event_t& e) {
    const auto& n = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(e);
    m_serverTime = std::max(m_serverTime, n.timestamp);
    if (n.selection == m_managerAtom) {
        if (n.owner == XCB_WINDOW_NONE && m_manager) m_manager->claim(n.timestamp);
        return;
    }
    const bool ended = n.subtype != XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER;
    ownerChanged(ended ? Change::Ended : Change::New, n.owner);
}

// What was asked of the old owner is dropped with its windows; what it answered stays with
// its offer for the reads of the tick that saw it. An owner that ended leaves its offer, when
// it was read whole, for the next tick, and its text, when we can keep it, on the clipboard.
void XcbClipboard::ownerChanged(Change change, xcb_window_t owner) {
    collect();
    std::shared_ptr<Offer> last = std::move(m_current);
    ++m_generation;
    m_targetsRead.reset();
    m_textRead.reset();
    m_hintRead.reset();
    m_held = change == Change::Ended && last && whole(*last) ? last : nullptr;
    if (m_held && keep(*m_held)) m_held = nullptr;
    m_readAheadTimer.stop();
    if (m_xfixes && change == Change::New && owner != XCB_WINDOW_NONE && owner != m_x.window()) {
        const Deadline due = m_lastReadAhead + kReadAheadGap;
        if (Clock::now() >= due) {
            startReadAhead();
        } else {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now());
            m_readAheadTimer.start(static_cast<int>(left.count()));
        }
    }
    if (m_saving) advanceSave();
    armCollect();
    if (m_changed) m_changed();
}

// Asks the new owner for its targets; the answer brings the text and marker reads.
void XcbClipboard::startReadAhead() {
    if (m_current || m_targetsRead || m_owner->owns()) return;
    if (QClipboard* own = QGuiApplication::clipboard(); own && own->ownsClipboard()) return;
    m_lastReadAhead = Clock::now();
    m_targetsRead = startRead(m_sel.targets, kMaxTargets * 4, Overflow::Cut);
    armCollect();
}

// The text of an owner that went without handing it over (its window or its connection gone)
// stays on the clipboard, held by us, as the system holds it on Windows: a text read whole that
// is no secret. An owner that gave the clipboard up itself (to no owner) is not followed.
bool XcbClipboard::keep(const Offer& o) {
    if (o.text == TextKind::None || !o.content || o.isPrivate.value_or(false)) return false;
    return m_owner->own(*o.content, m_serverTime);
}

bool XcbClipboard::whole(const Offer& o) const {
    const bool textKnown = o.text == TextKind::None || o.content || o.longerThan > 0;
    return textKnown && (!o.hint || o.isPrivate);
}

void XcbClipboard::collect() {
    const Deadline now = Clock::now();
    if (m_targetsRead) {
        m_targetsRead->checkTime(now);
        if (!m_targetsRead->waiting()) {
            Read done = std::move(m_targetsRead);
            if (done->state() == State::TimedOut) markSilent(m_generation);
            m_current = offerFrom(*done, m_generation);
            if (m_current) readAhead(*m_current);
        }
    }
    if (m_textRead && m_current) {
        m_textRead->checkTime(now);
        if (!m_textRead->waiting()) {
            Read done = std::move(m_textRead);
            takeText(*done, *m_current, m_textReadLimit);
            if (done->draining()) m_draining.push_back(std::move(done));
        }
    }
    for (Read& r : m_draining)
        r->checkTime(now);
    std::erase_if(m_draining, [](const Read& r) { return !r->draining(); });
    if (m_hintRead && m_current) {
        m_hintRead->checkTime(now);
        if (!m_hintRead->waiting()) {
            Read done = std::move(m_hintRead);
            if (done->state() == State::TimedOut) markSilent(m_current->generation);
            // A marker that cannot be read is taken as set: better to miss a text than record
            // a secret.
            m_current->isPrivate = done->state() != State::Done || done->bytes() == "secret";
        }
    }
    if (m_saving) advanceSave();
    armCollect();
}

void XcbClipboard::armCollect() {
    std::optional<Deadline> next;
    auto earliest = [&](Deadline d) { next = next ? std::min(*next, d) : d; };
    for (Read* slot : {&m_targetsRead, &m_textRead, &m_hintRead})
        if (*slot && (*slot)->waiting()) earliest((*slot)->deadline());
    for (const Read& r : m_draining)
        earliest(r->deadline());
    if (m_saving) earliest(m_saving->until);
    if (!next) {
        m_collectTimer.stop();
        return;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now());
    m_collectTimer.start(static_cast<int>(std::max<long long>(1, left.count() + 1)));
}

// While the watcher reads texts, each new owner's text is read at once up to that length, and
// its private marker with it.
void XcbClipboard::readAhead(Offer& o) {
    if (!m_xfixes || o.generation != m_generation) return;
    if (o.text != TextKind::None && !o.content && o.longerThan == 0 && m_readAheadLength > 0 &&
        !m_textRead) {
        const xcb_atom_t target = o.text == TextKind::Utf8     ? m_sel.utf8
                                  : o.text == TextKind::Latin1 ? m_sel.string
                                                               : m_sel.text;
        const std::size_t units = std::min(m_readAheadLength, kPasteLength) + 1;
        m_textRead = startRead(target, units * kBytesPerUnit, Overflow::TooLarge);
        m_textReadLimit = m_readAheadLength;
    }
    if (o.hint && !o.isPrivate && !m_hintRead)
        m_hintRead = startRead(m_hintAtom, kHintBytes, Overflow::TooLarge);
}

bool XcbClipboard::watchChanges(std::function<void()> changed) {
    if (!m_xfixes) return false;
    m_changed = std::move(changed);
    return true;
}

XcbClipboard::Read XcbClipboard::startRead(xcb_atom_t target, std::size_t maxBytes, Overflow o) {
    return std::make_unique<XcbSelectionReader>(m_x, m_readAtoms, target, maxBytes, o);
}

Deadline XcbClipboard::rationed(Deadline wanted) {
    const Deadline now = Clock::now();
    if (now >= m_rationRenews) {
        m_rationRenews = now + kRationPeriod;
        m_rationLeft = kWaitRation;
    }
    return std::min(wanted, Deadline(now + m_rationLeft));
}

// Waits for the read in the slot as patience allows, and takes what came. The slot may be
// emptied meanwhile (its answer taken, or a new owner came).
void XcbClipboard::wait(Read& slot, Patience patience) {
    if (slot && slot->waiting()) {
        const std::uint64_t serial = slot->serial();
        auto same = [&] { return slot && slot->serial() == serial; };
        const Deadline start = Clock::now();
        const Deadline until =
            patience == Patience::Whole ? slot->deadline() : rationed(slot->deadline());
        m_x.waitUntil([&] { return !same() || !slot->waiting(); }, until);
        if (patience == Patience::Rationed)
            m_rationLeft = std::max(Clock::duration::zero(), m_rationLeft - (Clock::now() - start));
    }
    collect();
}

std::shared_ptr<XcbClipboard::Offer> XcbClipboard::offer(Patience patience) {
    m_x.dispatchPending();
    collect();
    if (m_current) return m_current;
    if (ownerSilent()) return nullptr;
    const std::uint64_t generation = m_generation;
    if (!m_targetsRead) {
        auto o = std::make_shared<Offer>();
        o->generation = generation;
        if (QClipboard* own = QGuiApplication::clipboard(); own && own->ownsClipboard()) {
            // Qt's own clipboard holds it (a dialog copied its text): Qt would answer only
            // from the event loop we are blocking, so its text is taken directly.
            o->text = TextKind::Utf8;
            o->content = std::make_shared<const std::u16string>(own->text().toStdU16String());
            return m_current = o;
        }
        xcb_connection_t* c = m_x.raw();
        XcbReply<xcb_get_selection_owner_reply_t> r(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_sel.clipboard), nullptr));
        if (!r) return nullptr;
        if (r->owner == XCB_WINDOW_NONE || r->owner == m_x.window()) return m_current = o;
        m_targetsRead = startRead(m_sel.targets, kMaxTargets * 4, Overflow::Cut);
    }
    wait(m_targetsRead, patience);
    if (generation != m_generation) return nullptr;
    return m_current;
}

// An owner that refuses to list its targets offers nothing we know.
std::shared_ptr<XcbClipboard::Offer> XcbClipboard::offerFrom(const XcbSelectionReader& r,
                                                             std::uint64_t generation) {
    if (r.state() != State::Done && r.state() != State::Refused) return nullptr;
    auto o = std::make_shared<Offer>();
    o->generation = generation;
    std::vector<xcb_atom_t> targets(r.bytes().size() / sizeof(xcb_atom_t));
    std::memcpy(targets.data(), r.bytes().data(), targets.size() * sizeof(xcb_atom_t));
    auto has = [&](xcb_atom_t a) {
        return std::find(targets.begin(), targets.end(), a) != targets.end();
    };
    if (has(m_sel.utf8))
        o->text = TextKind::Utf8;
    else if (has(m_sel.string))
        o->text = TextKind::Latin1;
    else if (has(m_sel.text))
        o->text = TextKind::Text;
    o->hint = has(m_hintAtom);
    o->others = std::move(targets);
    return o;
}

std::optional<bool> XcbClipboard::holds(ClipboardKind kind) {
    return this->format(kind, Patience::Rationed);
}

std::optional<bool> XcbClipboard::format(ClipboardKind kind, Patience patience) {
    m_asked.reset();
    if (!m_x.ok()) return std::nullopt;
    if (m_owner->owns()) return kind == ClipboardKind::Text;
    if (kind == ClipboardKind::Text && m_held) {
        // The text of an owner that ended since the last tick answers this tick.
        m_asked = std::exchange(m_held, nullptr);
        return m_asked->text != TextKind::None;
    }
    // Without owner-change notices every question starts afresh.
    if (!m_xfixes) ownerChanged();
    std::shared_ptr<Offer> o = offer(patience);
    if (!o) return std::nullopt;
    m_asked = o;
    switch (kind) {
    case ClipboardKind::Text:
        return o->text != TextKind::None;
    case ClipboardKind::Bitmap:
    case ClipboardKind::IndependentBitmap:
        return imageOrRich(true);
    case ClipboardKind::RichText:
        return imageOrRich(false);
    }
    return false;
}

// Names are asked for only here: the watcher's ticks ask about text alone.
std::optional<bool> XcbClipboard::imageOrRich(bool image) {
    std::shared_ptr<Offer> o = m_asked;
    if (!o->image) {
        // Events handled while the names come may replace the current offer; this one stays.
        const std::vector<std::string> names = m_x.atomNames(o->others, Clock::now() + kNameTime);
        bool anyImage = false, anyRich = false, allNamed = true;
        for (const std::string& n : names) {
            anyImage = anyImage || isImage(n);
            anyRich = anyRich || isRich(n);
            allNamed = allNamed && !n.empty();
        }
        if (!allNamed && !(image ? anyImage : anyRich)) return std::nullopt;
        if (allNamed) {
            o->image = anyImage;
            o->rich = anyRich;
        }
        return image ? anyImage : anyRich;
    }
    return image ? *o->image : *o->rich;
}

std::optional<std::u16string> XcbClipboard::text() {
    std::optional<bool> has = format(ClipboardKind::Text, Patience::Whole);
    if (!has) return std::nullopt;
    if (!*has) return std::u16string();
    std::optional<ClipboardText> t = readText(kPasteLength, Patience::Whole);
    if (!t || t->tooLong()) return std::nullopt;
    return *t->text;
}

std::optional<ClipboardText> XcbClipboard::textUpTo(std::size_t maxLength) {
    return readText(maxLength, Patience::Rationed);
}

std::optional<ClipboardText> XcbClipboard::readText(std::size_t maxLength, Patience patience) {
    if (!m_x.ok()) return std::nullopt;
    if (m_owner->owns()) {
        const auto& own = m_owner->text();
        return own->size() > maxLength ? ClipboardText{} : ClipboardText{own};
    }
    if (patience == Patience::Rationed) m_readAheadLength = maxLength;
    std::shared_ptr<Offer> o = m_asked;
    if (!o) return std::nullopt;
    auto known = [&]() -> std::optional<ClipboardText> {
        if (o->text == TextKind::None) return ClipboardText{noText()};
        if (o->content)
            return o->content->size() > maxLength ? ClipboardText{} : ClipboardText{o->content};
        if (o->longerThan >= maxLength) return ClipboardText{};
        return std::nullopt;
    };
    if (auto t = known()) return t;
    // Its owner is gone or silent: what was not read of it cannot be read now.
    if (o->generation != m_generation || ownerSilent()) return std::nullopt;
    // A read under way for at least this length serves; a shorter one is asked again.
    if (m_textRead && m_textReadLimit < maxLength) m_textRead.reset();
    if (!m_textRead) {
        const xcb_atom_t target = o->text == TextKind::Utf8     ? m_sel.utf8
                                  : o->text == TextKind::Latin1 ? m_sel.string
                                                                : m_sel.text;
        const std::size_t units = std::min(maxLength, kPasteLength) + 1;
        m_textRead = startRead(target, units * kBytesPerUnit, Overflow::TooLarge);
        m_textReadLimit = maxLength;
    }
    wait(m_textRead, patience);
    return known();
}

std::optional<ClipboardText> XcbClipboard::takeText(XcbSelectionReader& r, Offer& o,
                                                    std::size_t maxLength) {
    switch (r.state()) {
    case State::Done:
        break;
    case State::TooLarge:
        o.longerThan = std::max(o.longerThan, maxLength);
        return ClipboardText{};
    case State::TimedOut:
        markSilent(o.generation);
        return std::nullopt;
    default: // refused, or our window went away: nothing in that form
        return std::nullopt;
    }
    // An answer that is no text (of another type) is a text we could not read.
    if (!isTextType(r.type())) return std::nullopt;
    std::u16string text = decode(r);
    if (text.size() > maxLength) {
        o.longerThan = std::max(o.longerThan, maxLength);
        return ClipboardText{};
    }
    o.content = std::make_shared<const std::u16string>(std::move(text));
    return ClipboardText{o.content};
}

bool XcbClipboard::textIsPrivate() {
    if (!m_x.ok() || m_owner->owns()) return false;
    std::shared_ptr<Offer> o = m_asked;
    if (!o || !o->hint) return false;
    if (o->isPrivate) return *o->isPrivate;
    // A marker that cannot be read is taken as set: better to miss a text than record a secret.
    if (o->generation != m_generation || ownerSilent()) return true;
    if (!m_hintRead) m_hintRead = startRead(m_hintAtom, kHintBytes, Overflow::TooLarge);
    wait(m_hintRead, Patience::Rationed);
    return o->isPrivate.value_or(true);
}

// A program that ends hands its text over: it is read whole and then held by us, with the
// clipboard. Only text is kept; a text its owner marked secret is not.
void XcbClipboard::save(const XcbClipboardManager::SaveRequest& r) {
    if (m_saving) endSave(false);
    m_saving = Saving{r, m_generation, Clock::now() + kSaveTime};
    if (!m_current && !m_targetsRead && !m_owner->owns()) {
        xcb_connection_t* c = m_x.raw();
        XcbReply<xcb_get_selection_owner_reply_t> o(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_sel.clipboard), nullptr));
        if (!o || o->owner == XCB_WINDOW_NONE) return endSave(false);
        m_targetsRead = startRead(m_sel.targets, kMaxTargets * 4, Overflow::Cut);
    }
    collect();
}

void XcbClipboard::advanceSave() {
    if (m_owner->owns()) return endSave(true);
    if (m_saving->generation != m_generation || Clock::now() >= m_saving->until)
        return endSave(false);
    const std::shared_ptr<Offer> o = m_current;
    if (!o) {
        if (!m_targetsRead) endSave(false);
        return;
    }
    if (o->text == TextKind::None) return endSave(false);
    if (o->hint && !o->isPrivate) {
        if (!m_hintRead) m_hintRead = startRead(m_hintAtom, kHintBytes, Overflow::TooLarge);
        return;
    }
    if (o->isPrivate.value_or(false)) return endSave(false);
    if (o->content) {
        const std::shared_ptr<const std::u16string> text = o->content;
        return endSave(m_owner->own(*text, m_serverTime));
    }
    if (m_textRead) return; // its answer comes to the offer
    if (m_saving->wholeAsked || o->longerThan >= kPasteLength) return endSave(false);
    m_saving->wholeAsked = true;
    const xcb_atom_t target = o->text == TextKind::Utf8     ? m_sel.utf8
                              : o->text == TextKind::Latin1 ? m_sel.string
                                                            : m_sel.text;
    m_textRead = startRead(target, (kPasteLength + 1) * kBytesPerUnit, Overflow::TooLarge);
    m_textReadLimit = kPasteLength;
}

void XcbClipboard::endSave(bool saved) {
    const XcbClipboardManager::SaveRequest r = m_saving->request;
    m_saving.reset();
    if (m_manager) m_manager->finish(r, saved);
}

bool XcbClipboard::setText(const std::u16string& text) {
    if (!m_x.ok()) return false;
    std::optional<xcb_timestamp_t> t = serverTime();
    bool done = t && m_owner->own(text, *t);
    ownerChanged();
    m_asked.reset();
    m_x.dispatchPending();
    return done;
}

bool XcbClipboard::clear() {
    if (!m_x.ok()) return false;
    std::optional<xcb_timestamp_t> t = serverTime();
    bool done = t && m_owner->release(*t);
    ownerChanged();
    m_asked.reset();
    m_x.dispatchPending();
    return done;
}

bool XcbClipboard::isTextType(xcb_atom_t type) const {
    return type == m_sel.utf8 || type == m_sel.string || type == m_sel.text || type == m_compound;
}

void XcbClipboard::markSilent(std::uint64_t generation) {
    // Without owner-change notices a new owner could not lift the pause: no pause then.
    if (!m_xfixes) return;
    m_silentGeneration = generation;
    m_silentUntil = Clock::now() + kSilentOwnerPause;
}

bool XcbClipboard::ownerSilent() const {
    return m_silentGeneration == m_generation && Clock::now() < m_silentUntil;
}

std::u16string XcbClipboard::decode(const XcbSelectionReader& r) const {
    const std::string& bytes = r.bytes();
    const auto size = static_cast<qsizetype>(bytes.size());
    if (r.type() == m_sel.string || r.type() == m_compound)
        return QString::fromLatin1(bytes.data(), size).toStdU16String();
    // UTF8_STRING, and TEXT answered in UTF-8 or plain ASCII; invalid bytes become U+FFFD.
    return QString::fromUtf8(bytes.data(), size).toStdU16String();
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
        Clock::now() + std::chrono::milliseconds(500));
    if (!e) return std::nullopt;
    return reinterpret_cast<const xcb_property_notify_event_t&>(*e).time;
}

} // namespace snipvault::x11
