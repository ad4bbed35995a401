// The gallery's dialogs over a panel of the real engine: renaming items in
// place, the choice of the information window, its thumbnails, the simple
// information panel and the metadata editor, each checked through what the
// engine reads back from the item files and the collection.
#include "GalleryCommandsFixture.h"

#include "TestSupport/CommandOutput.h"
#include "docwindow/gallery/GalleryDialogController.h"
#include "docwindow/gallery/GalleryLanguageStringsTab.h"
#include "docwindow/gallery/GalleryMetadataEditor.h"
#include "docwindow/gallery/GallerySimpleInfo.h"
#include "docwindow/gallery/GalleryTreeOutlineView.h"
#include "drawing/KXImage.h"
#include "foundation/ZipHelper.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryObserver.h"
#include "gallery/model/GallerySearchResults.h"
#include "gallery/text/GalleryLanguageStringCollection.h"
#include "gallery/threads/GalleryMultiprocHelper.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "shell/Localization.h"

#include <QDateTime>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include <cairo.h>

#include <chrono>
#include <thread>

namespace {

// Counts the engine's "object changed" announcements.
class CDialogsChangeRecorder : public IGalleryObserver
{
public:
    // Only changed notifications count; last keeps the first object of the latest one and stays as
    // it was when a notification arrives with no objects.
    void GalleryNotify(eGalleryNotificationType type, CAtlArray<CGalleryObject*>& objects) override
    {
        if (type != eGalleryNotifyObjectChanged)
            return;
        ++changes;
        if (!objects.IsEmpty())
            last = objects[0];
    }
    // The counter is atomic so the test thread can read it while another thread, such as the
    // watcher in GalleryDialogsThreads, may be sending notifications.
    std::atomic<int> changes{0};
    // The pointer is only compared with items, never dereferenced.
    CGalleryObject* last = nullptr;
};

// (language, text) pairs of a collection, in order.
std::vector<std::pair<std::u16string, std::u16string>> DialogsEntries(const CGalleryLanguageStringCollection* strings)
{
    // The pairs keep the collection's index order; the caller holds the gallery lock or owns the
    // collection.
    std::vector<std::pair<std::u16string, std::u16string>> entries;
    for (uint32_t i = 0; i < strings->GetCount(); ++i)
        entries.emplace_back(strings->GetLanguageAt(i), strings->GetStringAt(i));
    return entries;
}

} // namespace

class GalleryDialogsTest : public GalleryCommandsTest
{
protected:
    void SetUpWithPanel() override
    {
        // Registration comes after the panel is set up, so changes are counted only from the start
        // of the test body; TearDown unregisters before the fixture goes.
        CGallery::RegisterObserver(&m_changes);
    }
    void TearDown() override
    {
        CGallery::UnregisterObserver(&m_changes);
        GalleryCommandsTest::TearDown();
    }

    CGalleryDialogController& Dialogs() const { return panel->dialogController(); }

    // A gallery item file of our own writer, titled with its name.
    QString GalleryItem(const std::string& name)
    {
        // The package folder gets a metadata record of type image/png titled with the name, and a
        // six-byte page0.svg; it is then zipped into name.galleryitem under m_root.
        const std::string package = m_root + "/packages/" + name;
        EXPECT_TRUE(QDir().mkpath(QString::fromStdString(package)));
        const COrvelDirectoryPath folder(FilePathText::FromUtf8(package).c_str());
        EXPECT_EQ(CGalleryItemFileHelper::WriteMetadataXml(folder.CreateFilePath(u"metadata.xml"), CAtlString(u"image/png"),
                                                           CAtlString(FilePathText::FromUtf8(name).c_str())),
                  S_OK);
        QFile page(QString::fromStdString(package + "/page0.svg"));
        EXPECT_TRUE(page.open(QIODevice::WriteOnly) && page.write("<svg/>") == 6);
        page.close();
        const std::string item = m_root + "/" + name + ".galleryitem";
        EXPECT_EQ(CZipHelper::ZipFolderToFile(folder, COrvelFilePath(FilePathText::FromUtf8(item).c_str())), S_OK);
        return QString::fromStdString(item);
    }
    // A new folder of My Content with a gallery item of each name.
    CGalleryActivity* FolderWithPictures(const std::vector<std::string>& names)
    {
        // FolderOf makes a new My Content folder and imports a file built by GalleryItem for each
        // name; any import that fails is listed in failed, which must stay empty.
        CAtlArray<COrvelFilePath> failed;
        CGalleryActivity* folder = CGalleryScratchEngine::FolderOf(
            names, [this](const std::string& name) { return GalleryItem(name); }, failed);
        EXPECT_EQ(failed.GetCount(), 0u);
        return folder;
    }
    CGalleryFile* OneItem()
    {
        // A nullptr result comes only from an empty folder; callers ASSERT_NE on it before going
        // on.
        const std::vector<CGalleryObject*> items = ItemsOf(FolderWithPictures({"wombat"}));
        EXPECT_EQ(items.size(), 1u);
        return items.empty() ? nullptr : static_cast<CGalleryFile*>(items[0]);
    }
    static void SetTitles(CGalleryObject* object, const std::vector<std::pair<const char16_t*, const char16_t*>>& titles)
    {
        // The whole title collection is replaced under the lock in the order given; an ASSERT that
        // fails inside this void helper only returns from it.
        const CGalleryLockScope lock;
        CGalleryLanguageStringCollection* collection = object->GetMetadata()->GetTitle();
        collection->RemoveAll();
        for (const auto& [language, text] : titles)
            ASSERT_EQ(collection->Add(language, text), S_OK);
    }
    static std::string ItemPath(CGalleryFile* file)
    {
        const CGalleryLockScope lock;
        return QStringFromAtl(file->GetHrefFilePath().GetFilePathString()).toStdString();
    }
    static std::string ManifestPath(CGalleryObject* object)
    {
        const CGalleryLockScope lock;
        return QStringFromAtl(CAtlString(object->GetManifest()->GetXmlPath())).toStdString();
    }
    // The metadata the item file holds now, as the engine reads it.
    static std::vector<std::pair<std::u16string, std::u16string>> ItemFileEntries(CGalleryFile* file, bool titles)
    {
        // A new metadata object loads the record straight from the zipped item file, so the result
        // shows what was written to disk, not the model in memory; titles picks titles over
        // keywords.
        CGalleryMetadata* read = nullptr;
        EXPECT_EQ(CGalleryMetadata::CreateInstance(&read), S_OK);
        EXPECT_EQ(read->Load(COrvelFilePath(FilePathText::FromUtf8(ItemPath(file)).c_str())), S_OK);
        auto entries = DialogsEntries(titles ? read->GetTitle() : read->GetKeywords());
        CGalleryMetadata::DeleteInstance(&read);
        return entries;
    }
    static std::vector<std::pair<std::u16string, std::u16string>> Entries(CGalleryObject* object, bool titles)
    {
        const CGalleryLockScope lock;
        return DialogsEntries(titles ? object->GetMetadata()->GetTitle() : object->GetMetadata()->GetKeywords());
    }
    // Whether another thread gets the gallery lock within a second.
    static bool LockFreeForWorker()
    {
        // A worker thread tries the lock while this thread waits up to 1000 ms; a true answer
        // means no one was holding it.
        std::atomic<bool> got{false};
        std::thread worker([&got] {
            CGallery::Lock();
            got = true;
            CGallery::Unlock();
        });
        const bool taken = QTest::qWaitFor([&got] { return got.load(); }, 1000);
        // On a false answer this thread releases the lock once, so the worker can take it and the
        // join below returns.
        if (!taken)
            CGallery::Unlock(); // let the worker finish: the test has failed already
        worker.join();
        return taken;
    }
    void ShowRename(CGalleryObject* object)
    {
        // The panel is opened over the given rectangle, and the assert stops the test if it did
        // not show.
        Dialogs().showRenamePanelFor(object, QRect(10, 10, 120, 20));
        ASSERT_TRUE(Dialogs().renamePanel()->isShowing());
    }

