// Moving gallery items across the gallery's borders (file names on a
// pasteboard, what a pasteboard holds or chosen files added to a folder,
// items put on the page) and the gallery's two questions.
#include "GalleryCommandsFixture.h"

#include "gallery/model/GallerySearchResults.h"

#include <QApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

// Wraps a Qt path string as the gallery's file path type, for the file lists handed to
// convertFilesAndAddToGallery.
COrvelFilePath GalleryHelperPath(const QString& path)
{
    return COrvelFilePath(AtlStringFromQ(path));
}

} // namespace

// Only gallery items that have a file on disk become pasteboard URLs, in the order they are
// passed; folders are skipped, and a call that finds no usable file fails and leaves the data
// untouched.
TEST_F(GalleryCommandsTest, ItemFilesGoToAPasteboardInOrderAndNothingElseDoes)
{
    CGalleryActivity* folder = FolderWithItems({"pb1", "pb2", "pb3"});
    std::vector<CGalleryObject*> items = ItemsOf(folder);
    ASSERT_EQ(items.size(), 3u);
    // Reversing the items means a pass cannot come from the order in which they were created; the
    // expected URL order is the reversed one.
    std::reverse(items.begin(), items.end());
    QMimeData data;
    // The folder sits between items but adds no URL, so three objects in give exactly three URLs.
    EXPECT_EQ(GalleryHelper::addObjectsToPasteboard(&data, Array({items[0], folder, items[1], items[2]})), S_OK);
    ASSERT_EQ(data.urls().size(), 3);
    {
        // The item paths are read while holding the gallery lock, as every other read of gallery
        // objects in this file does.
        const CGalleryLockScope lock;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(data.urls().at(i).toLocalFile(),
                      QStringFromAtl(static_cast<CGalleryFile*>(items[i])->GetHrefFilePath().GetFilePathString()));
    }

    // Folders only, or items whose files are gone: the data stays as it was.
    QMimeData untouched;
    untouched.setText(QStringLiteral("before"));
    // Neither a folder nor the top content object has a file, so nothing qualifies and the call
    // returns E_FAIL.
    EXPECT_EQ(GalleryHelper::addObjectsToPasteboard(&untouched, Array({folder, MyContent()})), E_FAIL);
    QString file;
    {
        const CGalleryLockScope lock;
        file = QStringFromAtl(static_cast<CGalleryFile*>(items[0])->GetHrefFilePath().GetFilePathString());
    }
    // Deleting the first item's file on disk leaves an item whose file is gone, which must fail in
    // the same way as a folder does.
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(GalleryHelper::addObjectsToPasteboard(&untouched, Array({items[0]})), E_FAIL);
    // Still only the text format: a failing call adds no URL list at all, not even an empty one.
    EXPECT_EQ(untouched.formats(), QStringList{QStringLiteral("text/plain")});
    EXPECT_EQ(untouched.text(), QStringLiteral("before"));
}

// Three targets that are not folders (a manifest, a search result set and null) are each refused
// by both adding paths, which treat the failed list differently.
TEST_F(GalleryCommandsTest, AddingToSomethingNotAFolderFailsAsEachOperationSays)
{
    CGalleryObject* manifest = nullptr;
    {
        const CGalleryLockScope lock;
        manifest = MyContent()->GetManifest();
    }
    CGallerySearchResults* results = nullptr;
    ASSERT_EQ(CGallerySearchResults::CreateInstance(&results), S_OK);
    // A failure recorded before the call shows whether each operation clears, keeps or appends to
    // the caller's failed list.
    const COrvelFilePath earlier(CAtlString(u"/earlier/failure.png"));
    for (CGalleryObject* target : {manifest, static_cast<CGalleryObject*>(results), static_cast<CGalleryObject*>(nullptr)}) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(Picture("refused"))});
        CAtlArray<COrvelFilePath> failed;
        failed.Add(earlier);
        // The pasteboard path returns E_FAIL but leaves the failed list exactly as it was: one
        // entry, the earlier one.
        EXPECT_EQ(GalleryHelper::addFilesFromPasteboard(&data, ePasteboardKind::Drag, target, failed), E_FAIL);
        ASSERT_EQ(failed.GetCount(), 1u);
        EXPECT_TRUE(failed[0].IsEqualPath(earlier));

        CAtlArray<COrvelFilePath> files;
        files.Add(GalleryHelperPath(Picture("one")));
        files.Add(GalleryHelperPath(Picture("two")));
        CAtlArray<COrvelFilePath> all;
        // The conversion path instead reports every file it was given as failed, in order: two
        // files give two entries.
        EXPECT_EQ(GalleryHelper::convertFilesAndAddToGallery(files, target, all), E_FAIL);
        ASSERT_EQ(all.GetCount(), 2u);
        EXPECT_TRUE(all[0].IsEqualPath(files[0]));
        EXPECT_TRUE(all[1].IsEqualPath(files[1]));
    }
    // The temporary folder used for conversion must be gone after the failures as well.
    CGallerySearchResults::DeleteInstance(&results);
    EXPECT_FALSE(TemporaryFolderLeft());
}

