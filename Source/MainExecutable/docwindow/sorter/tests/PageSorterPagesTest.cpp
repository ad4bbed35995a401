// The document's pages as the page sorter sees them: counts, the current
// page and pages by their place, with and without a document.
#include "PageSorterFixture.h"

#include "docwindow/sorter/PageSorterPages.h"

namespace {

class PageSorterPagesTest : public PageSorterFixture
{
};

TEST_F(PageSorterPagesTest, WithoutADocumentThereAreNoPages)
{
    CPageSorterPages pages;
    EXPECT_EQ(pages.PageCount(), 0);
    EXPECT_FALSE(pages.IsPageIndex(0));
    EXPECT_TRUE(pages.CurrentPage().IsEmpty());
    EXPECT_EQ(pages.CurrentIndex(), -1);
    EXPECT_TRUE(pages.PageAt(0).IsEmpty());
    EXPECT_EQ(pages.CurrentPageName(), CAtlString());
}

TEST_F(PageSorterPagesTest, AnswersFromTheDocumentAtEachQuestion)
{
    MakePages(3, 1);
    CPageSorterPages pages;
    pages.SetDocument(document);
    EXPECT_EQ(pages.PageCount(), 3);
    EXPECT_TRUE(pages.IsPageIndex(2));
    EXPECT_FALSE(pages.IsPageIndex(3));
    EXPECT_FALSE(pages.IsPageIndex(-1));
    EXPECT_EQ(pages.CurrentIndex(), 1);
    EXPECT_EQ(pages.CurrentPage(), Id(1));
    EXPECT_EQ(pages.IndexOf(Id(2)), 2);
    EXPECT_EQ(pages.PageAt(2), Id(2));
    EXPECT_TRUE(pages.PageAt(3).IsEmpty());
    EXPECT_EQ(pages.CurrentPageName(), CAtlString(u"P1"));
    EXPECT_EQ(pages.NameAt(0), CAtlString(u"P0"));
    EXPECT_EQ(pages.NameAt(5), CAtlString());

    // Nothing is kept: a change of the current page shows at once.
    State().SetCurrentPage(Id(2), true);
    EXPECT_EQ(pages.CurrentIndex(), 2);
    EXPECT_EQ(pages.CurrentPageName(), CAtlString(u"P2"));
}

} // namespace