    CDialogsChangeRecorder m_changes;
};

// -------------------------------------------------------------- renaming

TEST_F(GalleryDialogsTest, RenameReplacesTheClosestTitleUnderItsOwnLanguage)
{
    CGalleryFile* item = OneItem();
    ASSERT_NE(item, nullptr);
    SetTitles(item, {{u"en-GB", u"Old"}, {u"fr", u"Vieux"}});
    ShowRename(item);
    EXPECT_EQ(Dialogs().renamePanel()->title(), QStringLiteral("Old"));
    // An open rename panel keeps the gallery lock: a worker cannot take it within a second.
    EXPECT_FALSE(LockFreeForWorker()) << "the open panel holds the gallery lock";
    Dialogs().renamePanel()->setText(QStringLiteral("New"));
    // Return commits: the en-GB title is replaced in place under en-GB, and fr keeps its text and
    // its position.
    QTest::keyClick(Dialogs().renamePanel(), Qt::Key_Return);
    EXPECT_FALSE(Dialogs().isRenaming());
    const std::vector<std::pair<std::u16string, std::u16string>> expected{{u"en-GB", u"New"}, {u"fr", u"Vieux"}};
    EXPECT_EQ(Entries(item, true), expected);
    // The item file took the new record, and the engine told its observers.
    EXPECT_EQ(ItemFileEntries(item, true), expected);
    // The commit sent exactly one changed notification, and it named the renamed item.
    EXPECT_EQ(m_changes.changes.load(), 1);
    EXPECT_EQ(m_changes.last, item);
    EXPECT_TRUE(LockFreeForWorker());
}

TEST_F(GalleryDialogsTest, RenameWithoutAMatchAddsATitleForTheCurrentLanguage)
{
    CGalleryFile* item = OneItem();
    ASSERT_NE(item, nullptr);
    SetTitles(item, {{u"fr", u"Vieux"}});
    ShowRename(item);
    // With no title close to the current language, the panel starts empty, and the typed text is
    // added after fr under the current language.
    EXPECT_EQ(Dialogs().renamePanel()->title(), QString());
    Dialogs().renamePanel()->setText(QStringLiteral("Wombat"));
    // resignKey commits the text as the other endings that keep it do.
    Dialogs().renamePanel()->resignKey();
    const std::u16string current(CGallery::GetCurrentLanguage());
    const std::vector<std::pair<std::u16string, std::u16string>> expected{{u"fr", u"Vieux"}, {current, u"Wombat"}};
    EXPECT_EQ(Entries(item, true), expected);
    EXPECT_EQ(ItemFileEntries(item, true), expected);
    // The collection on disk has it too: the engine reads it back.
    const std::string manifest = ManifestPath(item);
    // The collection file on disk, read with cat, contains the new title.
    EXPECT_NE(CommandOutput("cat " + Quote(manifest)).value_or("").find("Wombat"), std::string::npos);
}

