// The load and save progress window: the Part's own report sequences, and
// the reports the real engine makes while it saves and loads generated
// lessons of several page and attachment counts, each looked at in the
// shared progress window right after it arrived.
#include "docwindow/document/DocumentParent.h"
#include "docwindow/document/ProgressDelegate.h"
#include "docwindow/document/ProgressWnd.h"

#include "TestSupport/PreferenceFolders.h"
#include "TestSupport/ScratchFolder.h"

#include "foundation/AtlArray.h"
#include "libVantricaDocument/AttachmentsController.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "libVantricaDocument/TestSupport/DocumentPtr.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// What the shared window shows; a bar that moves by itself has value -2.
struct tagSHOWN
{
    // Whether the window is visible, the bar's range and value, and the label text.
    bool visible = false;
    int minimum = 0, maximum = 0, value = 0;
    QString text;
    // The defaulted == compares every field, so whole snapshots can be compared, and operator<<
    // below prints them when a check fails.
    bool operator==(const tagSHOWN&) const = default;
};

std::ostream& operator<<(std::ostream& out, const tagSHOWN& shown)
{
    return out << (shown.visible ? "shown " : "hidden ") << shown.minimum << ".." << shown.maximum << " at "
               << shown.value << " '" << shown.text.toStdString() << "'";
}

tagSHOWN Shown(ProgressDelegate& delegate)
{
    const QProgressBar* bar = delegate.progress();
    // Qt shows a busy bar when minimum equals maximum; its value is then reported as -2, so
    // snapshots do not depend on it.
    const bool moving = bar->maximum() == bar->minimum();
    return {delegate.window()->isVisible(), bar->minimum(), bar->maximum(), moving ? -2 : bar->value(),
            delegate.text()->text()};
}

// One report of the engine and what the window showed before and after it.
struct tagREPORT
{
    // True for a page report, false for an attachment report.
    bool page;
    // The index the engine passed with the report.
    UINT number;
    tagSHOWN before, after;
};

// Hands each report on to the progress object and notes the window.
class CObservedProgress : public ILoadSaveProgressNotify
{
public:
    CObservedProgress(CProgressWnd& progress, ProgressDelegate& delegate) : m_progress(progress), m_delegate(delegate)
    {}
    // Page and attachment reports are recorded; SetPos is passed on without a record.
    void OnPageFinished(UINT index) override { Report(true, index, [&] { m_progress.OnPageFinished(index); }); }
    void SetPos(UINT position) override { m_progress.SetPos(position); }
    void OnAttachmentFinished(UINT index) override
    {
        Report(false, index, [&] { m_progress.OnAttachmentFinished(index); });
    }
    std::vector<tagREPORT> reports;

private:
    template <typename Call>
    void Report(bool page, UINT number, Call call)
    {
        // The snapshot before the call lets a test show that a report changed nothing.
        const tagSHOWN before = Shown(m_delegate);
        call();
        reports.push_back({page, number, before, Shown(m_delegate)});
    }
    // Held by reference, so the progress window and delegate must outlive this object.
    CProgressWnd& m_progress;
    ProgressDelegate& m_delegate;
};

class ProgressWndTest : public PreferenceFoldersTest
{
protected:
    void SetUp() override
    {
        PreferenceFoldersTest::SetUp();
        ASSERT_TRUE(m_files.IsReady());
    }

