#include "storage/StoreMerge.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace snipvault {
namespace {

// Saved texts 0 and 1 and the recent list from its newest, the rest empty.
StoreTexts texts(std::u16string saved0, std::u16string saved1,
                 std::initializer_list<std::u16string> recent) {
    StoreTexts t;
    t.saved[0] = std::move(saved0);
    t.saved[1] = std::move(saved1);
    std::size_t n = 0;
    for (const std::u16string& r : recent)
        t.recent[n++] = r;
    return t;
}

TEST(MergeTexts, ThreeWays) {
    struct Case {
        const char* name;
        StoreTexts base, ours, theirs, merged;
        bool conflict;
    };
    const Case cases[] = {
        {"nothing changed", texts(u"a", u"b", {u"r"}), texts(u"a", u"b", {u"r"}),
         texts(u"a", u"b", {u"r"}), texts(u"a", u"b", {u"r"}), false},
        {"theirs only", texts(u"a", u"b", {u"r"}), texts(u"a", u"b", {u"r"}),
         texts(u"A", u"", {u"r"}), texts(u"A", u"", {u"r"}), false},
        {"ours only", texts(u"a", u"b", {u"r"}), texts(u"", u"B", {u"r"}),
         texts(u"a", u"b", {u"r"}), texts(u"", u"B", {u"r"}), false},
        {"each its own slot", texts(u"a", u"b", {}), texts(u"A", u"b", {}), texts(u"a", u"B", {}),
         texts(u"A", u"B", {}), false},
        {"both alike", texts(u"a", u"b", {}), texts(u"same", u"b", {}), texts(u"same", u"b", {}),
         texts(u"same", u"b", {}), false},
        {"both differently: ours stays", texts(u"a", u"b", {}), texts(u"mine", u"b", {}),
         texts(u"theirs", u"B", {}), texts(u"mine", u"B", {}), true},
        {"emptied on one side, changed on the other", texts(u"a", u"", {}), texts(u"", u"", {}),
         texts(u"A", u"", {}), texts(u"", u"", {}), true},
        {"recent: theirs unchanged keeps ours", texts(u"", u"", {u"x", u"y"}),
         texts(u"", u"", {u"n", u"x"}), texts(u"", u"", {u"x", u"y"}),
         texts(u"", u"", {u"n", u"x"}), false},
        {"recent: ours unchanged still leads", texts(u"", u"", {u"x", u"y"}),
         texts(u"", u"", {u"x", u"y"}), texts(u"", u"", {u"t", u"x"}),
         texts(u"", u"", {u"x", u"t", u"y"}), false},
        {"recent: an empty newest of ours gives way", texts(u"", u"", {}), texts(u"", u"", {}),
         texts(u"", u"", {u"t", u"u"}), texts(u"", u"", {u"t", u"u"}), false},
        {"recent: our newest, their new, our others, their others", texts(u"", u"", {u"x", u"y"}),
         texts(u"", u"", {u"n", u"x", u"y"}), texts(u"", u"", {u"t2", u"t1", u"x", u"y"}),
         texts(u"", u"", {u"n", u"t2", u"t1", u"x", u"y"}), false},
        {"recent: no repeats, empty slots skipped", texts(u"", u"", {u"x"}),
         texts(u"", u"", {u"n", u"", u"x"}), texts(u"", u"", {u"n", u"x", u"", u"x"}),
         texts(u"", u"", {u"n", u"x"}), false},
        {"recent: eight at most, ours before their old ones",
         texts(u"", u"", {u"o1", u"o2", u"o3", u"o4", u"o5", u"o6", u"o7", u"o8"}),
         texts(u"", u"", {u"n1", u"n2", u"o1", u"o2", u"o3", u"o4", u"o5", u"o6"}),
         texts(u"", u"", {u"t1", u"o1", u"o2", u"o3", u"o4", u"o5", u"o6", u"o7"}),
         texts(u"", u"", {u"n1", u"t1", u"n2", u"o1", u"o2", u"o3", u"o4", u"o5"}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MergedTexts merged = mergeTexts(c.base, c.ours, c.theirs);
        EXPECT_EQ(merged.texts.saved, c.merged.saved);
        EXPECT_EQ(merged.texts.recent, c.merged.recent);
        EXPECT_EQ(merged.conflict, c.conflict);
    }
}

TEST(AllTextsIn, AnySlotHoldsAText) {
    const StoreTexts kept = texts(u"a", u"b", {u"r"});
    EXPECT_TRUE(allTextsIn(texts(u"", u"a", {u"b", u"", u"r"}), kept));
    EXPECT_TRUE(allTextsIn(StoreTexts{}, StoreTexts{}));
    EXPECT_FALSE(allTextsIn(texts(u"a", u"c", {}), kept));
    EXPECT_FALSE(allTextsIn(texts(u"", u"", {u"r", u"old"}), kept));
}

} // namespace
} // namespace snipvault