TEST_F(GalleryDialogsTest, EveryEndingOfTheRenamePanelReleasesTheLockOnce)
{
    CGalleryFile* item = OneItem();
    ASSERT_NE(item, nullptr);
    SetTitles(item, {{u"en", u"Same"}});
    // Each ending types its own name as the title, so every committed ending changes the text;
    // renamed says whether that ending should commit.
    struct Ending
    {
        const char* name;
        std::function<void(CGalleryRenamePanel*)> end;
        bool renamed;
    };
    const Ending endings[] = {
        {"Return", [](CGalleryRenamePanel* p) { QTest::keyClick(p, Qt::Key_Return); }, true},
        {"Escape", [](CGalleryRenamePanel* p) { QTest::keyClick(p, Qt::Key_Escape); }, false},
        {"focus loss",
         [](CGalleryRenamePanel* p) {
             QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
             QApplication::sendEvent(p, &out);
         },
         true},
        {"closing", [](CGalleryRenamePanel* p) { p->close(); }, true},
        {"gallery closing", [this](CGalleryRenamePanel*) { panel->parentWillClose(); }, true},
    };
    // The expected count builds up over the loop: Return 1, Escape still 1, focus loss 2, closing
    // 3, gallery closing 4.
    int expectedChanges = 0;
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        ShowRename(item);
        const QString title = QString::fromLatin1(ending.name);
        Dialogs().renamePanel()->setText(title);
        ending.end(Dialogs().renamePanel());
        EXPECT_FALSE(Dialogs().isRenaming());
        EXPECT_FALSE(Dialogs().renamePanel()->isVisible());
        EXPECT_TRUE(LockFreeForWorker());
        if (ending.renamed)
            ++expectedChanges;
        EXPECT_EQ(m_changes.changes.load(), expectedChanges);
        // The lock scope lives only to the end of each pass, so it is released before the next
        // ShowRename.
        const CGalleryLockScope lock;
        // The en title equals this ending's name only when it committed; after Escape it is still
        // Return.
        EXPECT_EQ(QStringFromAtl(CAtlString(item->GetMetadata()->GetTitle()->GetString(u"en"))) == title,
                  ending.renamed);
    }
}

TEST_F(GalleryDialogsTest, AnUnchangedTitleWritesNothing)
{
    CGalleryFile* item = OneItem();
    ASSERT_NE(item, nullptr);
    SetTitles(item, {{u"en", u"Same"}});
    ShowRename(item);
    Dialogs().renamePanel()->resignKey();
    // Leaving the shown title as it was sends no change notification and still gives the lock
    // back.
    EXPECT_EQ(m_changes.changes.load(), 0);
    EXPECT_TRUE(LockFreeForWorker());
}

TEST_F(GalleryDialogsTest, TheDisplaysRenameRequestOpensThePanelOverTheTitle)
{
    CGalleryActivity* folder = FolderWithPictures({"koala"});
    const std::vector<CGalleryObject*> items = ItemsOf(folder);
    ASSERT_EQ(items.size(), 1u);
    ShowAndSelect(folder, items);
    // The display's rename command opens the panel for the selected item; Escape ends it and
    // releases the lock.
    panel->displayWnd()->commands().showRenamePanel();
    ASSERT_TRUE(Dialogs().isRenaming());
    EXPECT_TRUE(Dialogs().renamePanel()->isVisible());
    QTest::keyClick(Dialogs().renamePanel(), Qt::Key_Escape);
    EXPECT_TRUE(LockFreeForWorker());
}

// ------------------------------------------------- the information window

TEST_F(GalleryDialogsTest, TheInformationWindowFollowsTheContentCreatorSetting)
{
    CGalleryFile* item = OneItem();
    ASSERT_NE(item, nullptr);
    for (const bool creator : {false, true}) {
        SCOPED_TRACE(creator);
        // With the content creator setting off the window is the simple panel, with it on the
        // metadata editor; the other is checked to stay closed.
        CGallery::EnableContentCreatorTools = creator;
        QWidget* window = creator ? static_cast<QWidget*>(Dialogs().metadataEditor())
                                  : static_cast<QWidget*>(Dialogs().simpleInfo());
        QWidget* other = creator ? static_cast<QWidget*>(Dialogs().simpleInfo())
                                 : static_cast<QWidget*>(Dialogs().metadataEditor());
        // A selection change while it is hidden opens nothing.
        panel->showInfoFor(item, CGalleryShortcutMenu::eContextBrowse, false);
        EXPECT_FALSE(window->isVisible());
        // Properties forces it open; the other window stays closed.
        panel->commands().switchToContext(CGalleryShortcutMenu::eContextBrowse, item->GetParent(), Array({item}));
        panel->commands().run(CGalleryShortcutMenu::eItemProperties);
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(other->isVisible());
        EXPECT_TRUE(Dialogs().isInfoVisible());
        // Closing through infoWindow closes whichever of the two windows is the information window
        // now.
        Dialogs().infoWindow()->closeInfo();
        EXPECT_FALSE(window->isVisible());
    }
}

TEST_F(GalleryDialogsTest, AnOpenInformationWindowFollowsTheTreeSelection)
{
    CGalleryFile* item = OneItem();
    ASSERT_NE(item, nullptr);
    CGalleryObject* folder = item->GetParent();
    CGallery::EnableContentCreatorTools = true;
    CGalleryMetadataEditor* editor = Dialogs().metadataEditor();

    // Closed, it stays closed while the tree's selection moves.
    panel->galleryNotifyChangeFolder(MyContent());
    EXPECT_FALSE(editor->isVisible());

    panel->commands().switchToContext(CGalleryShortcutMenu::eContextBrowse, folder, Array({item}));
    panel->commands().run(CGalleryShortcutMenu::eItemProperties);
    ASSERT_TRUE(editor->isVisible());
    ASSERT_EQ(editor->shownObject(), item);

    // Choosing a folder in the tree shows that folder.
    panel->galleryNotifyChangeFolder(folder);
    ASSERT_EQ(panel->tree()->selectedObject(), folder);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->shownObject(), folder);
    EXPECT_EQ(editor->hrefText()->text(), GetTranslatedNSString("Not Applicable"));

    panel->galleryNotifyChangeFolder(MyContent());
    EXPECT_EQ(editor->shownObject(), MyContent());
    editor->closeInfo();
}

