#pragma once

#include "platform/Clipboard.h"
#include "platform/qt/XcbConnection.h"
#include "platform/qt/XcbSelectionOwner.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

namespace snipvault::qt {

// The CLIPBOARD selection over a connection of our own. Reads ask the owner only for its
// targets and for text, each answer awaited for at most 500 ms: an owner that does not answer
// in time counts as holding the clipboard open. What an owner offers is remembered until the
// server reports a new owner (XFixes), so an idle tick asks nothing.
class XcbClipboard : public Clipboard {
  public:
    XcbClipboard();
    ~XcbClipboard() override;

    std::optional<bool> GetFormat(int format) override;
    std::optional<std::u16string> GetText() override;
    bool SetText(const std::u16string& text) override;
    bool Clear() override;
    bool textIsPrivate() override;
    bool watchChanges(std::function<void()>) override { return false; }

    bool ok() const { return m_x.ok(); }

  private:
    enum class TextKind { None, Utf8, Latin1, Text };
    struct Offer {
        xcb_window_t owner = XCB_WINDOW_NONE;
        TextKind text = TextKind::None;
        bool image = false, rich = false, hint = false;
        std::optional<std::u16string> content;
        std::optional<bool> isPrivate;
    };
    struct Data {
        std::string bytes;
        xcb_atom_t type = XCB_ATOM_NONE;
    };

    // The current owner's offer, asked for when not known; nullptr when the owner did not answer.
    const Offer* offer();
    void classify(Offer& o, const std::vector<xcb_atom_t>& targets);
    std::optional<Data> convert(xcb_atom_t target);
    // Reads and deletes the answer left on our window, following INCR chunks.
    std::optional<Data> readProperty(xcb_atom_t property);
    std::optional<Data> takeProperty(xcb_atom_t property);
    std::u16string decode(const Data& d) const;
    bool isTextType(xcb_atom_t type) const;
    void markSilent(std::uint64_t generation);
    bool ownerSilent() const;
    std::optional<xcb_timestamp_t> serverTime();
    void onEvent(const xcb_generic_event_t& e);
    void initXfixes();

    XcbConnection m_x;
    SelectionAtoms m_sel{};
    xcb_atom_t m_hintAtom = 0, m_timeProp = 0, m_compound = 0;
    std::array<xcb_atom_t, 4> m_props{};
    std::size_t m_nextProp = 0;
    std::unique_ptr<XcbSelectionOwner> m_owner;
    std::optional<Offer> m_offer;
    std::uint64_t m_generation = 0; // owner changes seen
    std::optional<std::uint64_t> m_silentGeneration; // the owner that let a read time out
    std::chrono::steady_clock::time_point m_silentUntil;
    bool m_xfixes = false;
    std::uint8_t m_xfixesEvent = 0;
};

} // namespace snipvault::qt
