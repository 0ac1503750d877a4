#include "storage/StoreMerge.h"

#include "storage/TextStore.h"

#include <algorithm>
#include <vector>

namespace snipvault {

namespace {

bool holds(const std::vector<std::u16string>& list, const std::u16string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

std::array<std::u16string, kRecentCount> mergeRecent(const StoreTexts& base, const StoreTexts& ours,
                                                     const StoreTexts& theirs) {
    if (theirs.recent == base.recent) return ours.recent;
    std::vector<std::u16string> list;
    auto add = [&list](const std::u16string& text) {
        if (!text.empty() && list.size() < kRecentCount && !holds(list, text)) list.push_back(text);
    };
    add(ours.recent[0]);
    const std::vector<std::u16string> known(base.recent.begin(), base.recent.end());
    for (const std::u16string& text : theirs.recent)
        if (!holds(known, text)) add(text);
    for (std::size_t n = 1; n < ours.recent.size(); ++n)
        add(ours.recent[n]);
    for (const std::u16string& text : theirs.recent)
        add(text);
    std::array<std::u16string, kRecentCount> merged;
    std::move(list.begin(), list.end(), merged.begin());
    return merged;
}

} // namespace

StoreTexts textsOf(const StoreSlots& slots, const StoreTexts& unreached) {
    StoreTexts texts = unreached;
    for (std::size_t n = 0; n < texts.saved.size(); ++n)
        if (slots.saved[n]) texts.saved[n] = *slots.saved[n];
    // The file's recent sections are slots 1 to 7; its last section is slot 0.
    for (std::size_t n = 1; n < texts.recent.size(); ++n)
        if (slots.recent[n]) texts.recent[n] = *slots.recent[n];
    if (slots.current) texts.recent[0] = *slots.current;
    return texts;
}

bool allTextsIn(const StoreTexts& texts, const StoreTexts& kept) {
    std::vector<std::u16string> all(kept.saved.begin(), kept.saved.end());
    all.insert(all.end(), kept.recent.begin(), kept.recent.end());
    auto found = [&all](const std::u16string& text) { return text.empty() || holds(all, text); };
    return std::all_of(texts.saved.begin(), texts.saved.end(), found) &&
           std::all_of(texts.recent.begin(), texts.recent.end(), found);
}

MergedTexts mergeTexts(const StoreTexts& base, const StoreTexts& ours, const StoreTexts& theirs) {
    MergedTexts merged{ours, false};
    for (std::size_t n = 0; n < ours.saved.size(); ++n) {
        const bool oursChanged = ours.saved[n] != base.saved[n];
        const bool theirsChanged = theirs.saved[n] != base.saved[n];
        if (theirsChanged && !oursChanged) merged.texts.saved[n] = theirs.saved[n];
        if (theirsChanged && oursChanged && theirs.saved[n] != ours.saved[n])
            merged.conflict = true;
    }
    merged.texts.recent = mergeRecent(base, ours, theirs);
    return merged;
}

} // namespace snipvault