TEST_F(GalleryDialogsTest, ThumbnailsAreOfTheThumbnailSizeOnWhite)
{
    CGalleryFile* item = OneItem();
    ASSERT_NE(item, nullptr);
    CGalleryFile* bare = nullptr;
    ASSERT_EQ(CGalleryFile::CreateInstance(&bare), S_OK);
    const CGalleryLockScope lock;
    // The four objects are an item, its folder, a file object that was never loaded, and null;
    // every one gives a 68 by 68 image.
    CGalleryObject* objects[] = {item, item->GetParent(), bare, nullptr};
    for (CGalleryObject* object : objects) {
        const QImage image = CGalleryDialogController::thumbnailImageForObject(object);
        EXPECT_EQ(image.size(), QSize(68, 68));
        // OR-ing in an alpha of 0xFF000000 changes the pixel unless its alpha is already 255, so
        // the equality holds only for an opaque corner.
        EXPECT_EQ(image.pixel(0, 0) | 0xFF000000u, image.pixel(0, 0)) << "opaque";
    }
    // An item without a thumbnail shows the fallback picture, as no object does.
    EXPECT_EQ(CGalleryDialogController::thumbnailImageForObject(bare),
              CGalleryDialogController::thumbnailImageForObject(nullptr));
    // A folder shows the folder backdrop stretched over the white.
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    // An 8 by 8 surface painted red becomes the folder backdrop; the surface is released once the
    // bitmap is built from it.
    cairo_surface_t* red = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_t* paint = cairo_create(red);
    cairo_set_source_rgb(paint, 1, 0, 0);
    cairo_paint(paint);
    cairo_destroy(paint);
    auto* backdrop = new KXBitmap(red);
    cairo_surface_destroy(red);
    KXBitmap* kept = resources.m_pFolderBackdrop;
    resources.m_pFolderBackdrop = backdrop;
    // Both images are rendered before the original backdrop is put back and the red one deleted,
    // so a failed check below cannot leave the red backdrop in place.
    const QColor centre = CGalleryDialogController::thumbnailImageForObject(item->GetParent()).pixelColor(34, 34);
    const QColor corner = CGalleryDialogController::thumbnailImageForObject(item->GetParent()).pixelColor(1, 66);
    resources.m_pFolderBackdrop = kept;
    delete backdrop;
    // A red centre at (34, 34) and a red corner at (1, 66) show the 8-pixel backdrop stretched
    // across the whole 68-pixel image.
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.green(), 60);
    EXPECT_GT(corner.red(), 200);
    EXPECT_LT(corner.green(), 60);
    // The file object is deleted at the end, while the lock taken above is still held.
    CGalleryFile::DeleteInstance(&bare);
}

// ---------------------------------------------------- simple information

TEST_F(GalleryDialogsTest, SimplePanelClosesForAnObjectThatMayNotBeRenamed)
{
    CGallerySimpleInfo* info = Dialogs().simpleInfo();
    CGalleryFile* item = OneItem();
    ASSERT_NE(item, nullptr);
    // Showing an item opens the panel before the object it cannot rename is shown.
    info->showInfoFor(item, CGalleryShortcutMenu::eContextBrowse);
    ASSERT_TRUE(info->isVisible());
    // My Content's top folder may never be renamed.
    info->showInfoFor(MyContent(), CGalleryShortcutMenu::eContextTree);
    EXPECT_FALSE(info->isVisible());
    EXPECT_FALSE(info->isEditing());
    EXPECT_EQ(m_changes.changes.load(), 0);
}

TEST_F(GalleryDialogsTest, SimplePanelWithUnchangedValuesWritesNothing)
{
    CGallerySimpleInfo* info = Dialogs().simpleInfo();
    CGalleryFile* item = OneItem();
    ASSERT_NE(item, nullptr);
    const std::string path = ItemPath(item);
    // The item file's modification time is taken before the save; an unchanged time shows nothing
    // was written.
    const auto stamp = QFileInfo(QString::fromStdString(path)).lastModified();
    info->showInfoFor(item, CGalleryShortcutMenu::eContextBrowse);
    ASSERT_TRUE(info->isEditing());
    info->saveChanges();
    EXPECT_EQ(m_changes.changes.load(), 0);
    EXPECT_EQ(QFileInfo(QString::fromStdString(path)).lastModified(), stamp);
    // Every save empties the panel.
    EXPECT_FALSE(info->isEditing());
    EXPECT_TRUE(info->titleText()->text().isEmpty());
    EXPECT_FALSE(info->titleText()->isEnabled());
}

