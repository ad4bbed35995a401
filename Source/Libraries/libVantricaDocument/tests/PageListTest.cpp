/*
 * Tests the page list through a CPageListModel that holds page order and page models, a
 * CPageListController that changes it, a fixed clock used for page names, and recording services
 * whose log, current page and undo stack the tests read. Each test first adds pages through the
 * controller, named page0.svg, page1.svg and so on in creation order, and clears the log. It then
 * checks the order, the current page and the notifications after adding, deleting, moving,
 * restoring, adding from templates, undoing and saving. The parameterised suites probe index
 * boundaries, where indexes at or past the page count append on add and are ignored on move.
 * Deleted pages leave the order but remain held by both model and controller.
 */
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/TemplateInfo.h"

#include "FixedDocumentClock.h"
#include "foundation/FilePathText.h"
#include "libVantricaDocument/TestSupport/RecordingDocumentServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PageListTest : public ::testing::Test
{
protected:
    // The model takes the services and clock, the controller takes the services and model; the
    // members are declared in that same order, so each exists before it is passed on.
    PageListTest() : model(&services, &clock), controller(&services, &model) {}

    // Appends n pages; "page0.svg" .. in order.
    void AddPages(int n)
    {
        // Index 0xFFFFFFFF appends, as the add cases show, so the pages end up in creation order.
        for (int i = 0; i < n; i++)
            controller.AddPage(0xFFFFFFFFu);
        // Clears the setup's notifications so that each test's log holds only what its own step
        // caused.
        services.log.clear();
    }
    // The page IDs in display order, converted to UTF-8 for easy comparison.
    std::vector<std::string> Order() const
    {
        CAtlArray<tagPAGEID> pages;
        model.GetPageIDs(pages);
        std::vector<std::string> names;
        for (UINT i = 0; i < pages.GetCount(); i++)
            names.push_back(FilePathText::ToUtf8(pages[i]));
        return names;
    }
    // For example, Page(3) gives "page3.svg".
    static tagPAGEID Page(int n)
    {
        CAtlString page;
        page.Format(u"page%i.svg", n);
        return page;
    }

    CFixedDocumentClock clock;
    CRecordingDocumentServices services;
    CPageListModel model;
    CPageListController controller;
};

struct AddCase
{
    // The index passed to AddPage after three pages exist, and the order expected afterwards.
    UINT index;
    std::vector<std::string> order;
};

class PageListAddTest : public PageListTest, public ::testing::WithParamInterface<AddCase>
{};

TEST_P(PageListAddTest, InsertsAtIndexOrAppends)
{
    AddPages(3);
    const tagPAGEID added = controller.AddPage(GetParam().index);
    // The name is page3.svg for every index: names follow creation order, not position.
    EXPECT_EQ(FilePathText::ToUtf8(added), "page3.svg");
    EXPECT_EQ(Order(), GetParam().order);
    EXPECT_EQ(services.log, (std::vector<std::string>{"OnPageAdded page3.svg"}));
}

// Indexes 0 and 1 insert before that position. Index 3 equals the page count, and 4, 99 and
// 0xFFFFFFFF lie past it; all four append.
INSTANTIATE_TEST_SUITE_P(Indexes, PageListAddTest,
                         ::testing::Values(AddCase{0, {"page3.svg", "page0.svg", "page1.svg", "page2.svg"}},
                                           AddCase{1, {"page0.svg", "page3.svg", "page1.svg", "page2.svg"}},
                                           AddCase{3, {"page0.svg", "page1.svg", "page2.svg", "page3.svg"}},
                                           AddCase{4, {"page0.svg", "page1.svg", "page2.svg", "page3.svg"}},
                                           AddCase{99, {"page0.svg", "page1.svg", "page2.svg", "page3.svg"}},
                                           AddCase{0xFFFFFFFFu, {"page0.svg", "page1.svg", "page2.svg", "page3.svg"}}));

struct DeleteCase
{
    int pages;
    int current; // -1: no page current
    int deleted;
    std::string newCurrent;
    std::vector<std::string> order;
};

