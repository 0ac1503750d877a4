// Any UTF-16 (lone surrogates, any plane) as clipboard texts and as a query: the search ends, a
// text is always found by its own words, in capitals or not, and folding twice changes nothing.
#include "history/History.h"
#include "history/TextSearch.h"

#include <cstdint>
#include <cstdlib>

using namespace snipvault;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    const std::u16string once = folded(text);
    if (folded(once) != once) std::abort();

    History history;
    history.record(text, 1);
    history.record(u"other", 2);
    if (!text.empty() && history.search(text).empty()) std::abort();
    if (!text.empty() && history.search(once).empty()) std::abort();
    // The query split in two where the bytes say, perhaps inside a pair: any answer, no fault.
    const std::size_t cut = size > 0 ? data[0] % (text.size() + 1) : 0;
    const std::u16string halves = text.substr(0, cut) + u" " + text.substr(cut);
    (void)history.search(halves);
    return 0;
}
