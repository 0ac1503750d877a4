#include "storage/Storage.h"

#include "platform/Files.h"
#include "storage/NumberText.h"
#include "storage/Registry.h"
#include "storage/StorageLocation.h"
#include "storage/TextStore.h"
#include "ui/Forms.h"

#include <utility>

namespace snipvault {

namespace {

// Saving and loading both build the name here; a change to it would leave hotkeys already stored
// unread.
std::u16string hotkeyValueName(int n) {
    return std::u16string(u"Shortcut Key For Entry").append(numberText(n));
}

std::u16string optionText(const MenuItem& option) {
    return option.checked() ? u"True" : u"False";
}

std::u16string trimBlanks(const std::u16string& s) {
    std::size_t first = s.find_first_not_of(u' ');
    if (first == std::u16string::npos) return {};
    return s.substr(first, s.find_last_not_of(u' ') - first + 1);
}

} // namespace

Storage::Storage(Files& files, const CodePage& codePage, Registry& registry, Forms& forms,
                 StorageLocation& location)
    : m_files(files), m_codePage(codePage), m_registry(registry), m_forms(forms),
      m_location(location), m_sync(files, codePage) {}

SaveResult Storage::SaveData() {
    const std::string path = m_location.storePath();
    if (oversizedStore(m_files, path)) return {};
    if (!catchUp(path, StoreSync::Look::ByBytes)) return {false, false, m_storeUnreadable};
    if (m_sync.incomplete()) {
        if (!keepCopy("incomplete", m_sync.incompleteBytes(), m_news.incompleteCopy)) return {};
        m_sync.keptIncomplete();
    }

    SvForm& sv = m_forms.sv();
    TextStore store(m_codePage);
    for (int n = 0; n < SvForm::kSaved; ++n)
        store.writeSection(kTextMarker, sv.Text[n]->text());
    for (int n = 1; n < SvForm::kRecent; ++n)
        store.writeSection(kRecentMarker, sv.Recent[n]->text());
    store.writeSection(kLastMarker, sv.Recent[0]->text());

    // The settings follow only a complete store, so both always describe the same save.
    const std::string bytes = store.takeBytes();
    if (bytes.size() > kMaxStoreBytes || !m_files.replace(path, bytes)) return {};
    m_sync.seen(path, bytes, shownTexts(), false);
    return {true, saveSettings()};
}

bool Storage::storeChanged() {
    const std::string path = m_location.storePath();
    return oversizedStore(m_files, path) || catchUp(path, StoreSync::Look::ByStamp);
}

StoreNews Storage::takeNews() {
    return std::exchange(m_news, {});
}

// Takes in what another writer saved since this copy last saw the file. Their saved texts that
// clash with ours are never dropped: their whole file is kept beside the store first.
bool Storage::catchUp(const std::string& path, StoreSync::Look how) {
    const StoreSync::State state = m_sync.look(path, how);
    m_storeUnreadable = state == StoreSync::State::Unreadable;
    if (state != StoreSync::State::Changed) return !m_storeUnreadable;
    const StoreSync::Change& change = m_sync.change();
    const StoreTexts ours = shownTexts();
    const MergedTexts merged = mergeTexts(m_sync.base(), ours, change.texts);
    if (merged.conflict) {
        std::string name;
        if (!keepCopy("conflict", change.bytes, name)) return false;
        m_news.conflictCopies.push_back(std::move(name));
    }
    m_news.tookIn = m_news.tookIn || merged.texts != ours;
    show(merged.texts);
    m_sync.seen(path, change.bytes, change.texts, change.incomplete);
    return true;
}

bool Storage::keepCopy(const char* kind, const std::string& bytes, std::string& name) {
    const std::optional<std::string> free = freeStoreName(m_files, m_location.storeDir(), kind);
    if (!free || !m_files.replace(*free, bytes)) return false;
    name = *free;
    return true;
}

StoreTexts Storage::shownTexts() const {
    const SvForm& sv = m_forms.sv();
    StoreTexts texts;
    for (int n = 0; n < SvForm::kSaved; ++n)
        texts.saved[n] = sv.Text[n]->text();
    for (int n = 0; n < SvForm::kRecent; ++n)
        texts.recent[n] = sv.Recent[n]->text();
    return texts;
}

void Storage::show(const StoreTexts& texts) {
    SvForm& sv = m_forms.sv();
    for (int n = 0; n < SvForm::kSaved; ++n)
        if (sv.Text[n]->text() != texts.saved[n]) sv.Text[n]->setText(texts.saved[n]);
    for (int n = 0; n < SvForm::kRecent; ++n)
        if (sv.Recent[n]->text() != texts.recent[n]) sv.Recent[n]->setText(texts.recent[n]);
}

// Every value is written even after one failed, so as many as can be are kept.
bool Storage::saveSettings() {
    if (m_registry.storeTooLarge()) return true;
    SvForm& sv = m_forms.sv();
    bool ok = true;
    m_registry.beginChanges();
    auto set = [this, &ok](const std::u16string& name, const std::u16string& data) {
        // setSetting stands left of the && so that it runs even when ok is already false.
        ok = setSetting(name, data) && ok;
    };
    for (int n = 0; n < SvForm::kSaved; ++n) {
        // An empty hotkey is stored as one blank, which trimBlanks turns back into an empty text
        // on load.
        const std::u16string& hot = sv.Hot[n]->text();
        set(hotkeyValueName(n), hot.empty() ? u" " : hot);
    }
    set(u"Don't Use Hotkeys", optionText(*sv.noHotkeys));
    set(u"Save After Every Change Made", optionText(*sv.SaveEach));
    set(u"Keep On Top", optionText(*sv.Topper));
    set(u"Paste After Hotkey", optionText(*sv.mnuPaste));
    set(u"Main X", numberText(sv.rect().left));
    set(u"Main Y", numberText(sv.rect().top));
    const Rect edit = m_forms.TextEdit().rect();
    set(u"Text Edit X", numberText(edit.left));
    set(u"Text Edit Y", numberText(edit.top));
    set(u"Text Edit W", numberText(edit.width));
    set(u"Text Edit H", numberText(edit.height));
    // endChanges comes first in the condition, so the group is closed even when a value failed.
    return m_registry.endChanges() && ok;
}

bool Storage::LoadData() {
    const std::string path = m_location.storePath();
    // A file far larger than any store is not read: the program starts without texts, and with
    // its settings, since the store is there, only not one of ours.
    m_storeTooLarge = oversizedStore(m_files, path);
    if (!m_storeTooLarge) {
        auto bytes = m_files.readOrCreate(path);
        // A store that is there but cannot be read keeps its texts: none are loaded, none saved
        // over it; the settings are the program's own and load as ever.
        m_storeUnreadable = !bytes && m_files.stamp(path);
        if (!bytes && !m_storeUnreadable) return false; // no store: nothing is loaded at all
        if (bytes) loadTexts(path, *bytes);
    }
    m_settingsTooLarge = m_registry.storeTooLarge();
    loadHotkeys();
    loadOptions();
    loadGeometry();
    return true;
}

void Storage::loadTexts(const std::string& path, const std::string& bytes) {
    SvForm& sv = m_forms.sv();
    StoreSlots slots = TextStore(m_codePage).read(bytes);
    m_sync.seen(path, bytes, textsOf(slots, {}), StoreSync::isIncomplete(bytes, slots));
    m_loadedUnreadable = slots.unreadable;
    for (int n = 0; n < SvForm::kSaved; ++n)
        if (slots.saved[n]) sv.Text[n]->setText(*slots.saved[n]);
    for (int n = 0; n < SvForm::kRecent; ++n)
        if (slots.recent[n]) sv.Recent[n]->setText(*slots.recent[n]);
    if (slots.current) sv.Current->setText(*slots.current);
}

void Storage::loadHotkeys() {
    SvForm& sv = m_forms.sv();
    for (int n = 0; n < SvForm::kSaved; ++n) {
        std::u16string t = trimBlanks(getSetting(hotkeyValueName(n), u""));
        bool taken = false;
        // The search covers all the boxes, later ones with the text they hold so far. If entries 0
        // and 1 both have "a" stored, entry 0 takes it and entry 1 is left as it was.
        for (const TextBox* hot : sv.Hot)
            taken = taken || hot->text() == t;
        if (!taken) sv.Hot[n]->setText(t);
    }
}

void Storage::loadOptions() {
    SvForm& sv = m_forms.sv();
    auto ticked = [this](const std::u16string& name, const std::u16string& byDefault) {
        std::u16string value = getSetting(name, byDefault);
        // Only a leading capital T ticks, so "True" does and "true" does not. A value stored empty
        // counts as unticked even where the default is T.
        return !value.empty() && value[0] == u'T';
    };
    // Options are only ever ticked here, so a stored "False" leaves the control in the state it
    // already had.
    if (ticked(u"Don't Use Hotkeys", u"F")) sv.noHotkeys->setChecked(true);
    if (ticked(u"Save After Every Change Made", u"T")) sv.SaveEach->setChecked(true);
    if (ticked(u"Keep On Top", u"T")) {
        sv.setTopmost(true);
        sv.Topper->setChecked(true);
    }
    if (ticked(u"Paste After Hotkey", u"F")) sv.mnuPaste->setChecked(true);
}

void Storage::loadGeometry() {
    auto stored = [this](const std::u16string& name, double current) {
        // The current position, written as text, serves as the default, so a missing value goes
        // through the same conversion as a stored one.
        return numericValue(getSetting(name, numberText(current)));
    };
    SvForm& sv = m_forms.sv();
    sv.setLeft(stored(u"Main X", sv.rect().left));
    sv.setTop(stored(u"Main Y", sv.rect().top));
    TextEditForm& edit = m_forms.TextEdit();
    edit.setLeft(stored(u"Text Edit X", edit.rect().left));
    edit.setTop(stored(u"Text Edit Y", edit.rect().top));
    edit.setWidth(stored(u"Text Edit W", edit.rect().width));
    edit.setHeight(stored(u"Text Edit H", edit.rect().height));
}

std::u16string Storage::getSetting(const std::u16string& name, const std::u16string& byDefault) {
    return m_registry.RegGetString(kSettingsKey, name, byDefault);
}

bool Storage::setSetting(const std::u16string& name, const std::u16string& data) {
    return m_registry.RegSetString(kSettingsKey, name, data);
}

} // namespace snipvault
