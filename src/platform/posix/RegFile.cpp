/*
 * Edits REGEDIT4 text as a list of lines: the constructor cuts the content into lines and text()
 * joins them again. walk() is the one scanner of sections and values; find() uses it to fill an
 * index of undecoded data text, and set() uses it through forEachValue() to learn which lines to
 * replace or where to insert. readData() decodes a value when it is looked up, and dataText()
 * encodes one when it is set. set() drops the index before it touches the lines, so the next
 * find() builds it anew from the changed ones.
 */
#include "platform/posix/RegFile.h"

#include <cstdio>

namespace snipvault::posix {

namespace {

constexpr std::string_view kHeader = "REGEDIT4";

std::string_view withoutEol(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// ASCII letters only, whatever the locale: bytes above 0x7F in keys and names must match exactly.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && equalNoCase(s.substr(0, prefix.size()), prefix);
}

// A quoted text at s[pos] with \\ and \" escaped; pos ends after the closing quote.
std::optional<std::string> readQuoted(std::string_view s, std::size_t& pos) {
    if (pos >= s.size() || s[pos] != '"') return std::nullopt;
    std::string out;
    for (++pos; pos < s.size(); ++pos) {
        char c = s[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        // A backslash before any other character stands for itself, so both C:\temp and C:\\temp
        // read as C:\temp.
        if (c == '\\' && pos + 1 < s.size() && (s[pos + 1] == '\\' || s[pos + 1] == '"'))
            c = s[++pos];
        out += c;
    }
    // The text ran out before a closing quote, so there is no value, not a partial one.
    return std::nullopt;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Up to `maxDigits` hex digits filling the whole of s.
std::optional<std::uint32_t> readHexNumber(std::string_view s, std::size_t maxDigits) {
    // The length limit also rules out overflow: the callers allow 2 digits for a byte and 8 for a
    // number, and 8 digits just fill 32 bits.
    if (s.empty() || s.size() > maxDigits) return std::nullopt;
    std::uint32_t v = 0;
    for (char c : s) {
        int d = hexDigit(c);
        if (d < 0) return std::nullopt;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    return v;
}

// Bytes of one or two digits parted by commas. Empty places are skipped, so "01,,02," gives two
// bytes and an empty text gives empty data; one bad token fails the whole list.
std::optional<std::string> readHexBytes(std::string_view s) {
    std::string bytes;
    std::size_t pos = 0;
    while (pos <= s.size()) {
        std::size_t comma = s.find(',', pos);
        std::string_view token =
            trimmed(s.substr(pos, comma == std::string_view::npos ? s.npos : comma - pos));
        if (!token.empty()) {
            auto b = readHexNumber(token, 2);
            if (!b) return std::nullopt;
            bytes += static_cast<char>(*b);
        }
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    return bytes;
}

std::optional<RegValue> readData(std::string_view data) {
    data = trimmed(data);
    if (!data.empty() && data[0] == '"') {
        std::size_t pos = 0;
        auto text = readQuoted(data, pos);
        // Only blanks may follow the closing quote; anything else makes the value unreadable.
        if (!text || !trimmed(data.substr(pos)).empty()) return std::nullopt;
        return RegValue{kRegSz, *text};
    }
    if (startsWithNoCase(data, "dword:")) {
        auto v = readHexNumber(trimmed(data.substr(6)), 8);
        if (!v) return std::nullopt;
        std::string bytes;
        // Stored lowest byte first, whatever the host's byte order: dword:00000102 becomes the
        // bytes 02 01 00 00.
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((*v >> (8 * i)) & 0xFF);
        return RegValue{kRegDword, bytes};
    }
    std::uint32_t type = kRegBinary;
    std::size_t colon = data.find(':');
    // Data without a colon is no known form; this is also how "name"=- comes to read as absent.
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view kind = data.substr(0, colon);
    if (startsWithNoCase(kind, "hex(") && kind.back() == ')') {
        // Takes what stands between the brackets: "hex(2)" has 6 characters, so one is read from
        // position 4. Empty brackets fail in readHexNumber().
        auto t = readHexNumber(kind.substr(4, kind.size() - 5), 8);
        if (!t) return std::nullopt;
        type = *t;
    } else if (!equalNoCase(kind, "hex")) {
        return std::nullopt;
    }
    auto bytes = readHexBytes(data.substr(colon + 1));
    if (!bytes) return std::nullopt;
    return RegValue{type, *bytes};
}

// The reverse of readQuoted(): just the two characters it unescapes get a backslash.
std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

// Appending only: GCC 12 warns falsely (-Wrestrict) about "literal" + temporary at -O3.
std::string quoted(const std::string& s) {
    std::string out(1, '"');
    return out.append(escaped(s)).append(1, '"');
}

std::string hexBytes(const std::string& bytes) {
    std::string out;
    char buf[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Without the cast a byte such as 0xFF could be sign-extended and print as eight digits,
        // more than buf holds.
        std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(bytes[i]));
        if (i) out += ',';
        out += buf;
    }
    return out;
}

std::string dataText(std::uint32_t type, const std::string& data) {
    // A quoted string cannot hold a NUL or a line break; regedit writes those as hex(1).
    if (type == kRegSz && data.find_first_of(std::string("\0\r\n", 3)) == std::string::npos)
        return quoted(data);
    char buf[24];
    // A dword whose data is not four bytes long falls through to the hex(type) form below, which
    // keeps its bytes as they are.
    if (type == kRegDword && data.size() == 4) {
        std::uint32_t v = 0;
        // Runs from the highest byte down, undoing the order of readData(): 02 01 00 00 gives
        // 0x00000102.
        for (int i = 3; i >= 0; --i)
            v = v * 256 + static_cast<unsigned char>(data[i]);
        std::snprintf(buf, sizeof buf, "dword:%08x", v);
        return buf;
    }
    if (type == kRegBinary) return std::string("hex:").append(hexBytes(data));
    std::snprintf(buf, sizeof buf, "hex(%x):", type);
    return std::string(buf).append(hexBytes(data));
}

// The name at the start of a value line ("name" or @ for the key's default value); pos ends
// after the "=".
std::optional<std::string> readName(std::string_view line, std::size_t& pos) {
    pos = 0;
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
    std::optional<std::string> name;
    if (pos < line.size() && line[pos] == '@') {
        // The default value has the empty name, the same one that set() writes as @.
        name = std::string();
        ++pos;
    } else {
        name = readQuoted(line, pos);
    }
    if (!name) return std::nullopt;
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
    if (pos >= line.size() || line[pos] != '=') return std::nullopt;
    ++pos;
    return name;
}

} // namespace

RegFile::RegFile(const std::string& content) {
    std::size_t pos = 0;
    while (pos < content.size()) {
        std::size_t nl = content.find('\n', pos);
        std::size_t end = nl == std::string::npos ? content.size() : nl + 1;
        m_lines.push_back(content.substr(pos, end - pos));
        pos = end;
    }
    // The first line decides the ending of the lines added later; lines already there keep their
    // own. Empty content gets "\n".
    bool crlf = !m_lines.empty() && m_lines[0].size() >= 2 &&
                m_lines[0].compare(m_lines[0].size() - 2, 2, "\r\n") == 0;
    m_eol = crlf ? "\r\n" : "\n";
}

// A line that can only go on hex data: digits, commas, blanks and a final backslash.
static bool isHexContinuation(std::string_view line) {
    if (line.empty()) return false;
    for (char c : line)
        if (hexDigit(c) < 0 && c != ',' && c != '\\' && !isBlank(c)) return false;
    return true;
}

std::size_t RegFile::entryEnd(std::size_t line) const {
    // Hex data may go on over lines that end in a backslash.
    while (line + 1 < m_lines.size()) {
        std::string_view content = trimmed(withoutEol(m_lines[line]));
        if (content.empty() || content.back() != '\\') break;
        // A following line that holds anything else, such as a value or a header, is not
        // swallowed. The backslash then stays in the data, and readHexBytes() turns the value
        // down.
        if (!isHexContinuation(trimmed(withoutEol(m_lines[line + 1])))) break;
        ++line;
    }
    return line + 1;
}

template <class Section, class Visit> void RegFile::walk(Section section, Visit visit) const {
    bool inSection = false;
    for (std::size_t i = 0; i < m_lines.size();) {
        std::string_view content = trimmed(withoutEol(m_lines[i]));
        // Any line that starts with a bracket ends the section before it, even a malformed one. A
        // lone "[" fails the test of its last character, so size() - 2 is not reached with a size
        // of 1.
        if (!content.empty() && content[0] == '[') {
            // A header without its closing bracket names no key at all.
            inSection = content.back() == ']' && section(content.substr(1, content.size() - 2), i);
            ++i;
            continue;
        }
        // Blank lines are not visited, so they do not move the end that forEachValue() reports: a
        // new value goes above the blank lines that close a section.
        if (!inSection || content.empty()) {
            ++i;
            continue;
        }
        Entry e;
        e.first = i;
        e.end = i + 1;
        std::size_t pos = 0;
        auto name = readName(content, pos);
        if (name) {
            e.name = *name;
            e.data = std::string(content.substr(pos));
            if (startsWithNoCase(trimmed(e.data), "hex")) e.end = entryEnd(i);
            // The data ends in a backslash at the start of each round, as entryEnd() goes on only
            // past such lines: "hex:01,\" and then "02" join to "hex:01,02".
            for (std::size_t j = i + 1; j < e.end; ++j) {
                e.data.pop_back(); // the backslash that continued the line
                e.data += trimmed(withoutEol(m_lines[j]));
            }
        }
        visit(e, name.has_value());
        i = e.end;
    }
}

template <class Visit>
std::optional<std::size_t> RegFile::forEachValue(const std::string& keyPath, Visit visit) const {
    std::optional<std::size_t> sectionEnd;
    walk(
        [&](std::string_view key, std::size_t header) {
            if (!equalNoCase(key, keyPath)) return false;
            // A section without any entries still needs a place to insert, right below its header.
            sectionEnd = header + 1;
            return true;
        },
        [&](const Entry& e, bool named) {
            // Comments and broken lines are not passed on but still move the end, so a new value
            // lands below them.
            if (named) visit(e);
            sectionEnd = e.end;
        });
    return sectionEnd;
}

// Lower-cased key path and name; no line of the file holds a line feed, so it parts them.
std::string RegFile::indexKey(std::string_view keyPath, std::string_view name) {
    std::string key;
    key.reserve(keyPath.size() + 1 + name.size());
    for (char c : keyPath)
        key += lower(c);
    key += '\n';
    for (char c : name)
        key += lower(c);
    return key;
}

std::optional<RegValue> RegFile::find(const std::string& keyPath, const std::string& name) const {
    if (!m_index) {
        // One pass over every key, the last definition of a value winning.
        m_index.emplace();
        std::string section;
        walk(
            [&](std::string_view key, std::size_t) {
                section = key;
                return true;
            },
            [&](Entry& e, bool named) {
                // Moving the data out is fine because walk() makes a new Entry for every line it
                // visits.
                if (named) (*m_index)[indexKey(section, e.name)] = std::move(e.data);
            });
    }
    auto it = m_index->find(indexKey(keyPath, name));
    if (it == m_index->end()) return std::nullopt;
    // A last definition that is deleted or unreadable has already replaced an earlier good one in
    // the index, so the result is nullopt and not the older value.
    return readData(it->second);
}

bool RegFile::set(const std::string& keyPath, const std::string& name, std::uint32_t type,
                  const std::string& data) {
    // Only the name is refused for these bytes; string data that holds them takes the hex form in
    // dataText().
    if (name.find_first_of(std::string("\0\r\n", 3)) != std::string::npos) return false;
    m_index.reset();
    std::string line = name.empty() ? std::string("@") : quoted(name);
    line.append(1, '=').append(dataText(type, data)).append(m_eol);
    std::optional<Entry> last;
    auto sectionEnd = forEachValue(keyPath, [&](const Entry& e) {
        // Keeps the last match, the one find() reads; earlier duplicates stay in the file
        // untouched.
        if (equalNoCase(e.name, name)) last = e;
    });
    if (last) {
        // Removes the whole range, so a value spread over three lines is replaced by a single one
        // at the same place.
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(last->first),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(last->end));
        insertLines(last->first, {line});
    } else if (sectionEnd) {
        insertLines(*sectionEnd, {line});
    } else {
        bool emptyFile = true;
        for (const auto& l : m_lines)
            emptyFile = emptyFile && trimmed(withoutEol(l)).empty();
        // Content of nothing but blanks gives way to the header line. From here on m_lines is not
        // empty, which the call of back() below relies on.
        if (emptyFile) m_lines = {std::string(kHeader) + m_eol};
        std::vector<std::string> added;
        // A blank line parts the new section from the text above, unless the file already ends in
        // one.
        if (trimmed(withoutEol(m_lines.back())).size() > 0 || emptyFile) added.push_back(m_eol);
        added.push_back(std::string(1, '[').append(keyPath).append(1, ']').append(m_eol));
        added.push_back(line);
        insertLines(m_lines.size(), added);
    }
    return true;
}

void RegFile::insertLines(std::size_t at, const std::vector<std::string>& lines) {
    // The last line of a file may lack its line end; without this the first new line would run on
    // from it.
    if (at > 0 && (m_lines[at - 1].empty() || m_lines[at - 1].back() != '\n'))
        m_lines[at - 1] += m_eol;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), lines.begin(), lines.end());
}

std::string RegFile::text() const {
    std::string out;
    for (const auto& l : m_lines)
        out += l;
    return out;
}

} // namespace snipvault::posix