TEST_F(GalleryDialogsTest, SimplePanelKeywordLinesReplaceOnlyTheCurrentLanguage)
{
    CGallerySimpleInfo* info = Dialogs().simpleInfo();
    CGalleryFile* item = OneItem();
    ASSERT_NE(item, nullptr);
    // The panel shows only the current language's keywords, so the German entry must survive the
    // edit.
    const std::u16string current(CGallery::GetCurrentLanguage());
    {
        const CGalleryLockScope lock;
        CGalleryLanguageStringCollection* keywords = item->GetMetadata()->GetKeywords();
        keywords->RemoveAll();
        ASSERT_EQ(keywords->Add(u"de", u"beuteltier"), S_OK);
        ASSERT_EQ(keywords->Add(current.c_str(), u"old"), S_OK);
    }
    SetTitles(item, {{u"fr", u"Vieux"}, {u"en-US", u"Old"}});
    info->showInfoFor(item, CGalleryShortcutMenu::eContextBrowse);
    EXPECT_EQ(info->keywordsText()->toPlainText(), QStringLiteral("old"));
    // Each line becomes one keyword under the current language and the empty line is dropped; the
    // current language's keywords are replaced in order after the German one.
    info->keywordsText()->setPlainText(QStringLiteral("marsupial\nburrow\n\ngrass"));
    info->titleText()->setText(QStringLiteral("Wombat"));
    info->closeInfo();
    EXPECT_FALSE(info->isVisible());
    const std::vector<std::pair<std::u16string, std::u16string>> keywords{
        {u"de", u"beuteltier"}, {current, u"marsupial"}, {current, u"burrow"}, {current, u"grass"}};
    EXPECT_EQ(Entries(item, false), keywords);
    // The partly matching title is replaced under its own language.
    const std::vector<std::pair<std::u16string, std::u16string>> titles{{u"fr", u"Vieux"}, {u"en-US", u"Wombat"}};
    EXPECT_EQ(Entries(item, true), titles);
    EXPECT_EQ(ItemFileEntries(item, false), keywords);
    EXPECT_EQ(ItemFileEntries(item, true), titles);
    // Changing both title and keywords in one close sends a single change notification.
    EXPECT_EQ(m_changes.changes.load(), 1);
}

TEST_F(GalleryDialogsTest, SimplePanelHelpOpensTheKeywordsPage)
{
    std::vector<int> pages;
    // ShowHelp is swapped for a recorder, so clicking help only records the page; the keywords
    // page is 11.
    Dialogs().simpleInfo()->ShowHelp = [&pages](int page) { pages.push_back(page); };
    QTest::mouseClick(Dialogs().simpleInfo()->helpButton(), Qt::LeftButton);
    EXPECT_EQ(pages, std::vector<int>{11});
}

// ------------------------------------------------------- metadata editor

