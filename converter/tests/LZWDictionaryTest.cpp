// How the LZW dictionary grows and recycles, fed directly.
#include "converter/LZWDictionary.h"

#include "LZWTestData.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ZRK;
using ZRKTest::Phrase;

namespace {

constexpr INT kNone = CLZWDictionary::kNone;

std::unique_ptr<CLZWDictionary> NewDictionary()
{
    return std::make_unique<CLZWDictionary>();
}

void Learn(CLZWDictionary& d, INT previous, const std::string& phrase, LONG previousLength)
{
    d.UpdateDictionary(previous, reinterpret_cast<const BYTE*>(phrase.data()), static_cast<LONG>(phrase.size()),
                       previousLength);
}

// Fills every phrase code with two-byte phrases that are all leaves:
// 256 = 00 00, 257 = 00 01, ... in the order of the codes.
void FillWithLeaves(CLZWDictionary& d)
{
    for (INT n = 0; d.GetSize() <= CLZWDictionary::kLastPhraseCode; ++n) {
        const std::string next(1, static_cast<char>(n % 256));
        Learn(d, n / 256, next, 1);
    }
}

TEST(LZWDictionaryTest, StartsWithTheBytesAndNoPhrases)
{
    auto d = NewDictionary();
    EXPECT_EQ(d->GetSize(), 256);
    EXPECT_EQ(d->GetCharacter(65), 'A');
    EXPECT_EQ(d->GetParent(65), kNone);
    EXPECT_EQ(d->GetCharacter(300), 0xFF);
    EXPECT_EQ(d->FindChild(65, 'B'), kNone);
    EXPECT_FALSE(d->IsAssigned(256));
    EXPECT_TRUE(d->IsAssigned(255));
}

TEST(LZWDictionaryTest, AddsThePreviousPhraseWithUpToFourCharacters)
{
    auto d = NewDictionary();
    Learn(*d, 'x', "abcdef", 1);
    EXPECT_EQ(d->GetSize(), 260);
    EXPECT_EQ(Phrase(*d, 256), "xa");
    EXPECT_EQ(Phrase(*d, 259), "xabcd");
    // What exists already is walked, not added again.
    Learn(*d, 'x', "abz", 1);
    EXPECT_EQ(d->GetSize(), 261);
    EXPECT_EQ(Phrase(*d, 260), "xabz");
    // No previous code: nothing to learn.
    Learn(*d, kNone, "abc", 0);
    EXPECT_EQ(d->GetSize(), 261);
}

TEST(LZWDictionaryTest, GrowthStopsAtOneHundredCharacters)
{
    auto d = NewDictionary();
    Learn(*d, 'x', "abcd", 98);
    EXPECT_EQ(d->GetSize(), 258);
    Learn(*d, 'y', "abcd", 100);
    Learn(*d, 'z', "abcd", 101);
    EXPECT_EQ(d->GetSize(), 258);
}

TEST(LZWDictionaryTest, AFullDictionaryRecyclesTheNextLeafInTurn)
{
    auto d = NewDictionary();
    FillWithLeaves(*d);
    EXPECT_EQ(d->GetSize(), 8191);
    EXPECT_EQ(Phrase(*d, 256), std::string("\0\0", 2));
    EXPECT_EQ(d->FindChild(0, 0), 256);

    Learn(*d, 'Q', "R", 1);
    EXPECT_EQ(d->GetSize(), 8191);
    EXPECT_EQ(Phrase(*d, 256), "QR");
    EXPECT_EQ(d->FindChild(0, 0), kNone) << "the leaf left its old parent";
    EXPECT_EQ(d->FindChild(0, 1), 257) << "its siblings stay";
    EXPECT_EQ(d->FindChild('Q', 'R'), 256);

    Learn(*d, 'Q', "S", 1);
    EXPECT_EQ(Phrase(*d, 257), "QS");
    EXPECT_EQ(d->FindChild('Q', 'R'), 256);
    EXPECT_EQ(d->FindChild('Q', 'S'), 257);
}

TEST(LZWDictionaryTest, RecyclingSkipsTheNodeBeingExtended)
{
    auto d = NewDictionary();
    FillWithLeaves(*d);
    // 256 (00 00) is the next leaf in turn, but it is the one being extended.
    Learn(*d, 256, "Z", 2);
    EXPECT_EQ(Phrase(*d, 257), std::string("\0\0Z", 3));
    EXPECT_EQ(d->FindChild(256, 'Z'), 257);
    // 256 now has a child; the round goes on after 257.
    Learn(*d, 'Q', "R", 1);
    EXPECT_EQ(Phrase(*d, 258), "QR");
}

TEST(LZWDictionaryTest, RecyclingGoesRoundToTheFirstPhraseCode)
{
    auto d = NewDictionary();
    FillWithLeaves(*d);
    // 7,935 new phrases, each under a root the filling did not use.
    for (INT n = 0; n < 7935; ++n)
        Learn(*d, 100 + n / 256, std::string(1, static_cast<char>(n % 256)), 1);
    // Every code was taken once in turn, 8190 last...
    EXPECT_EQ(Phrase(*d, 256), std::string("d\0", 2));
    EXPECT_EQ(Phrase(*d, 8190), std::string("\x82\xFE", 2));
    // ...and the next round starts again at 256.
    Learn(*d, 'A', "A", 1);
    EXPECT_EQ(Phrase(*d, 256), "AA");
}

TEST(LZWDictionaryTest, ADictionaryWithoutAFreeLeafAddsNothing)
{
    auto d = NewDictionary();
    // One chain through every phrase code (a previous length of 0 lifts the
    // limit on growth): only its end, the node being extended, is a leaf.
    INT end = 'A';
    while (d->GetSize() <= CLZWDictionary::kLastPhraseCode) {
        Learn(*d, end, "aaaa", 0);
        end = d->GetSize() - 1;
    }
    ASSERT_EQ(end, 8190);
    Learn(*d, end, "b", 0);
    EXPECT_EQ(d->FindChild(end, 'b'), kNone);
    EXPECT_EQ(d->GetParent(8190), 8189);
    // Longer than any code may stand for.
    BYTE phrase[CLZWDictionary::kMaxPhraseLength];
    EXPECT_EQ(d->GetPhrase(8190, phrase), 0);
}

} // namespace
