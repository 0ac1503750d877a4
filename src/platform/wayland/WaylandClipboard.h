#pragma once

#include "platform/Clipboard.h"
#include "platform/wayland/DataControlDevice.h"
#include "platform/wayland/PipeWriter.h"
#include "platform/wayland/WaylandConnection.h"

#include <QTimer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace snipvault::wayland {

// The clipboard through a data-control protocol on a connection of our own, whatever window
// has focus. The same contract as the X11 clipboard: only text is read (UTF-8 first), each read
// through a pipe that must bring data within 500 ms and end within 5 s and a byte bound; an owner
// that does not is holding the clipboard open and is left alone for 5 s; images and rich text
// are only reported. What an owner offers is remembered until the clipboard changes.
//
// A new owner's text is read as soon as the compositor tells of it, from the event loop; when
// the clipboard then empties (its owner ended), what was read answers the next tick, so a
// program that copies and quits within the second still has its text seen, and a text read
// whole that is no secret goes back on the clipboard, offered by us until another program copies.
class WaylandClipboard : public Clipboard {
  public:
    // nullptr when there is no compositor, no seat or no data-control protocol.
    static std::unique_ptr<WaylandClipboard> open();
    WaylandClipboard(std::unique_ptr<WaylandConnection> connection,
                     std::unique_ptr<DataControlDevice> device);
    ~WaylandClipboard() override;

    std::optional<bool> holds(ClipboardKind kind) override;
    std::optional<std::u16string> text() override;
    std::optional<ClipboardText> textUpTo(std::size_t maxLength) override;
    bool setText(const std::u16string& text) override;
    bool clear() override;
    bool textIsPrivate() override;
    // The compositor tells every change of the clipboard, ours included, and the end of the
    // device; the caller hears of them from the event loop or from inside another call here.
    bool watchChanges(std::function<void()> changed) override;

    const char* protocolName() const { return m_device->protocolName(); }

  private:
    struct Offer {
        std::uint64_t generation = 0;
        std::string textType; // the type text is read in; empty when there is no text
        bool latin1 = false, image = false, rich = false, hint = false;
        std::optional<std::u16string> content;
        std::optional<bool> isPrivate;
    };

    bool usable();
    const Offer* offer();
    void changed();
    bool whole(const Offer& o) const;
    bool keepable(const Offer& o) const;
    void keepLastText();
    // Reads the new owner's text and private marker without waiting on it.
    void readAhead();
    struct Pending;
    void startPending(const std::string& type, bool hint);
    void pendingReadable(Pending& p);
    void endPending(Pending& p, bool ok);
    // The owner's data of that type; nullopt when it did not come in time or was too large.
    std::optional<std::string> read(const std::string& type);
    void serve(const std::string& type, int fd);
    void markSilent(std::uint64_t generation);
    bool ownerSilent() const;

    std::unique_ptr<WaylandConnection> m_c;
    std::unique_ptr<DataControlDevice> m_device;
    PipeWriter m_writer;
    std::optional<Offer> m_offer;
    // An ended owner's offer, for the next tick; m_ticked while that tick reads it.
    std::optional<Offer> m_held, m_ticked;
    std::function<void()> m_changed;
    std::vector<std::unique_ptr<Pending>> m_pending;
    // Reading ahead starts from the event loop, never from inside the compositor's event.
    QTimer m_readAheadTimer;
    // An ended owner's text that goes back on the clipboard, while the clipboard is as it left it.
    struct Kept {
        std::uint64_t generation;
        std::u16string text;
    };
    std::optional<Kept> m_kept;
    QTimer m_keepTimer;
    std::u16string m_ownText;
    std::shared_ptr<const std::string> m_ownUtf8, m_ownLatin1;
    std::optional<std::uint64_t> m_silentGeneration;
    std::chrono::steady_clock::time_point m_silentUntil;
};

} // namespace snipvault::wayland