class GalleryMetadataEditorTest : public GalleryDialogsTest
{
protected:
    void SetUpWithPanel() override
    {
        GalleryDialogsTest::SetUpWithPanel();
        // The language question is answered by m_language and counted, without showing a sheet; an
        // empty optional acts as a cancel.
        CGallery::EnableContentCreatorTools = true;
        Dialogs().RunLanguageSheet = [this](CGalleryAddLanguageSheet*, QWidget*) {
            ++m_languageQuestions;
            return m_language;
        };
    }
    CGalleryMetadataEditor* Editor() const { return Dialogs().metadataEditor(); }
    // Selects rows of a table (and nothing else).
    static void SelectRows(QTableView* table, const std::vector<int>& rows)
    {
        // The selection is cleared first, then each listed row is selected across all its columns.
        table->clearSelection();
        for (const int row : rows)
            table->selectionModel()->select(table->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    std::optional<QString> m_language;
    int m_languageQuestions = 0;
};

TEST_F(GalleryMetadataEditorTest, WithoutTheEditActionEverythingIsReadOnly)
{
    // The search results object has no edit action, so the editor shows it read-only.
    CGalleryObject* results = nullptr;
    {
        const CGalleryLockScope lock;
        results = CGallery::GetSearchResults();
    }
    ASSERT_NE(results, nullptr);
    ASSERT_FALSE(results->GetAction(eGalleryActionEdit));
    Editor()->showInfoFor(results, CGalleryShortcutMenu::eContextTree);
    EXPECT_FALSE(Editor()->isEditing());
    for (QLineEdit* field : {Editor()->versionText(), Editor()->hrefText(), Editor()->formatText(),
                             Editor()->identifierText(), Editor()->sortOverrideText()})
        EXPECT_TRUE(field->isReadOnly());
    EXPECT_FALSE(Editor()->titles().addButton()->isEnabled());
    EXPECT_FALSE(Editor()->keywords().addButton()->isEnabled());
    // Changing a field and pressing add on a read-only object asks no language and saves nothing.
    Editor()->versionText()->setText(QStringLiteral("changed"));
    Editor()->titles().addButtonPressed();
    EXPECT_EQ(m_languageQuestions, 0);
    Editor()->saveChanges();
    EXPECT_EQ(m_changes.changes.load(), 0);
}

TEST_F(GalleryMetadataEditorTest, AFolderHasNoReference)
{
    // A folder is editable, but its reference field is read-only and reads "Not Applicable"; the
    // created label is filled in.
    CGalleryActivity* folder = NewFolder(MyContent());
    Editor()->showInfoFor(folder, CGalleryShortcutMenu::eContextTree);
    EXPECT_EQ(Editor()->hrefText()->text(), QStringLiteral("Not Applicable"));
    EXPECT_TRUE(Editor()->hrefText()->isReadOnly());
    EXPECT_TRUE(Editor()->isEditing());
    EXPECT_FALSE(Editor()->versionText()->isReadOnly());
    EXPECT_FALSE(Editor()->createdInfoLabel()->text().isEmpty());
}

TEST_F(GalleryMetadataEditorTest, ACancelledOrEmptyLanguageAddsNothing)
{
    CGalleryFile* item = OneItem();
    ASSERT_NE(item, nullptr);
    Editor()->showInfoFor(item, CGalleryShortcutMenu::eContextBrowse);
    const int rows = Editor()->titles().table()->model()->rowCount();
    // The two answers are a cancel (no value) and an empty language; each is tried on titles and
    // keywords, so four questions are asked and no row is added.
    for (const std::optional<QString>& answer : {std::optional<QString>(), std::optional<QString>(QString())}) {
        m_language = answer;
        Editor()->titles().addButtonPressed();
        Editor()->keywords().addButtonPressed();
    }
    EXPECT_EQ(m_languageQuestions, 4);
    EXPECT_EQ(Editor()->titles().table()->model()->rowCount(), rows);
    EXPECT_FALSE(Editor()->isChanged());
}

TEST_F(GalleryMetadataEditorTest, RemovingTwoOfThreeSelectedRows)
{
    CGalleryFile* item = OneItem();
    ASSERT_NE(item, nullptr);
    SetTitles(item, {{u"en", u"one"}, {u"fr", u"deux"}, {u"de", u"drei"}});
    Editor()->showInfoFor(item, CGalleryShortcutMenu::eContextBrowse);
    EXPECT_FALSE(Editor()->titles().removeButton()->isEnabled());
    // Rows 1 and 2 are fr and de; removing them leaves only en in the working copy.
    SelectRows(Editor()->titles().table(), {1, 2});
    EXPECT_TRUE(Editor()->titles().removeButton()->isEnabled());
    QTest::mouseClick(Editor()->titles().removeButton(), Qt::LeftButton);
    EXPECT_EQ(DialogsEntries(Editor()->workingCopy()->GetTitle()),
              (std::vector<std::pair<std::u16string, std::u16string>>{{u"en", u"one"}}));
    // Only the working copy changed until the save.
    EXPECT_EQ(Entries(item, true).size(), 3u);
    Editor()->saveChanges();
    EXPECT_EQ(ItemFileEntries(item, true), (std::vector<std::pair<std::u16string, std::u16string>>{{u"en", u"one"}}));
}

TEST_F(GalleryMetadataEditorTest, AKeywordAddedIsSavedWhenThePanelCloses)
{
    CGalleryFile* item = OneItem();
    ASSERT_NE(item, nullptr);
    Editor()->showInfoFor(item, CGalleryShortcutMenu::eContextBrowse);
    m_language = QStringLiteral("fr");
    // Adding with fr puts a new row at the end whose language column is fr and is not editable;
    // the text is set through column 1 of the model.
    QTest::mouseClick(Editor()->keywords().addButton(), Qt::LeftButton);
    QAbstractItemModel* keywords = Editor()->keywords().table()->model();
    const int row = keywords->rowCount() - 1;
    ASSERT_GE(row, 0);
    EXPECT_EQ(keywords->data(keywords->index(row, 0)).toString(), QStringLiteral("fr"));
    // Only the text column is edited.
    EXPECT_FALSE(keywords->flags(keywords->index(row, 0)) & Qt::ItemIsEditable);
    ASSERT_TRUE(keywords->setData(keywords->index(row, 1), QStringLiteral("marsupial")));
    // Closing saves: the keyword reaches the item file, the model and the manifest on disk, with
    // one change notification.
    Editor()->close();
    EXPECT_FALSE(Editor()->isVisible());
    const std::pair<std::u16string, std::u16string> added{u"fr", u"marsupial"};
    const auto inItem = ItemFileEntries(item, false);
    EXPECT_NE(std::find(inItem.begin(), inItem.end(), added), inItem.end());
    const auto inModel = Entries(item, false);
    EXPECT_NE(std::find(inModel.begin(), inModel.end(), added), inModel.end());
    EXPECT_NE(CommandOutput("cat " + Quote(ManifestPath(item))).value_or("").find("marsupial"), std::string::npos);
    EXPECT_EQ(m_changes.changes.load(), 1);
}

TEST_F(GalleryMetadataEditorTest, TheReferenceQuestion)
{
    struct Case
    {
        const char* name;
        int alertAnswer; // the index of the button pressed
        const char* href;
        bool moved;
    };
    // Yes moves the file to the relative reference inside the folder and No keeps it; a reference
    // that climbs out or is absolute is refused with an alert before any question, so the two
    // refusals give at least two sheets over the loop.
    const Case cases[] = {
        {"Yes", 0, "sub/renamed.galleryitem", true},
        {"No", 1, "other.galleryitem", false},
        {"climbing out", 0, "../x", false},
        {"absolute", 0, "/tmp/x.galleryitem", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGalleryFile* item = OneItem();
        ASSERT_NE(item, nullptr);
        CAtlString before;
        {
            const CGalleryLockScope lock;
            before = CAtlString(item->GetHref());
        }
        const std::string oldPath = ItemPath(item);
        // The alerts are cleared for each case, but the sheets are not, so refusals build up
        // across the loop.
        galleryPrompts.alertAnswer = c.alertAnswer;
        galleryPrompts.alerts.clear();
        Editor()->showInfoFor(item, CGalleryShortcutMenu::eContextBrowse);
        Editor()->hrefText()->setText(QString::fromUtf8(c.href));
        Editor()->saveChanges();
        const CGalleryLockScope lock;
        const CAtlString after(item->GetHref());
        if (c.moved) {
            ASSERT_EQ(galleryPrompts.alerts.size(), 1u);
            EXPECT_EQ(galleryPrompts.alerts[0].buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
            EXPECT_EQ(QStringFromAtl(after), QString::fromUtf8(c.href));
            // After a move, the old file is gone and a file exists at the path the new reference
            // resolves to.
            EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(oldPath)));
            EXPECT_TRUE(QFileInfo::exists(QStringFromAtl(item->GetHrefFilePath().GetFilePathString())));
        } else {
            EXPECT_EQ(after, before);
            EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(oldPath)));
            // When nothing moved, the field is set back to the old reference.
            EXPECT_EQ(Editor()->hrefText()->text(), QStringFromAtl(before));
        }
        Editor()->closeInfo();
    }
    // The refused references were told of, not asked about.
    EXPECT_GE(galleryPrompts.sheets.size(), 2u);
}