class PageListDeleteTest : public PageListTest, public ::testing::WithParamInterface<DeleteCase>
{};

TEST_P(PageListDeleteTest, KeepsCurrentPageValid)
{
    const DeleteCase& c = GetParam();
    AddPages(c.pages);
    // A current value of -1 sets the empty page ID, so no page is current during the deletion.
    services.current = c.current >= 0 ? Page(c.current) : GetEmptyPageID();
    EXPECT_EQ(controller.DeletePage(Page(c.deleted)), S_OK);
    EXPECT_EQ(FilePathText::ToUtf8(services.current), c.newCurrent);
    EXPECT_EQ(Order(), c.order);
    EXPECT_FALSE(model.IsValidPageID(Page(c.deleted)));
    // The deleted page is still held, for undo.
    EXPECT_NE(model.GetPageModel(Page(c.deleted)), nullptr);
    EXPECT_NE(controller.GetPageController(Page(c.deleted)), nullptr);
}

// In the last case the fresh page is page1.svg, because page0.svg was already used by the deleted
// page.
INSTANTIATE_TEST_SUITE_P(Cases, PageListDeleteTest,
                         ::testing::Values(
                             // The current page in the middle: the following page becomes current.
                             DeleteCase{3, 1, 1, "page2.svg", {"page0.svg", "page2.svg"}},
                             // The current last page: the new last page becomes current.
                             DeleteCase{3, 2, 2, "page1.svg", {"page0.svg", "page1.svg"}},
                             // Another page: the current page stays.
                             DeleteCase{3, 0, 2, "page0.svg", {"page0.svg", "page1.svg"}},
                             // The only page: a fresh empty page replaces it and becomes current.
                             DeleteCase{1, 0, 0, "page1.svg", {"page1.svg"}}));

TEST_F(PageListTest, DeletingOnlyPageNotifiesNewPage)
{
    AddPages(1);
    services.current = Page(0);
    EXPECT_EQ(controller.DeletePage(Page(0)), S_OK);
    // Order matters here: the list change is reported first, then the new page, then the switch of
    // current page.
    EXPECT_EQ(services.log,
              (std::vector<std::string>{"OnPageListChanged", "OnPageAdded page1.svg", "SetCurrentPage page1.svg"}));
}

TEST_F(PageListTest, DeletingUnknownPageChangesNothing)
{
    AddPages(2);
    services.current = Page(0);
    // An ID that is not in the list still returns S_OK, but it changes neither the order nor the
    // log.
    EXPECT_EQ(controller.DeletePage(u"page9.svg"), S_OK);
    EXPECT_EQ(Order(), (std::vector<std::string>{"page0.svg", "page1.svg"}));
    EXPECT_TRUE(services.log.empty());
}

struct MoveCase
{
    int page;
    UINT index;
    std::vector<std::string> order;
};

class PageListMoveTest : public PageListTest, public ::testing::WithParamInterface<MoveCase>
{};