    // A lesson of so many pages (each with a line on it) and attachments,
    // saved to a package.
    DocumentPtr MakeLesson(UINT pages, UINT attachments)
    {
        // EXPECT rather than ASSERT, since this helper returns a value; a failed create or init
        // gives nullptr, which callers assert on.
        DocumentPtr document(CreateVantricaDocument(u"Untitled", &m_parent, COrvelFilePath(), COrvelFilePath()));
        EXPECT_NE(document, nullptr);
        if (document == nullptr || FAILED(document->CreateNewEmptyVantrica()))
            return nullptr;
        // A new empty lesson has one page, so pages - 1 more are added.
        for (UINT i = 1; i < pages; i++)
            document->GetPageListController()->AddPage(0);
        CAtlArray<COrvelFilePath> files;
        for (UINT i = 0; i < attachments; i++) {
            const std::string name = "notes" + std::to_string(i) + ".txt";
            // Each file differs in size (100 + i bytes), so no two attachments are the same.
            EXPECT_TRUE(m_files.Write(name, std::string(100 + i, 'x')));
            files.Add(COrvelFilePath(CAtlString(m_files.U16(name).c_str())));
        }
        if (attachments > 0)
            document->GetAttachmentsController()->AddThesePaths(files, false);
        return document;
    }
    COrvelFilePath PackagePath(const std::string& name) const
    {
        return COrvelFilePath(CAtlString(m_files.U16(name).c_str()));
    }

    ScratchFolder m_files;
    // The parent that every engine document made here is created with.
    CDocumentParent m_parent{nullptr, nullptr, nullptr};
    ProgressDelegate m_delegate;
};