TEST_F(GalleryMetadataEditorTest, ASaveDuringASaveDoesNothing)
{
    CGalleryFile* item = OneItem();
    ASSERT_NE(item, nullptr);
    Editor()->showInfoFor(item, CGalleryShortcutMenu::eContextBrowse);
    Editor()->versionText()->setText(QStringLiteral("7"));
    int inner = 0;
    // The hook runs during a save and starts a nested one, which must return at once: the hook
    // runs once, one change is sent and the version is 7.
    Editor()->OnSaving = [this, &inner] {
        ++inner;
        Editor()->saveChanges();
    };
    Editor()->saveChanges();
    // The hook is removed so later saves do not call back into the test.
    Editor()->OnSaving = nullptr;
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(m_changes.changes.load(), 1);
    const CGalleryLockScope lock;
    EXPECT_EQ(std::u16string(item->GetMetadata()->GetVersion()), u"7");
}

TEST_F(GalleryMetadataEditorTest, AFailedWriteIsReportedAndTheEditsKept)
{
    CGalleryFile* item = OneItem();
    ASSERT_NE(item, nullptr);
    // A folder where the item file was: the record cannot be written there.
    const QString path = QString::fromStdString(ItemPath(item));
    // A folder is put at the item file's path so the record cannot be written; the save shows one
    // sheet with the write-failure message.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    Editor()->showInfoFor(item, CGalleryShortcutMenu::eContextBrowse);
    Editor()->versionText()->setText(QStringLiteral("9"));
    galleryPrompts.sheets.clear();
    Editor()->saveChanges();
    ASSERT_EQ(galleryPrompts.sheets.size(), 1u);
    EXPECT_EQ(galleryPrompts.sheets[0].second, QStringLiteral("The gallery item file could not be written."));
    EXPECT_TRUE(Editor()->isChanged()) << "the next save tries again";
    // Once the file can be written, the next save does it.
    ASSERT_TRUE(QDir(path).removeRecursively());
    // A fresh item file is copied into place; the next save writes the version 9 still waiting in
    // the editor without a new sheet.
    ASSERT_TRUE(QFile::copy(GalleryItem("replacement"), path));
    Editor()->saveChanges();
    EXPECT_FALSE(Editor()->isChanged());
    EXPECT_EQ(galleryPrompts.sheets.size(), 1u);
    CGalleryMetadata* read = nullptr;
    ASSERT_EQ(CGalleryMetadata::CreateInstance(&read), S_OK);
    EXPECT_EQ(read->Load(COrvelFilePath(AtlStringFromQ(path))), S_OK);
    EXPECT_EQ(std::u16string(read->GetVersion()), u"9");
    CGalleryMetadata::DeleteInstance(&read);
}

TEST_F(GalleryMetadataEditorTest, ShowingAnotherObjectSavesTheFirst)
{
    const std::vector<CGalleryObject*> items = ItemsOf(FolderWithPictures({"numbat", "quoll"}));
    ASSERT_EQ(items.size(), 2u);
    Editor()->showInfoFor(items[0], CGalleryShortcutMenu::eContextBrowse);
    Editor()->sortOverrideText()->setText(QStringLiteral("aaa"));
    // Showing the second item saves the first item's sort override, and the second item does not
    // get it.
    Editor()->showInfoFor(items[1], CGalleryShortcutMenu::eContextBrowse);
    const CGalleryLockScope lock;
    EXPECT_EQ(std::u16string(items[0]->GetMetadata()->GetSortOverride()), u"aaa");
    EXPECT_NE(std::u16string(items[1]->GetMetadata()->GetSortOverride()), u"aaa");
}

// Both windows write records that xmllint accepts and the engine reads.
TEST_F(GalleryMetadataEditorTest, WrittenMetadataIsWellFormed)
{
    // The test needs both command-line tools and is skipped when either is missing.
    if (!HaveTool("xmllint") || !HaveTool("unzip"))
        GTEST_SKIP() << "xmllint or unzip is missing";
    const std::vector<CGalleryObject*> items = ItemsOf(FolderWithPictures({"bilby", "dunnart"}));
    ASSERT_EQ(items.size(), 2u);
    Editor()->showInfoFor(items[0], CGalleryShortcutMenu::eContextBrowse);
    // The format text and the title hold characters that XML must escape; both must still come
    // back exactly as typed.
    Editor()->formatText()->setText(QStringLiteral("image/png & <more>"));
    Editor()->closeInfo();
    // With the creator tools off, the second item is edited through the simple panel, so both
    // windows' writers are checked.
    CGallery::EnableContentCreatorTools = false;
    Dialogs().simpleInfo()->showInfoFor(items[1], CGalleryShortcutMenu::eContextBrowse);
    Dialogs().simpleInfo()->titleText()->setText(QStringLiteral("Bandicoot \"&\" <friends>"));
    Dialogs().simpleInfo()->closeInfo();
    for (CGalleryObject* item : items) {
        const std::string path = ItemPath(static_cast<CGalleryFile*>(item));
        // Each item file's metadata.xml is unzipped to standard output and passed to xmllint,
        // which must exit with 0.
        EXPECT_EQ(RunQuietly("unzip -p " + Quote(path) + " metadata.xml | xmllint --noout --nonet -"), 0) << path;
    }
    EXPECT_EQ(RunQuietly("xmllint --noout --nonet " + Quote(ManifestPath(items[0]))), 0);
    // The new title is the last title entry of the second item's file.
    EXPECT_EQ(ItemFileEntries(static_cast<CGalleryFile*>(items[1]), true).back().second,
              u"Bandicoot \"&\" <friends>");
    CGalleryMetadata* read = nullptr;
    ASSERT_EQ(CGalleryMetadata::CreateInstance(&read), S_OK);
    ASSERT_EQ(read->Load(COrvelFilePath(FilePathText::FromUtf8(ItemPath(static_cast<CGalleryFile*>(items[0]))).c_str())),
              S_OK);
    EXPECT_EQ(std::u16string(read->GetFormat()), u"image/png & <more>");
    CGalleryMetadata::DeleteInstance(&read);
}

