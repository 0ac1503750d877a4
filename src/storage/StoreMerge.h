#pragma once

#include "platform/Types.h"

#include <array>
#include <string>

namespace snipvault {

struct StoreSlots;

// Every text a store holds, as the windows show them: recent[0] is the last clipboard text.
struct StoreTexts {
    std::array<std::u16string, kSavedCount> saved;
    std::array<std::u16string, kRecentCount> recent;
    bool operator==(const StoreTexts&) const = default;
};

// The texts a read of a store gave; a slot the read did not reach (a file cut short) keeps the
// text it has in `unreached`.
StoreTexts textsOf(const StoreSlots& slots, const StoreTexts& unreached);

// Whether every text of `texts` is somewhere in `kept`, in any slot.
bool allTextsIn(const StoreTexts& texts, const StoreTexts& kept);

struct MergedTexts {
    StoreTexts texts;
    // A saved text that both sides changed, each its own way: ours is kept, so theirs must be
    // kept elsewhere.
    bool conflict = false;
};

// Three ways, against the copy both sides started from. A saved text changed on one side only
// takes that side's; changed on both, ours stays. The recent list changed on their side keeps
// our newest text first (it is this machine's clipboard), then their texts that are new to us,
// then our others, then theirs, without repeats or empty texts.
MergedTexts mergeTexts(const StoreTexts& base, const StoreTexts& ours, const StoreTexts& theirs);

} // namespace snipvault