// A converted picture is added under its base name, the failed list stays empty and no temporary
// folder remains.
TEST_F(GalleryCommandsTest, ConvertedFilesAreAddedAndTheTemporaryFolderGoes)
{
    CGalleryActivity* folder = FolderWithItems({});
    CAtlArray<COrvelFilePath> files;
    files.Add(GalleryHelperPath(Picture("converted")));
    CAtlArray<COrvelFilePath> failed;
    EXPECT_EQ(GalleryHelper::convertFilesAndAddToGallery(files, folder, failed), S_OK);
    EXPECT_EQ(failed.GetCount(), 0u);
    EXPECT_EQ(TitlesOf(ItemsOf(folder)), QStringList{QStringLiteral("converted")});
    EXPECT_FALSE(TemporaryFolderLeft());

    // A pasteboard's picture file as well.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Picture("dragged"))});
    // The same failed list is reused; it stays at zero, and the dragged picture is appended after
    // the converted one.
    EXPECT_EQ(GalleryHelper::addFilesFromPasteboard(&data, ePasteboardKind::Drag, folder, failed), S_OK);
    EXPECT_EQ(failed.GetCount(), 0u);
    EXPECT_EQ(TitlesOf(ItemsOf(folder)), (QStringList{QStringLiteral("converted"), QStringLiteral("dragged")}));
    EXPECT_FALSE(TemporaryFolderLeft());
}

// When the collection's manifest on disk no longer matches what was read, every file is reported
// as failed and the earlier failed entry is dropped.
TEST_F(GalleryCommandsTest, AddingToACollectionChangedOnDiskFailsEveryFile)
{
    CGalleryActivity* folder = FolderWithItems({});
    std::string manifestPath;
    {
        const CGalleryLockScope lock;
        manifestPath = FilePathText::ToUtf8(CAtlString(folder->GetManifest()->GetXmlPath()));
    }
    // Another program rewrote the collection's file since it was read.
    std::filesystem::last_write_time(manifestPath,
                                     std::filesystem::last_write_time(manifestPath) + std::chrono::hours(1));
    {
        std::ofstream out(manifestPath, std::ios::app);
        out << "\n";
    }
    CAtlArray<COrvelFilePath> files;
    files.Add(GalleryHelperPath(Picture("late1")));
    files.Add(GalleryHelperPath(Picture("late2")));
    CAtlArray<COrvelFilePath> failed;
    failed.Add(COrvelFilePath(CAtlString(u"/stale/entry.png")));
    // Only a failure code is required here, not E_FAIL in particular.
    EXPECT_TRUE(FAILED(GalleryHelper::convertFilesAndAddToGallery(files, folder, failed)));
    // The stale entry is gone: the list holds exactly the two files, so it was cleared before
    // being filled.
    ASSERT_EQ(failed.GetCount(), 2u);
    EXPECT_TRUE(failed[0].IsEqualPath(files[0]));
    EXPECT_TRUE(failed[1].IsEqualPath(files[1]));
    EXPECT_FALSE(TemporaryFolderLeft());
}