TEST_P(PageListMoveTest, MovesWithinRangeOnly)
{
    AddPages(5);
    controller.MovePage(Page(GetParam().page), GetParam().index);
    EXPECT_EQ(Order(), GetParam().order);
    // A move happens only for indexes below 5, the page count, and each move logs exactly one
    // entry; indexes 5 and 0xFFFFFFFF change nothing.
    const bool moved = GetParam().index < 5;
    EXPECT_EQ(services.log.size(), moved ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageListMoveTest,
    ::testing::Values(MoveCase{0, 2, {"page1.svg", "page2.svg", "page0.svg", "page3.svg", "page4.svg"}},
                      MoveCase{4, 0, {"page4.svg", "page0.svg", "page1.svg", "page2.svg", "page3.svg"}},
                      MoveCase{1, 4, {"page0.svg", "page2.svg", "page3.svg", "page4.svg", "page1.svg"}},
                      MoveCase{1, 5, {"page0.svg", "page1.svg", "page2.svg", "page3.svg", "page4.svg"}},
                      MoveCase{1, 0xFFFFFFFFu, {"page0.svg", "page1.svg", "page2.svg", "page3.svg", "page4.svg"}}));

TEST_F(PageListTest, ReadSideOfModel)
{
    EXPECT_EQ(model.GetNumberOfPages(), 0u);
    // On an empty list, index 0 gives an empty ID.
    EXPECT_TRUE(model.GetIDFromIndex(0).IsEmpty());
    EXPECT_EQ(model.GetPageModel(GetEmptyPageID()), nullptr);
    AddPages(3);
    EXPECT_EQ(model.GetNumberOfPages(), 3u);
    EXPECT_EQ(model.GetIDFromIndex(1), Page(1));
    // An index past the end, here 7 with three pages, gives the last page rather than an empty ID.
    EXPECT_EQ(model.GetIDFromIndex(7), Page(2));
    EXPECT_EQ(model.GetPageDisplayIndex(Page(2)), 2);
    // The ID comparison is case-sensitive, so a differently cased name is not found.
    EXPECT_EQ(model.GetPageDisplayIndex(u"PAGE2.svg"), -1);
    EXPECT_TRUE(model.VerifyPageIDUniqueness());
    EXPECT_EQ(model.GetPageModel(Page(1))->GetUniquePageID(), Page(1));
    EXPECT_EQ(model.GetPageModel(u"nothing.svg"), nullptr);
}

TEST_F(PageListTest, NewPageIsNamedAfterMomentInClockLocale)
{
    AddPages(1);
    const CNotePageModel* page = model.GetPageModel(Page(0));
    ASSERT_NE(page, nullptr);
    // ICU may put a narrow no-break space before "PM"; compare around it.
    const std::string name = FilePathText::ToUtf8(page->GetPageName());
    // The fixed clock's moment, in its default locale, gives a name that starts "Mar 5-2:07" and
    // ends "PM".
    EXPECT_EQ(name.rfind("Mar 5-2:07", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 2), "PM") << name;
}

TEST_F(PageListTest, PageNameFollowsLocale)
{
    // The same moment under de_DE changes the month name, which shows the locale is taken from the
    // clock passed in.
    CFixedDocumentClock german("de_DE");
    const std::string name = FilePathText::ToUtf8(MakeDefaultPageName(german));
    EXPECT_EQ(name.rfind("März 5-2:07", 0), 0u) << name;
}

TEST_F(PageListTest, UndoAndRedoOfDeletionRestoreOrderAndCurrentPage)
{
    AddPages(3);
    services.current = Page(1);
    // The record must be pushed before the deletion, since it captures the order and current page
    // as they stand at that moment.
    EXPECT_EQ(controller.PushPageListforUndo(UNDOTYPE_DELETE_PAGE), 0u);
    EXPECT_EQ(controller.DeletePage(Page(1)), S_OK);
    EXPECT_EQ(services.current, Page(2));

    // Undo restores both the order and page1 as current, and leaves the deletion available to
    // redo.
    services.undo.Undo();
    EXPECT_EQ(Order(), (std::vector<std::string>{"page0.svg", "page1.svg", "page2.svg"}));
    EXPECT_EQ(services.current, Page(1));
    EXPECT_EQ(services.undo.GetRedoType(), UNDOTYPE_DELETE_PAGE);

    services.undo.Redo();
    EXPECT_EQ(Order(), (std::vector<std::string>{"page0.svg", "page2.svg"}));
    // The page current when the record was made is gone: the first page.
    EXPECT_EQ(services.current, Page(0));
}

TEST_F(PageListTest, RestoreWithUnknownCurrentPageMakesFirstCurrent)
{
    AddPages(2);
    CAtlArray<tagPAGEID> order;
    order.Add(Page(1));
    order.Add(Page(0));
    // page7.svg is not in the list, so the first page of the given order, page1, becomes current;
    // the log shows the list change, then the new current page.
    controller.RestorePageList(order, u"page7.svg");
    EXPECT_EQ(Order(), (std::vector<std::string>{"page1.svg", "page0.svg"}));
    EXPECT_EQ(services.log, (std::vector<std::string>{"OnPageListChanged", "SetCurrentPage page1.svg"}));
}

TEST_F(PageListTest, AddFromTemplateTakesTemplateIdAndName)
{
    AddPages(1);
    services.current = Page(0);
    CTemplateInfo info(nullptr);
    info.m_PageID = u"page42.svg";
    info.m_strTitle = u"Fractions";
    // The template's ID and title become the new page's ID and name; the page is appended and
    // becomes current.
    EXPECT_EQ(controller.AddPageFromTemplateInfo(0xFFFFFFFFu, &info, false), S_OK);
    EXPECT_EQ(Order(), (std::vector<std::string>{"page0.svg", "page42.svg"}));
    EXPECT_EQ(services.current, tagPAGEID(u"page42.svg"));
    EXPECT_EQ(FilePathText::ToUtf8(model.GetPageModel(u"page42.svg")->GetPageName()), "Fractions");
}

TEST_F(PageListTest, AddFromTemplateReplacesEmptyCurrentPage)
{
    AddPages(2);
    services.current = Page(1);
    CTemplateInfo info(nullptr);
    // With true, the current page1 is removed and a new page is inserted at index 0. The template
    // has no ID, so the new page gets the next generated name, page2.svg, and becomes current.
    EXPECT_EQ(controller.AddPageFromTemplateInfo(0, &info, true), S_OK);
    EXPECT_EQ(Order(), (std::vector<std::string>{"page2.svg", "page0.svg"}));
    EXPECT_EQ(services.current, Page(2));
}

TEST_F(PageListTest, FailedTemplateLoadKeepsPageButNotCurrent)
{
    AddPages(1);
    services.current = Page(0);
    // A null template gives E_INVALIDARG, yet page1 has already been added to the list; only the
    // switch to it is skipped.
    EXPECT_EQ(controller.AddPageFromTemplateInfo(0xFFFFFFFFu, nullptr, false), E_INVALIDARG);
    EXPECT_EQ(Order(), (std::vector<std::string>{"page0.svg", "page1.svg"}));
    EXPECT_EQ(services.current, Page(0));
}

TEST_F(PageListTest, TemplateWithHeldIdKeepsHeldPage)
{
    AddPages(2);
    CNotePageModel* held = model.GetPageModel(Page(1));
    (void)controller.DeletePage(Page(1));
    CTemplateInfo info(nullptr);
    info.m_PageID = Page(1);
    // page1 is still held after deletion, so a template carrying its ID brings back that same
    // model object, shown by pointer equality.
    EXPECT_EQ(controller.AddPageFromTemplateInfo(0xFFFFFFFFu, &info, false), S_OK);
    EXPECT_EQ(model.GetPageModel(Page(1)), held);
}

// Records the index of each finished page and ignores the other progress calls.
class CRecordingProgress : public ILoadSaveProgressNotify
{
public:
    void OnPageFinished(UINT index) override { pages.push_back(index); }
    void SetPos(UINT) override {}
    void OnAttachmentFinished(UINT) override {}
    std::vector<UINT> pages;
};

TEST_F(PageListTest, SaveReportsProgressForEveryPosition)
{
    AddPages(3);
    CRecordingProgress progress;
    // Even with page1 current and XSAVE_CURRENT, progress is reported for each page, 0 through 2,
    // in order.
    EXPECT_EQ(model.SaveToXML(nullptr, Page(1), XSAVE_CURRENT, &progress), S_OK);
    EXPECT_EQ(progress.pages, (std::vector<UINT>{0, 1, 2}));
}

TEST_F(PageListTest, FullRedrawOfPageAsksForWholePageAndThumbnail)
{
    AddPages(1);
    controller.GetPageController(Page(0))->RequestFullRedraw();
    // A full redraw logs one whole-page redraw, followed by a thumbnail change for that same page.
    EXPECT_EQ(services.log, (std::vector<std::string>{"RedrawPage", "OnThumbnailChanged page0.svg"}));
}

} // namespace