TEST_F(ProgressWndTest, SavingFivePagesAndTwoAttachmentsFollowsEverySecondPage)
{
    // With 5 pages and 2 attachments the bar runs from 0 to 6, that is pages + attachments - 1.
    CProgressWnd progress(nullptr, &m_delegate, QStringLiteral("Saving Vantrica File"), 5, 2);
    EXPECT_EQ(m_delegate.window()->windowTitle(), "Saving Vantrica File");
    EXPECT_TRUE(m_delegate.cancelButton()->isHidden());
    EXPECT_TRUE(m_delegate.window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(Shown(m_delegate), (tagSHOWN{false, 0, 6, 0, "Saving Page 1..."}));

    struct Step
    {
        bool page;
        UINT number;
        tagSHOWN after;
    };
    // Odd pages (1, 3) change nothing, and even page n sets the value to n + 1. The window appears
    // at page 2. Attachment n sets the value to min(pages + n, 6), so attachment 2 gives 7, capped
    // at 6, and the text is cleared.
    const Step steps[] = {
        {true, 0, {false, 0, 6, 1, "Saving page 2 of 5"}},
        {true, 1, {false, 0, 6, 1, "Saving page 2 of 5"}},
        {true, 2, {true, 0, 6, 3, "Saving page 4 of 5"}},
        {true, 3, {true, 0, 6, 3, "Saving page 4 of 5"}},
        {true, 4, {true, 0, 6, 5, "Saving attachment 1 of 2"}},
        {false, 1, {true, 0, 6, 6, "Saving attachment 2 of 2"}},
        {false, 2, {true, 0, 6, 6, ""}},
    };
    for (const Step& step : steps) {
        if (step.page)
            progress.OnPageFinished(step.number);
        else
            progress.OnAttachmentFinished(step.number);
        EXPECT_EQ(Shown(m_delegate), step.after) << (step.page ? "page " : "attachment ") << step.number;
    }
}

TEST_F(ProgressWndTest, TheLastPageWithoutAttachmentsClearsTheText)
{
    CProgressWnd progress(nullptr, &m_delegate, QStringLiteral("Saving"), 3, 0);
    // With 3 pages and no attachments the maximum is 2. Page 2 would give the value 3, so the bar
    // stops at 2 and the text is cleared.
    progress.OnPageFinished(2);
    // The bar stops at its end.
    EXPECT_EQ(Shown(m_delegate), (tagSHOWN{true, 0, 2, 2, ""}));
}

TEST_F(ProgressWndTest, LoadingShowsAMovingBarAndCountsEverySecondPage)
{
    // The loading form has no counts and stays hidden until Show.
    CProgressWnd progress(nullptr, &m_delegate);
    EXPECT_FALSE(m_delegate.window()->isVisible());
    progress.Show();
    EXPECT_EQ(m_delegate.window()->windowTitle(), "Loading Vantrica File");
    EXPECT_EQ(Shown(m_delegate), (tagSHOWN{true, 0, 0, -2, "Loading Page 1..."}));
    // An odd page after the first leaves the text as it was; page 2 names itself, and page 3
    // leaves "Loaded page 2" in place.
    progress.OnPageFinished(1);
    EXPECT_EQ(Shown(m_delegate).text, "Loading Page 1...");
    progress.OnPageFinished(2);
    EXPECT_EQ(Shown(m_delegate), (tagSHOWN{true, 0, 0, -2, "Loaded page 2"}));
    progress.OnPageFinished(3);
    EXPECT_EQ(Shown(m_delegate).text, "Loaded page 2");
    progress.OnAttachmentFinished(0);
    EXPECT_EQ(Shown(m_delegate), (tagSHOWN{true, 0, 0, -2, "Loading attachment 1"}));
}

TEST_F(ProgressWndTest, DestructionHidesTheWindowAndForgetsTheCancelFlag)
{
    auto progress = std::make_unique<CProgressWnd>(nullptr, &m_delegate);
    progress->Show();
    // A press of cancel while the window is alive sets the flag of this progress object.
    m_delegate.cancelPressed();
    EXPECT_TRUE(progress->IsCancelled());
    progress.reset();
    EXPECT_FALSE(m_delegate.window()->isVisible());
    // The flag lived in the object that is gone: pressing cancel now
    // writes nowhere (the sanitizers watch).
    m_delegate.cancelPressed();
    // A click on the real button after destruction must change nothing either.
    m_delegate.cancelButton()->click();
    EXPECT_FALSE(m_delegate.window()->isVisible());
}

// ------------------------------------------------------- the real engine

struct LessonCase
{
    UINT pages;
    UINT attachments;
};

class EngineProgress : public ProgressWndTest, public ::testing::WithParamInterface<LessonCase>
{
};

TEST_P(EngineProgress, SavingShowsTheWindowFromTheThirdPageAndFollowsEachEvenReport)
{
    const UINT pages = GetParam().pages;
    const UINT attachments = GetParam().attachments;
    DocumentPtr lesson = MakeLesson(pages, attachments);
    ASSERT_NE(lesson, nullptr);
    ASSERT_EQ(lesson->GetPageListModel()->GetNumberOfPages(), pages);
    ASSERT_EQ(lesson->GetAttachmentsModel()->GetNumberOfAttachments(), attachments);
    std::vector<tagREPORT> reports;
    {
        // The window is scoped to the save, so the check after the block shows destruction hides
        // it.
        CProgressWnd progress(nullptr, &m_delegate, QStringLiteral("Saving Vantrica File"), pages, attachments);
        CObservedProgress observed(progress, m_delegate);
        ASSERT_EQ(lesson->SaveToVantricaFile(PackagePath("lesson.vantrica"), &observed, false), S_OK);
        reports = observed.reports;
    }
    EXPECT_FALSE(m_delegate.window()->isVisible());
    ASSERT_FALSE(reports.empty());

    bool shown = false;
    for (const tagREPORT& report : reports) {
        const std::string where = (report.page ? "page " : "attachment ") + std::to_string(report.number);
        EXPECT_EQ(report.after.minimum, 0) << where;
        // A bar that shows a position has at least one step.
        EXPECT_EQ(report.after.maximum, std::max(1, static_cast<int>(pages + attachments) - 1)) << where;
        // The window becomes visible with page 2's report and stays visible for every later
        // report.
        if (report.page && report.number == 2)
            shown = true;
        EXPECT_EQ(report.after.visible, shown) << where;
        // Odd page reports must leave the window exactly as it was.
        if (report.page && report.number % 2 != 0) {
            EXPECT_EQ(report.after, report.before) << where << " changed the window";
            continue;
        }
        if (report.page) {
            const UINT n = report.number;
            // Page n sets the value to n + 1, capped at the maximum. After the last page the text
            // turns to the first attachment, or is cleared when there are none.
            EXPECT_EQ(report.after.value, std::min<int>(static_cast<int>(n + 1), report.after.maximum)) << where;
            const QString text = n + 1 != pages ? QString("Saving page %1 of %2").arg(n + 2).arg(pages)
                                 : attachments > 0 ? QString("Saving attachment 1 of %1").arg(attachments)
                                                   : QString();
            EXPECT_EQ(report.after.text, text) << where;
        } else {
            const UINT n = report.number;
            // Attachment n sets the value to pages + n, capped at the maximum; the last attachment
            // clears the text.
            EXPECT_EQ(report.after.value, std::min<int>(static_cast<int>(pages + n), report.after.maximum)) << where;
            const QString text =
                n != attachments ? QString("Saving attachment %1 of %2").arg(n + 1).arg(attachments) : QString();
            EXPECT_EQ(report.after.text, text) << where;
        }
    }
    // The engine reports page 2 only when there are at least 3 pages, so smaller saves never show
    // the window.
    const bool reportsTwo = std::any_of(reports.begin(), reports.end(),
                                        [](const tagREPORT& r) { return r.page && r.number == 2; });
    EXPECT_EQ(reportsTwo, pages >= 3) << "a save of " << pages << " pages";
}

TEST_P(EngineProgress, LoadingCountsThePagesReadUnderAMovingBar)
{
    const UINT pages = GetParam().pages;
    {
        DocumentPtr lesson = MakeLesson(pages, GetParam().attachments);
        ASSERT_NE(lesson, nullptr);
        // Saved without a progress object; only the load below is watched.
        ASSERT_EQ(lesson->SaveToVantricaFile(PackagePath("lesson.vantrica"), nullptr, false), S_OK);
    }
    DocumentPtr loaded(CreateVantricaDocument(u"Untitled", &m_parent, COrvelFilePath(), COrvelFilePath()));
    ASSERT_NE(loaded, nullptr);
    std::vector<tagREPORT> reports;
    {
        CProgressWnd progress(nullptr, &m_delegate);
        progress.Show();
        EXPECT_EQ(Shown(m_delegate), (tagSHOWN{true, 0, 0, -2, "Loading Page 1..."}));
        CObservedProgress observed(progress, m_delegate);
        ASSERT_EQ(loaded->OpenFile(PackagePath("lesson.vantrica"), &observed, false), S_OK);
        reports = observed.reports;
    }
    EXPECT_FALSE(m_delegate.window()->isVisible());
    EXPECT_EQ(loaded->GetPageListModel()->GetNumberOfPages(), pages);
    // Loading gives one report per page, numbered from 1, while saving numbers its pages from 0.
    ASSERT_EQ(reports.size(), pages);
    for (UINT i = 0; i < pages; i++) {
        const tagREPORT& report = reports[i];
        ASSERT_TRUE(report.page);
        EXPECT_EQ(report.number, i + 1);
        // Even pages name themselves. Page 1 keeps the first text, and each later odd page keeps
        // the text of the even page before it.
        const QString text = report.number % 2 == 0 ? QString("Loaded page %1").arg(report.number)
                             : report.number == 1   ? QString("Loading Page 1...")
                                                    : QString("Loaded page %1").arg(report.number - 1);
        EXPECT_EQ(report.after, (tagSHOWN{true, 0, 0, -2, text})) << "page " << report.number;
    }
}

// The cases cover saves too short to show the window (1 and 2 pages), the first that shows it (3),
// and lessons with attachments, one of them with more attachments than pages.
INSTANTIATE_TEST_SUITE_P(Lessons, EngineProgress,
                         testing::Values(LessonCase{1, 0}, LessonCase{2, 0}, LessonCase{3, 0}, LessonCase{5, 2},
                                         LessonCase{12, 3}, LessonCase{2, 4}),
                         [](const testing::TestParamInfo<LessonCase>& info) {
                             // Names each case by its counts, for example 5Pages2Attachments.
                             return std::to_string(info.param.pages) + "Pages" +
                                    std::to_string(info.param.attachments) + "Attachments";
                         });

} // namespace