// Inserting into the page fails for an empty list, a list with no file items or a null document,
// and adds nothing; the folder in a mixed list is skipped, so one item adds one object.
TEST_F(GalleryCommandsTest, InsertingNeedsItemsAndADocument)
{
    CGalleryActivity* folder = FolderWithItems({"page1"});
    const std::vector<CGalleryObject*> items = ItemsOf(folder);
    ASSERT_EQ(items.size(), 1u);
    const UINT before = ObjectCount();
    EXPECT_EQ(GalleryHelper::insertInVantrica(Array({}), document), E_FAIL);
    EXPECT_EQ(GalleryHelper::insertInVantrica(Array({folder, MyContent()}), document), E_FAIL);
    EXPECT_EQ(GalleryHelper::insertInVantrica(Array(items), nullptr), E_FAIL);
    EXPECT_EQ(ObjectCount(), before);
    EXPECT_EQ(GalleryHelper::insertInVantrica(Array({folder, items[0]}), document), S_OK);
    EXPECT_EQ(ObjectCount(), before + 1);
    // The double-click road of the display area.
    EXPECT_TRUE(panel->insertInVantrica(static_cast<CGalleryFile*>(items[0])));
    EXPECT_EQ(ObjectCount(), before + 2);
}

// ------------------------------------------------------------------ prompts

