/*
 * Checks PWFObjectTag's name/value list. Lookups and replacement match names without regard to
 * case, and new names are appended. Names walked over by a lookup or an append are stored lowered.
 */
#include "annotations/PWFObjectTag.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Gathers the entries through GetAt in index order, as they are stored at the time of the call.
std::vector<std::pair<std::string, std::string>> Pairs(const PWFObjectTag& tag)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int i = 0; i < tag.GetCount(); ++i) {
        CAtlStringA name, value;
        EXPECT_TRUE(tag.GetAt(i, name, value));
        pairs.emplace_back(name.GetString(), value.GetString());
    }
    return pairs;
}

using PairList = std::vector<std::pair<std::string, std::string>>;

// The first name, set on an empty tag, keeps its case until GetParameter walks over it.
TEST(PWFObjectTagTest, NamesMatchWithoutCaseAndAreLoweredByTheWalk)
{
    PWFObjectTag tag;
    tag.SetParameter("Loop", "true");
    EXPECT_EQ(Pairs(tag), (PairList{{"Loop", "true"}}));
    EXPECT_EQ(std::string(tag.GetParameter("LOOP").GetString()), "true");
    EXPECT_EQ(Pairs(tag), (PairList{{"loop", "true"}}));
}

TEST(PWFObjectTagTest, ReplacesTheFirstMatchAndAppendsNewNamesLowered)
{
    PWFObjectTag tag;
    tag.SetParameter("Quality", "high");
    tag.SetParameter("Menu", "false");
    tag.SetParameter("QUALITY", "low");
    // The replacement stopped at the first entry; the append walked them all.
    EXPECT_EQ(Pairs(tag), (PairList{{"quality", "low"}, {"menu", "false"}}));
    tag.SetParameter("WMode", "opaque");
    EXPECT_EQ(Pairs(tag), (PairList{{"quality", "low"}, {"menu", "false"}, {"wmode", "opaque"}}));
}

// A missing name gives an empty value. An index past the end or a negative one returns false and
// leaves both output strings untouched.
TEST(PWFObjectTagTest, AbsentNamesAndIndexesGiveNothing)
{
    PWFObjectTag tag;
    EXPECT_TRUE(tag.GetParameter("loop").IsEmpty());
    tag.SetParameter("loop", "true");
    EXPECT_TRUE(tag.GetParameter("play").IsEmpty());
    CAtlStringA name("kept"), value("kept");
    EXPECT_FALSE(tag.GetAt(1, name, value));
    EXPECT_FALSE(tag.GetAt(-1, name, value));
    EXPECT_EQ(std::string(name.GetString()), "kept");
    EXPECT_EQ(std::string(value.GetString()), "kept");
}

} // namespace
