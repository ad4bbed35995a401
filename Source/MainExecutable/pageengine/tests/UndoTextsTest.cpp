// The titles of the Undo and Redo menu items, over a translation that marks
// what it was asked for.
#include "pageengine/UndoTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string g_asked;

CAtlString Marked(const char* key)
{
    g_asked += std::string(key) + "|";
    CAtlString text(u"<");
    text += CAtlString(key);
    text += u">";
    return text;
}

TEST(UndoTextsTest, KindsOutsideTheTableHaveNoText)
{
    EXPECT_STREQ(UndoKindText(static_cast<tagUNDOREDOTYPE>(-1)), "");
    EXPECT_STREQ(UndoKindText(static_cast<tagUNDOREDOTYPE>(1000)), "");
    EXPECT_STREQ(UndoKindText(UNDOTYPE_COLOR), "Color");
    EXPECT_STREQ(UndoKindText(UNDOTYPE_INFINITE_CLONER), "Infinite Cloner");
    g_asked.clear();
    EXPECT_TRUE(TranslateUndoRedoAction(UNDOTYPE_PROPERTY_12, Marked).IsEmpty());
    // The empty text is never looked up.
    EXPECT_EQ(g_asked, "");
}

TEST(UndoTextsTest, TitleIsTheTranslatedWordThenTheTranslatedKind)
{
    g_asked.clear();
    EXPECT_EQ(FormatUndoRedoTitle("Undo", UNDOTYPE_MOVE, Marked), CAtlString(u"<Undo> <Move>"));
    EXPECT_EQ(g_asked, "Undo|Move|");
    EXPECT_EQ(FormatUndoRedoTitle("Redo", UNDOTYPE_NONE, Marked), CAtlString(u"<Redo> "));
}

} // namespace