TEST(GalleryToolsTest, DecisionAlertsFromTextsIconsAndButtons)
{
    // Each case gives the inputs to DecisionAlert (two texts, an icon and three button titles) and
    // the expected style, texts and button list.
    struct tagDECISION_CASE
    {
        const char16_t* first;
        const char16_t* second;
        CGalleryTools::PromptForDecisionIcon icon;
        const char16_t* buttons[3];
        eGalleryAlertStyle style;
        QString informative;
        QString message;
        QStringList titles;
    };
    // A null or empty first text falls back to "Title" and a null or empty second to "Message"; a
    // null first button leaves no titles even when the others are set; an empty title ends the
    // list, so "Later" is dropped; the question icon and an unknown value 9 both give
    // Informational; and "%" text passes through unformatted.
    const std::vector<tagDECISION_CASE> cases = {
        {u"Connect?", u"Team", CGalleryTools::eDecisionIconWarning, {u"Yes", u"No", nullptr},
         eGalleryAlertStyle::Warning, "Connect?", "Team", {"Yes", "No"}},
        {nullptr, u"", CGalleryTools::eDecisionIconCritical, {u"A", u"B", u"C"},
         eGalleryAlertStyle::Critical, "Title", "Message", {"A", "B", "C"}},
        {u"", nullptr, CGalleryTools::eDecisionIconQuestion, {nullptr, u"B", u"C"},
         eGalleryAlertStyle::Informational, "Title", "Message", {}},
        {u"100% sure", u"%s", static_cast<CGalleryTools::PromptForDecisionIcon>(9), {u"OK", u"", u"Later"},
         eGalleryAlertStyle::Informational, "100% sure", "%s", {"OK"}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const tagDECISION_CASE& decision = cases[i];
        const tagGALLERY_ALERT alert = CGalleryTools::DecisionAlert(
            decision.first, decision.second, decision.icon, decision.buttons[0], decision.buttons[1],
            decision.buttons[2]);
        EXPECT_EQ(alert.style, decision.style) << i;
        EXPECT_EQ(alert.informative, decision.informative) << i;
        EXPECT_EQ(alert.message, decision.message) << i;
        EXPECT_EQ(alert.buttons, decision.titles) << i;
    }
}

TEST(GalleryToolsTest, DecisionAnswersTheButtonPressed)
{
    CScriptedGalleryPrompts prompts;
    CGalleryTools::SetPrompts(&prompts);
    // Pairs of button index pressed and expected answer: 0, 1 and 2 give 1, 2 and 3, while -1 and
    // 3 are out of range and give 0.
    const std::vector<std::pair<int, int>> answers = {{0, 1}, {1, 2}, {2, 3}, {-1, 0}, {3, 0}};
    for (const auto& [pressed, expected] : answers) {
        prompts.alertAnswer = pressed;
        EXPECT_EQ(CGalleryTools::PromptForDecision(u"t", u"m", CGalleryTools::eDecisionIconNone, u"A", u"B", u"C"),
                  expected)
            << pressed;
    }
    // Without titles the alert's own button is the first.
    prompts.alertAnswer = 0;
    EXPECT_EQ(CGalleryTools::PromptForDecision(u"t", u"m", CGalleryTools::eDecisionIconNone, nullptr, u"B", nullptr),
              1);
    prompts.alertAnswer = 1;
    EXPECT_EQ(CGalleryTools::PromptForDecision(u"t", u"m", CGalleryTools::eDecisionIconNone, nullptr, u"B", nullptr),
              0);

    // An empty scripted folder answer returns false and keeps "/kept"; a chosen folder returns
    // true and replaces the path.
    COrvelDirectoryPath path(CAtlString(u"/kept"));
    prompts.folder.clear();
    EXPECT_FALSE(CGalleryTools::PromptForDirectoryPath(path, CAtlString(u"Choose"), CAtlString(u"unused")));
    EXPECT_EQ(QStringFromAtl(path.GetDirectoryPathString()), QStringLiteral("/kept"));
    prompts.folder = QStringLiteral("/chosen/folder");
    EXPECT_TRUE(CGalleryTools::PromptForDirectoryPath(path, CAtlString(u"Choose"), CAtlString()));
    EXPECT_EQ(QStringFromAtl(path.GetDirectoryPathString()), QStringLiteral("/chosen/folder"));
    // Both calls show "Choose" as the title; the third argument shows up in neither.
    EXPECT_EQ(prompts.folderTitles, (QStringList{QStringLiteral("Choose"), QStringLiteral("Choose")}));
    // The scripted prompts are removed so that later tests get the real alerts.
    CGalleryTools::SetPrompts(nullptr);
}

// The program's own alert: the buttons shown, and the one clicked answers.
TEST(GalleryToolsTest, QtAlertShowsTheButtonsAndAnswersTheOneClicked)
{
    // Each case gives the titles passed in, the button texts the box must show, the button to
    // click and the expected answer.
    struct tagQT_ALERT_CASE
    {
        const char16_t* buttons[3];
        QStringList shown;
        QString clicked;
        int expected;
    };
    const std::vector<tagQT_ALERT_CASE> cases = {
        {{u"Yes", u"No", nullptr}, {"Yes", "No"}, "No", 2},
        {{u"Yes", u"No", nullptr}, {"Yes", "No"}, "Yes", 1},
        {{nullptr, u"No", nullptr}, {"OK"}, "OK", 1},
    };
    for (const tagQT_ALERT_CASE& alertCase : cases) {
        QStringList shown;
        QString informative;
        // A zero timer fires once the modal box's event loop is running; it records the box's
        // texts, clicks the matching button or rejects the box if none matches.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            informative = box->informativeText();
            QAbstractButton* chosen = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                // Ampersands are removed so that mnemonic markers do not break the text
                // comparison.
                const QString text = button->text().remove(QLatin1Char('&'));
                shown << text;
                if (text == alertCase.clicked)
                    chosen = button;
            }
            if (chosen != nullptr)
                chosen->click();
            else
                box->reject();
        });
        // The informative text contains "%d" to check that the text is shown exactly as given
        // rather than formatted.
        const int answer = CGalleryTools::PromptForDecision(u"A path /x/100%d", u"Question", CGalleryTools::eDecisionIconWarning,
                                                            alertCase.buttons[0], alertCase.buttons[1],
                                                            alertCase.buttons[2]);
        // Both lists are sorted, so the check does not depend on the order in which the box lists
        // its buttons.
        shown.sort();
        QStringList expected = alertCase.shown;
        expected.sort();
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(answer, alertCase.expected);
        EXPECT_EQ(informative, QStringLiteral("A path /x/100%d"));
    }
}