TEST(GalleryAddLanguageSheetTest, OkAnswersTheTextAndCancelNothing)
{
    CGalleryAddLanguageSheet sheet;
    struct Case
    {
        const char* name;
        QString typed;
        // The sender chooses which object is passed to okButtonPressed: OK and the field accept
        // the typed text, even when empty, and Cancel rejects with no answer.
        int sender; // 0 OK, 1 the field, 2 Cancel
        std::optional<QString> answer;
    };
    const Case cases[] = {
        {"OK", QStringLiteral("fr"), 0, QStringLiteral("fr")},
        {"Return", QStringLiteral("de-AT"), 1, QStringLiteral("de-AT")},
        {"OK empty", QString(), 0, QString()},
        {"Cancel", QStringLiteral("fr"), 2, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<QString> answer;
        // Each case hands the sheet a fresh answer, so an answer left from an earlier case cannot
        // pass the check.
        sheet.setString(&answer);
        sheet.text()->setText(c.typed);
        QObject* senders[] = {sheet.okButton(), sheet.text(), sheet.cancelButton()};
        sheet.okButtonPressed(senders[c.sender]);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(sheet.result(), c.answer.has_value() ? QDialog::Accepted : QDialog::Rejected);
    }
}

// --------------------------------------------------------------- threads

// The simple panel saves while another thread reads My Content anew (as
// the watcher does when another process rewrote it): the panel reaches the
// model under the lock only, and finds its object again in the new records.
class GalleryDialogsThreads : public GalleryDialogsTest
{
};

TEST_F(GalleryDialogsThreads, SimplePanelSavesWhileTheWatcherReloads)
{
    CGalleryFile* item = OneItem();
    ASSERT_NE(item, nullptr);
    // The cached object is taken under the lock so the item can be found again after its record is
    // replaced by a reload.
    CGalleryCachedObject remembered;
    CGalleryManifest* manifest = nullptr;
    {
        const CGalleryLockScope lock;
        remembered = CGalleryCachedObject(item);
        // The My Content manifest pointer is kept to tell afterwards whether the collection was
        // read anew.
        manifest = CGallery::GetMyContentManifest();
    }
    CGallerySimpleInfo* info = Dialogs().simpleInfo();
    info->showInfoFor(item, CGalleryShortcutMenu::eContextBrowse);
    ASSERT_TRUE(info->isEditing());
    info->titleText()->setText(QStringLiteral("Reloaded"));

    // Another process's rewrite: the file is newer and longer.
    const QString path = QString::fromStdString(ManifestPath(item));
    {
        QFile file(path);
        // Appending a newline and setting the time an hour ahead makes the file newer and longer
        // than what the engine read.
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_EQ(file.write("\n"), 1);
        file.close();
        // The file is opened again because setFileTime works only on an open file.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
    }
    std::atomic<bool> locked{false};
    std::atomic<bool> reloaded{false};
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        CGallery::Lock();
        locked = true;
        // The watcher runs the check while holding the lock, as the engine's watcher does after
        // another process rewrites My Content.
        reloaded = CGalleryMultiprocHelper::Check(static_cast<CGalleryObject*>(manifest));
        CGallery::Unlock();
        done = true;
    });
    // The save waits for the reload, which replaces the record it showed.
    while (!locked.load())
        std::this_thread::yield();
    // The save starts only once the watcher has taken the lock.
    info->saveChanges();
    // The watcher gets up to 20 seconds to finish its check and release the lock.
    EXPECT_TRUE(QTest::qWaitFor([&done] { return done.load(); }, 20000));
    watcher.join();
    // My Content was read anew: by the watcher, or, when the save came in
    // while the watcher read the file unlocked, by the save's own check
    // (the watcher then finds its record replaced and leaves it).
    bool replaced = false;
    {
        const CGalleryLockScope lock;
        replaced = CGallery::GetMyContentManifest() != manifest;
    }
    // My Content counts as read anew when either the watcher reports a reload or the manifest
    // pointer changed.
    EXPECT_TRUE(reloaded.load() || replaced);
    EXPECT_EQ(m_changes.changes.load(), 1);
    CGalleryObject* now = nullptr;
    {
        const CGalleryLockScope lock;
        // The cached object is resolved under the lock, giving the item's record as it is now.
        now = remembered.GetObject();
    }
    ASSERT_NE(now, nullptr);
    ASSERT_EQ(now->GetType(), eGalleryObjectFile);
    // Whichever record the save reached (the check lets go of the lock while
    // it reads the file), the item file took the title.
    const auto titles = ItemFileEntries(static_cast<CGalleryFile*>(now), true);
    const auto found = std::find_if(titles.begin(), titles.end(),
                                    [](const auto& entry) { return entry.second == u"Reloaded"; });
    EXPECT_NE(found, titles.end());
}
