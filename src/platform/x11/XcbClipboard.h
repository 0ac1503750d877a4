#pragma once

#include "platform/Clipboard.h"
#include "platform/x11/XcbClipboardManager.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbSelectionOwner.h"
#include "platform/x11/XcbSelectionReader.h"

#include <QTimer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace snipvault::x11 {

// The CLIPBOARD selection over a connection of our own. What an owner offers is asked for once
// per owner (XFixes tells when a new one comes) and answers are taken from the event loop as
// they arrive, each read bounded in time and size. A call waits for an owner only briefly,
// from a small ration of time per second, so no owner can hold up the window: a read still
// running ends the call as a failed read (the clipboard "held open") and its answer serves a
// later call. The reads of one watcher tick answer from the offer its format test saw.
//
// A new owner's text is read as soon as XFixes tells of it (up to the length the watcher reads),
// and an owner that ends leaves what was read of it for the next tick: a program that copies and
// quits within the second still has its text seen. As the session's clipboard manager (unless
// another client is), it keeps the text of a program that hands it over when it ends; the text
// of one that ends without handing it over is kept too, when it was read whole and is no secret,
// until another program copies.
class XcbClipboard : public Clipboard {
  public:
    XcbClipboard();
    ~XcbClipboard() override;

    std::optional<bool> holds(ClipboardKind kind) override;
    // For a paste: waits as long as a read may last, and refuses a text of more than a few
    // million characters.
    std::optional<std::u16string> text() override;
    std::optional<ClipboardText> textUpTo(std::size_t maxLength) override;
    bool setText(const std::u16string& text) override;
    bool clear() override;
    bool textIsPrivate() override;
    // XFixes tells of every new owner, our own included; without it the watcher keeps polling.
    bool watchChanges(std::function<void()> changed) override;

    bool ok() const { return m_x.ok(); }
    // While this descriptor is readable (a signal is waiting), nothing waits on an owner.
    void setInterrupt(int fd) { m_x.setInterrupt(fd); }

  private:
    enum class TextKind { None, Utf8, Latin1, Text };
    // A watcher tick waits from the ration; a paste, which the user waits for, as long as a
    // read lasts.
    enum class Patience { Rationed, Whole };
    // Why the clipboard has another owner: a new one took it, or the old one ended.
    enum class Change { New, Ended };
    struct Offer {
        std::uint64_t generation = 0;
        TextKind text = TextKind::None;
        bool hint = false;
        std::vector<xcb_atom_t> others; // the other targets, for the image and rich questions
        std::optional<bool> image, rich;
        std::shared_ptr<const std::u16string> content; // the text, once read whole
        std::size_t longerThan = 0;                    // the text is longer than this, when > 0
        std::optional<bool> isPrivate;
    };
    using Read = std::unique_ptr<XcbSelectionReader>;

    std::optional<bool> format(ClipboardKind kind, Patience patience);
    std::optional<ClipboardText> readText(std::size_t maxLength, Patience patience);
    std::optional<ClipboardText> takeText(XcbSelectionReader& r, Offer& o, std::size_t maxLength);
    // The current owner's offer; nullptr while it is being asked for or the owner is silent.
    std::shared_ptr<Offer> offer(Patience patience);
    std::shared_ptr<Offer> offerFrom(const XcbSelectionReader& r, std::uint64_t generation);
    std::optional<bool> imageOrRich(bool image);
    Read startRead(xcb_atom_t target, std::size_t maxBytes, XcbSelectionReader::Overflow o);
    // Waits for the read in the slot as patience allows; true once it has ended. The slot may
    // be emptied meanwhile (a new owner came): false then.
    void wait(Read& slot, Patience patience);
    Deadline rationed(Deadline wanted);
    void ownerChanged(Change change = Change::New, xcb_window_t owner = XCB_WINDOW_NONE);
    // Takes the answers that have come into the offer they belong to and starts what follows.
    void collect();
    void armCollect();
    void readAhead(Offer& o);
    void startReadAhead();
    bool whole(const Offer& o) const;
    bool keep(const Offer& o);
    void save(const XcbClipboardManager::SaveRequest& r);
    void advanceSave();
    void endSave(bool saved);
    std::u16string decode(const XcbSelectionReader& r) const;
    bool isTextType(xcb_atom_t type) const;
    void markSilent(std::uint64_t generation);
    bool ownerSilent() const;
    std::optional<xcb_timestamp_t> serverTime();
    void onEvent(const xcb_generic_event_t& e);
    void selectionNotice(const xcb_generic_event_t& e);
    void initXfixes();

    XcbConnection m_x;
    SelectionAtoms m_sel{};
    xcb_atom_t m_hintAtom = 0, m_timeProp = 0, m_compound = 0, m_managerAtom = 0;
    XcbSelectionReader::Atoms m_readAtoms{};
    std::unique_ptr<XcbSelectionOwner> m_owner;
    std::shared_ptr<Offer> m_current; // the current owner's, once known
    std::shared_ptr<Offer> m_asked;   // the one the last format test answered from
    std::shared_ptr<Offer> m_held;    // an ended owner's, for the next tick
    Read m_targetsRead, m_textRead, m_hintRead;
    std::vector<Read> m_draining; // reads that let an owner send the rest of a large text
    std::size_t m_textReadLimit = 0;
    std::size_t m_readAheadLength;                   // the length the watcher's reads ask for
    std::uint64_t m_generation = 0;                  // owner changes seen
    std::optional<std::uint64_t> m_silentGeneration; // the owner that let a read time out
    std::chrono::steady_clock::time_point m_silentUntil;
    std::chrono::steady_clock::time_point m_rationRenews;
    std::chrono::steady_clock::duration m_rationLeft{};
    bool m_xfixes = false;
    std::function<void()> m_changed;
    std::uint8_t m_xfixesEvent = 0;
    // A server time no earlier than the clipboard's last change, to take it with.
    xcb_timestamp_t m_serverTime = 0;
    std::unique_ptr<XcbClipboardManager> m_manager;
    struct Saving {
        XcbClipboardManager::SaveRequest request;
        std::uint64_t generation;
        Deadline until;
        bool wholeAsked = false;
    };
    std::optional<Saving> m_saving;
    // Ends reads and saves whose time is up while no event comes.
    QTimer m_collectTimer;
    QTimer m_readAheadTimer;
    Deadline m_lastReadAhead{};
};

} // namespace snipvault::x11
