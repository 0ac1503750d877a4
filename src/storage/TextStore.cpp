#include "storage/TextStore.h"

#include "platform/CodePage.h"

#include <cstdint>
#include <limits>

namespace snipvault {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool isMarker(std::string_view line) {
    return line == kTextMarker || line == kRecentMarker || line == kLastMarker;
}

// Sequential line input: a line ends at CR LF or a lone CR; a lone LF belongs to the line.
class LineReader {
  public:
    explicit LineReader(const std::string& bytes) : m_bytes(bytes) {}

    bool atEnd() const { return m_pos >= m_bytes.size(); }

    // False when there is no line left to read.
    bool next(std::string_view& line) {
        if (atEnd()) return false;
        std::size_t cr = m_bytes.find('\r', m_pos);
        std::size_t end = cr == std::string::npos ? m_bytes.size() : cr;
        line = std::string_view(m_bytes).substr(m_pos, end - m_pos);
        m_pos = end;
        if (cr != std::string::npos) {
            ++m_pos;
            if (m_pos < m_bytes.size() && m_bytes[m_pos] == '\n') ++m_pos;
        }
        return true;
    }

  private:
    const std::string& m_bytes;
    std::size_t m_pos = 0;
};

} // namespace

void TextStore::writeSection(std::string_view marker, const std::u16string& text) {
    m_bytes += marker;
    m_bytes += kLineEnd;
    std::string ansi = m_codePage.toAnsi(text);
    if (marker == kLastMarker)
        m_bytes += ansi;
    else
        appendGuarded(ansi);
    m_bytes += kLineEnd;
}

void TextStore::appendGuarded(const std::string& ansi) {
    std::size_t start = 0;
    while (true) {
        std::size_t cr = ansi.find('\r', start);
        std::size_t end = cr == std::string::npos ? ansi.size() : cr;
        std::string_view line = std::string_view(ansi).substr(start, end - start);
        m_bytes += line;
        if (isMarker(line)) m_bytes += ' ';
        if (cr == std::string::npos) return;
        start = cr + 1;
        if (start < ansi.size() && ansi[start] == '\n') ++start;
        m_bytes.append(ansi, cr, start - cr);
    }
}

std::string TextStore::takeBytes() {
    std::string out;
    out.swap(m_bytes);
    return out;
}

StoreSlots TextStore::read(const std::string& bytes) const {
    StoreSlots slots;
    LineReader in(bytes);
    std::string_view line;
    if (!in.next(line)) return slots; // the first line stands for saved entry 0's marker

    int n = 0;
    bool firstLine = true;
    bool recent = false;
    while (!in.atEnd() && in.next(line)) {
        if (line == kTextMarker || line == kRecentMarker) {
            // The index is a 16-bit value; past its range nothing could be stored anyway.
            if (n == std::numeric_limits<std::int16_t>::max()) return slots;
            ++n;
            if (line == kRecentMarker) {
                if (n == 10) n = 1;
                recent = true;
            }
            firstLine = true;
            continue;
        }
        if (line == kLastMarker) {
            if (!in.next(line)) return slots;
            std::u16string current = m_codePage.fromAnsi(std::string(line));
            while (in.next(line)) {
                current += u"\r\n";
                current += m_codePage.fromAnsi(std::string(line));
            }
            slots.current = std::move(current);
            return slots;
        }
        std::size_t bound = recent ? slots.recent.size() : slots.saved.size();
        if (n < 0 || static_cast<std::size_t>(n) >= bound) return slots;
        auto& target = recent ? slots.recent[n] : slots.saved[n];
        std::u16string text = m_codePage.fromAnsi(std::string(line));
        if (firstLine || !target)
            target = std::move(text);
        else
            *target += u"\r\n" + text;
        firstLine = false;
    }
    return slots;
}

} // namespace snipvault
