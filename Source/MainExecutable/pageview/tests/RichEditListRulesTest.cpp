// Where the caret and the ends of a selection may stop around a marker.
#include "RichTextTestSupport.h"

#include "pageview/RichEditListRules.h"

#include <gtest/gtest.h>

using namespace RichTextTest;

struct MarkerRangeCase
{
    const char* name;
    CRichTextRange before;
    CRichTextRange proposed;
    CRichTextRange caret;     // after the caret rule
    CRichTextRange selection; // after the selection rule
};

class RichEditListRulesRange : public ::testing::TestWithParam<MarkerRangeCase>
{};

// "ab\n· cd\n· ": the gaps between a dot and its space are at 4 and 9.
TEST_P(RichEditListRulesRange, StepsOutOfTheGap)
{
    QTextDocument document;
    SetLines(&document, {"ab", "· cd", "· "});
    const CRichTextStorage storage(&document);
    const MarkerRangeCase& c = GetParam();
    EXPECT_EQ(CRichEditListRules::CaretOutOfMarker(storage, c.before, c.proposed), c.caret);
    EXPECT_EQ(CRichEditListRules::SelectionOutOfMarker(storage, c.proposed), c.selection);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RichEditListRulesRange,
    ::testing::Values(MarkerRangeCase{"FromTheRightToBeforeTheDot", {5, 0}, {4, 0}, {3, 0}, {5, 0}},
                      MarkerRangeCase{"FromTheLeftToAfterTheSpace", {3, 0}, {4, 0}, {5, 0}, {5, 0}},
                      MarkerRangeCase{"AtTheTextsEndAMarkerWithoutText", {0, 0}, {9, 0}, {10, 0}, {10, 0}},
                      MarkerRangeCase{"ASelectionIsNotACaret", {0, 0}, {4, 2}, {4, 2}, {5, 1}},
                      MarkerRangeCase{"ASelectionEndingInTheGap", {0, 0}, {1, 3}, {1, 3}, {1, 4}},
                      MarkerRangeCase{"BothEnds", {0, 0}, {4, 5}, {4, 5}, {5, 5}},
                      MarkerRangeCase{"NoMarker", {0, 0}, {1, 0}, {1, 0}, {1, 0}},
                      MarkerRangeCase{"TheTextsStart", {3, 0}, {0, 0}, {0, 0}, {0, 0}}),
    [](const ::testing::TestParamInfo<MarkerRangeCase>& info) { return std::string(info.param.name); });
