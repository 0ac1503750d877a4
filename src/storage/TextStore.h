#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

namespace snipvault {

class CodePage;

inline constexpr std::string_view kTextMarker = "[Begin new text entry]";
inline constexpr std::string_view kRecentMarker = "[Begin new recent entry]";
inline constexpr std::string_view kLastMarker = "[Last text on clipboard]";

// What one read of svlt.ini assigned. A slot that stays empty (nullopt) was not reached and
// keeps whatever its text box holds.
struct StoreSlots {
    std::array<std::optional<std::u16string>, kSavedCount> saved;
    std::array<std::optional<std::u16string>, kRecentCount> recent;
    std::optional<std::u16string> current;
    // Some text held bytes that could not be read in the store's encoding; they read as U+FFFD.
    bool unreadable = false;
};

// The line format of svlt.ini: marker lines, each followed by the lines of one text, CR LF after
// every line. The whole file is in one encoding, chosen as StoreEncoding.h tells.
class TextStore {
  public:
    explicit TextStore(const CodePage& codePage) : m_codePage(codePage) {}

    // Adds one section to the file being built. A line of a saved or recent text that equals
    // a marker gets one blank appended, since the format has no escape and the reader would
    // otherwise take it for a marker and shift every later text into the wrong slot. The last
    // section needs no such care: the reader looks for no marker after its own.
    // The marker and the text are taken by reference and must outlive takeBytes; a temporary
    // text is kept.
    void writeSection(std::string_view marker, const std::u16string& text);
    void writeSection(std::string_view marker, std::u16string&& text);
    // The file of the sections added so far; the writer starts empty again.
    std::string takeBytes();

    // Reads a file as the load procedure does; stops early, keeping what was read, at the
    // end of the file or at a text that has no slot. Any bytes are accepted.
    StoreSlots read(const std::string& bytes) const;

  private:
    struct Section {
        std::string_view marker;
        const std::u16string* text = nullptr; // nullptr: the kept one
        std::u16string kept;
    };
    static void appendGuarded(std::string& out, std::string_view text);
    static bool needsGuard(std::string_view text);

    const CodePage& m_codePage;
    std::vector<Section> m_sections;
};

} // namespace snipvault
