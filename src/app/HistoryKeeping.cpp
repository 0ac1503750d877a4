#include "app/HistoryKeeping.h"

#include "app/SaveReport.h"
#include "storage/Registry.h"
#include "storage/StorageLocation.h"

namespace snipvault {
namespace {

// Beyond these a setting is taken for a mistake: the history lives in memory.
constexpr std::size_t kMostTexts = 100000;
constexpr std::size_t kMostBytes = std::size_t{1} << 30;

} // namespace

HistoryKeeping::HistoryKeeping(History& history, Registry& registry,
                               const StorageLocation& location)
    : m_history(history), m_registry(registry), m_location(location) {}

std::size_t HistoryKeeping::numberSetting(const std::u16string& value, std::size_t byDefault,
                                          std::size_t most) {
    if (value.empty() || value.size() > 12) return byDefault;
    std::size_t n = 0;
    for (char16_t c : value) {
        if (c < u'0' || c > u'9') return byDefault;
        n = n * 10 + static_cast<std::size_t>(c - u'0');
    }
    return n >= 1 && n <= most ? n : byDefault;
}

std::u16string HistoryKeeping::start() {
    auto setting = [this](const std::u16string& name, const std::u16string& byDefault) {
        return m_registry.RegGetString(kSettingsKey, name, byDefault);
    };
    const std::u16string kept = setting(u"Keep History", u"True");
    // Only a plain "False" turns it off: a value that cannot be read keeps the default.
    m_on = kept.empty() || (kept[0] != u'F' && kept[0] != u'f');
    History::Limits limits;
    limits.texts = numberSetting(setting(u"History Texts", u""), limits.texts, kMostTexts);
    limits.bytes = numberSetting(setting(u"History Bytes", u""), limits.bytes, kMostBytes);
    m_history.setLimits(limits);
    keep();

    const std::string damaged = m_history.takeDamaged();
    if (!damaged.empty())
        return u"Your history file could not be read, so it was kept as " +
               SaveReport::named(damaged) + u" and a new, empty history started.";
    if (m_history.keeping() == History::Keeping::RunOnly &&
        m_history.why() == History::Why::FolderNotWritable)
        return u"Your clipboard history cannot be kept in " +
               SaveReport::named(m_history.filePath()) +
               u" (its folder cannot be written), so it is kept only until Snipvault ends.";
    return {};
}

void HistoryKeeping::keep() {
    if (!m_on)
        m_history.setKeeping(History::Keeping::Off);
    else if (m_location.inStartFolder())
        m_history.setKeeping(History::Keeping::RunOnly, History::Why::PortableStore);
    else if (m_history.keeping() != History::Keeping::File)
        m_history.setKeeping(History::Keeping::File);
}

void HistoryKeeping::storeMoved() {
    keep();
}

bool HistoryKeeping::setKept(bool on) {
    m_on = on;
    keep();
    return m_registry.RegSetString(kSettingsKey, u"Keep History", on ? u"True" : u"False");
}

std::u16string HistoryKeeping::whereKept() const {
    const std::u16string forRun = u"The history is kept only until Snipvault ends: ";
    switch (m_history.keeping()) {
    case History::Keeping::File:
        return u"The history is kept in " + SaveReport::named(m_history.filePath()) + u".";
    case History::Keeping::Off:
        return u"No history is kept: \"Keep a history\" is off in Options.";
    case History::Keeping::RunOnly:
        break;
    }
    switch (m_history.why()) {
    case History::Why::PortableStore:
        return forRun + u"your texts are kept in the folder Snipvault was started in, so nothing "
                        u"of the history is written to this machine.";
    case History::Why::NoDatabase:
        return forRun + u"this copy of Snipvault keeps no history file.";
    case History::Why::FolderNotWritable:
        return forRun + u"its file " + SaveReport::named(m_history.filePath()) +
               u" cannot be made or written.";
    case History::Why::WriteFailed:
        return forRun + u"its file " + SaveReport::named(m_history.filePath()) +
               u" could not be written.";
    case History::Why::Chosen:
        break;
    }
    return u"The history is kept only until Snipvault ends.";
}

std::u16string HistoryKeeping::writeFailedText() const {
    return u"Your clipboard history could not be written to " +
           SaveReport::named(m_history.filePath()) +
           u", so the texts copied from now on are kept only until Snipvault ends.";
}

} // namespace snipvault
