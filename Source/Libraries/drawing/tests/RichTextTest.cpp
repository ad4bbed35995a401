// Attributed text: inserting and changing attributes, checked unit by unit
// against a plain model that keeps one record per unit.
#include "drawing/RichText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// One attribute record per unit: slow, and plainly right.
struct PlainText
{
    // One attribute record per unit, so attributes[i] always belongs to text[i].
    std::u16string text;
    std::vector<CRichTextAttributes> attributes;

    // The index is clamped into [0, size]. A negative index inserts at the front, and a
    // past-the-end index appends, which is what the tests expect of CRichText. Each inserted unit
    // gets its own copy of a.
    void Insert(int32_t index, std::u16string_view units, const CRichTextAttributes& a)
    {
        const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), text.size());
        text.insert(at, units);
        attributes.insert(attributes.begin() + static_cast<std::ptrdiff_t>(at), units.size(), a);
    }
    // A negative length means "to the end". The range is clipped to [max(start, 0), min(size,
    // start + length)). For example, start -3 with length 5 on ten units changes units 0 and 1
    // only. A start past the end changes nothing.
    void Modify(int32_t start, int32_t length, const std::function<void(CRichTextAttributes&)>& change)
    {
        const int32_t size = static_cast<int32_t>(text.size());
        const int32_t to = std::min(size, length < 0 ? size : start + length);
        for (int32_t i = std::max(start, 0); i < to; ++i)
            change(attributes[static_cast<size_t>(i)]);
    }
    // Scans forward to the first unit whose attributes differ from those at index. The result is
    // always at least index + 1.
    int32_t RunEnd(int32_t index) const
    {
        int32_t end = index + 1;
        while (end < static_cast<int32_t>(text.size()) &&
               attributes[static_cast<size_t>(end)] == attributes[static_cast<size_t>(index)])
            ++end;
        return end;
    }
};

// Run ends are compared as well as attribute values, so CRichText must also merge equal
// neighbouring stretches exactly as the per-unit model implies.
void ExpectSame(const CRichText& text, const PlainText& plain, const std::string& step)
{
    ASSERT_EQ(text.GetText(), plain.text) << step;
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        ASSERT_EQ(text.AttributesAt(i), plain.attributes[static_cast<size_t>(i)]) << step << " at " << i;
        ASSERT_EQ(text.RunEnd(i), plain.RunEnd(i)) << step << " at " << i;
    }
}

CRichTextAttributes Face(const char16_t* face, bool bold = false)
{
    CRichTextAttributes a;
    a.face = face;
    a.bold = bold;
    return a;
}

// "aaaa" with "bb" inserted at 2 gives the runs [0,2), [2,4) and [4,6).
TEST(RichText, InsertingSplitsAndJoinsStretches)
{
    CRichText text;
    text.Append(u"aaaa", Face(u"Serif"));
    text.Insert(2, u"bb", Face(u"Sans"));
    EXPECT_EQ(text.GetText(), u"aabbaa");
    EXPECT_EQ(text.RunEnd(0), 2);
    EXPECT_EQ(text.RunEnd(2), 4);
    EXPECT_EQ(text.RunEnd(5), 6);
    EXPECT_EQ(text.AttributesAt(3).face, u"Sans");
    // The same attributes as both neighbours: one stretch again.
    text.Insert(4, u"c", Face(u"Sans"));
    // Inserting "c" at 4 matches the Sans run on its left, so [2,5) becomes one run.
    EXPECT_EQ(text.RunEnd(2), 5);
    text.ModifyAttributes(2, 3, [](CRichTextAttributes& a) { a.face = u"Serif"; });
    EXPECT_EQ(text.RunEnd(0), 7);
    // Before the start and past the end; nothing for empty text.
    text.Insert(-5, u"<", Face(u"Serif"));
    text.Insert(99, u">", Face(u"Mono"));
    text.Insert(3, u"", Face(u"Mono"));
    EXPECT_EQ(text.GetText(), u"<aabbcaa>");
    // After the edits "<" is Serif like the merged body, so one run covers units 0 to 7. ">" is
    // Mono and stands alone.
    EXPECT_EQ(text.RunEnd(0), 8);
    EXPECT_EQ(text.AttributesAt(8).face, u"Mono");
    text.Clear();
    EXPECT_EQ(text.GetLength(), 0);
    text.ModifyAttributes(0, 5, [](CRichTextAttributes& a) { a.bold = true; });
    EXPECT_EQ(text.GetLength(), 0);
}

TEST(RichText, ChangesClipToTheText)
{
    CRichText text;
    PlainText plain;
    text.Append(u"0123456789", Face(u"Serif"));
    plain.Insert(0, u"0123456789", Face(u"Serif"));
    struct Change
    {
        int32_t start;
        int32_t length;
    };
    // Traced on ten units: {-3,5} touches 0–1, {8,10} touches 8–9, {4,-1} touches 4–9, {5,0} and
    // {12,3} touch nothing, and {3,1} touches 3. Each change toggles bold, so overlapping changes
    // both split runs and rejoin them.
    const Change changes[] = {{-3, 5}, {8, 10}, {4, -1}, {5, 0}, {12, 3}, {3, 1}};
    for (const Change& c : changes) {
        const auto bold = [](CRichTextAttributes& a) { a.bold = !a.bold; };
        text.ModifyAttributes(c.start, c.length, bold);
        plain.Modify(c.start, c.length, bold);
        ExpectSame(text, plain, std::to_string(c.start) + "+" + std::to_string(c.length));
    }
}

// Random edits of the kinds the reader, the layout view and the editing
// bridge make, checked after every step.
TEST(RichText, RandomEditsMatchTheUnitByUnitModel)
{
    // The fixed seed makes every run replay the same edits.
    std::mt19937 random(12345);
    const char16_t* faces[] = {u"", u"Serif", u"Sans"};
    for (int round = 0; round < 20; ++round) {
        CRichText text;
        PlainText plain;
        for (int step = 0; step < 60; ++step) {
            const int32_t length = text.GetLength();
            // The position runs from -1 to length + 1, so points just outside both ends get
            // exercised.
            const int32_t at = static_cast<int32_t>(random() % static_cast<unsigned>(length + 3)) - 1;
            const std::string name = std::to_string(round) + "/" + std::to_string(step);
            if (random() % 2 == 0) {
                const std::u16string units(1 + random() % 4, static_cast<char16_t>(u'a' + random() % 26));
                const CRichTextAttributes a = Face(faces[random() % 3], random() % 2 == 0);
                text.Insert(at, units, a);
                plain.Insert(at, units, a);
            } else {
                // The span runs from -1 to 6, and -1 means "to the end".
                const int32_t span = static_cast<int32_t>(random() % 8) - 1;
                const int32_t alignment = static_cast<int32_t>(random() % 3);
                const char16_t* face = faces[random() % 3];
                const auto change = [alignment, face](CRichTextAttributes& a) {
                    a.alignment = alignment;
                    a.face = face;
                };
                text.ModifyAttributes(at, span, change);
                plain.Modify(at, span, change);
            }
            ExpectSame(text, plain, name);
            // Stop the round after an ASSERT failure, because later steps would build on a state
            // that has already diverged.
            if (HasFatalFailure())
                return;
        }
    }
}

} // namespace
