#include "storage/TextStore.h"

#include "storage/StoreEncoding.h"

#include <cstdint>
#include <limits>

namespace snipvault {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool isMarker(std::string_view line) {
    return line == kTextMarker || line == kRecentMarker || line == kLastMarker;
}

// Sequential line input. A store the program wrote has CR LF between its lines: there a line
// ends at CR LF or a lone CR, and a lone LF belongs to the line. A file without any CR LF was
// rewritten by an editor that ends lines with LF alone, so there LF ends a line too; read the
// other way it would be one line, and the next save would write every text empty.
class LineReader {
  public:
    explicit LineReader(const std::string& bytes)
        : m_bytes(bytes), m_ends(bytes.find(kLineEnd) == std::string::npos ? "\r\n" : "\r") {}

    bool atEnd() const { return m_pos >= m_bytes.size(); }

    // False when there is no line left to read.
    bool next(std::string_view& line) {
        if (atEnd()) return false;
        std::size_t stop = m_bytes.find_first_of(m_ends, m_pos);
        std::size_t end = stop == std::string::npos ? m_bytes.size() : stop;
        line = std::string_view(m_bytes).substr(m_pos, end - m_pos);
        m_pos = end;
        if (stop != std::string::npos) {
            ++m_pos;
            if (m_bytes[stop] == '\r' && m_pos < m_bytes.size() && m_bytes[m_pos] == '\n') ++m_pos;
        }
        return true;
    }

  private:
    const std::string& m_bytes;
    const char* m_ends; // the bytes that end a line
    std::size_t m_pos = 0;
};

// Fills the slots as the load procedure does, stopping early at the end of the file or at a
// text that has no slot.
void readSlots(LineReader& in, StoreDecoder& decoder, StoreSlots& slots) {
    std::string_view line;
    if (!in.next(line)) return; // the first line stands for saved entry 0's marker

    int n = 0;
    bool firstLine = true;
    bool recent = false;
    while (!in.atEnd() && in.next(line)) {
        if (line == kTextMarker || line == kRecentMarker) {
            // The index is a 16-bit value; past its range nothing could be stored anyway.
            if (n == std::numeric_limits<std::int16_t>::max()) return;
            ++n;
            if (line == kRecentMarker) {
                if (n == kSavedCount) n = 1;
                recent = true;
            }
            firstLine = true;
            continue;
        }
        if (line == kLastMarker) {
            if (!in.next(line)) return;
            std::u16string current = decoder.decode(line);
            while (in.next(line)) {
                current += u"\r\n";
                current += decoder.decode(line);
            }
            slots.current = std::move(current);
            return;
        }
        std::size_t bound = recent ? slots.recent.size() : slots.saved.size();
        if (n < 0 || static_cast<std::size_t>(n) >= bound) return;
        auto& target = recent ? slots.recent[n] : slots.saved[n];
        std::u16string text = decoder.decode(line);
        if (firstLine || !target)
            target = std::move(text);
        else
            *target += u"\r\n" + text;
        firstLine = false;
    }
}

} // namespace

void TextStore::writeSection(std::string_view marker, const std::u16string& text) {
    m_sections.push_back({marker, &text, {}});
}

void TextStore::writeSection(std::string_view marker, std::u16string&& text) {
    m_sections.push_back({marker, nullptr, std::move(text)});
}

bool TextStore::needsGuard(std::string_view text) {
    for (std::size_t start = 0;;) {
        const std::size_t cr = text.find('\r', start);
        if (isMarker(text.substr(start, cr == std::string::npos ? cr : cr - start))) return true;
        if (cr == std::string::npos) return false;
        start = cr + 1;
        if (start < text.size() && text[start] == '\n') ++start;
    }
}

void TextStore::appendGuarded(std::string& out, std::string_view text) {
    std::size_t start = 0;
    while (true) {
        std::size_t cr = text.find('\r', start);
        std::size_t end = cr == std::string::npos ? text.size() : cr;
        std::string_view line = text.substr(start, end - start);
        out += line;
        if (isMarker(line)) out += ' ';
        if (cr == std::string::npos) return;
        start = cr + 1;
        if (start < text.size() && text[start] == '\n') ++start;
        out += text.substr(cr, start - cr);
    }
}

// Each text is encoded straight onto the end of the file; only a text with a line that reads
// as a marker is copied once more to guard it.
std::string TextStore::takeBytes() {
    std::vector<const std::u16string*> texts;
    texts.reserve(m_sections.size());
    std::size_t size = 0;
    for (const Section& section : m_sections) {
        const std::u16string& text = section.text ? *section.text : section.kept;
        size += section.marker.size() + text.size() + 2 * kLineEnd.size();
        texts.push_back(&text);
    }
    // The encoding is chosen for all texts at once, so the whole file is in one.
    StoreEncoder encoder(texts, m_codePage);
    std::string out(encoder.preamble());
    out.reserve(out.size() + size); // exact for ASCII, and most texts are mostly ASCII
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        const std::string_view marker = m_sections[i].marker;
        out += marker;
        out += kLineEnd;
        const std::size_t start = out.size();
        encoder.appendTo(i, out);
        if (marker != kLastMarker && needsGuard(std::string_view(out).substr(start))) {
            const std::string text = out.substr(start);
            out.resize(start);
            appendGuarded(out, text);
        }
        out += kLineEnd;
    }
    m_sections.clear();
    return out;
}

StoreSlots TextStore::read(const std::string& bytes) const {
    StoreSlots slots;
    StoreDecoder decoder(bytes, m_codePage);
    LineReader in(bytes);
    readSlots(in, decoder, slots);
    slots.unreadable = decoder.unreadable();
    return slots;
}

} // namespace snipvault
