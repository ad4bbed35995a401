/*
 * Tests how an open request is routed by file extension and document state, how extensions map to
 * document type names, and how the document controller opens, imports, remembers, shows and closes
 * documents. The routing and type-name tests call free functions directly. The controller tests
 * share the DocumentControllerTest fixture, which wires a controller to the base's application,
 * prompts and opener plus a window factory that counts the windows it makes and keeps the last
 * one, whose calls are recorded as text. SaveAs writes the document into the scratch folder, and
 * each test then reads the controller's document list, recent paths, alerts and window calls.
 */
#include "docwindow/document/VantricaDocumentController.h"

#include "docwindow/document/DocumentTypeNames.h"
#include "docwindow/document/MacOSXVantricaDocument.h"
#include "docwindow/document/OpenRouting.h"

#include "docwindow/tests/DocWindowFakes.h"
#include "docwindow/tests/DocumentTestBase.h"

#include "TestSupport/PreferenceFolders.h"
#include "TestSupport/ScratchFolder.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

namespace {

TEST(OpenRouting, RoutesByExtensionOpenDocumentsAndCurrentDocument)
{
    // open is how many documents are open, current is the index of the current document or -1 for
    // none, and target is the index the request goes to, -1 when it opens normally.
    struct Case
    {
        const char* path;
        int open;
        int current;
        eOpenRoute route;
        int target;
        bool show;
    };
    // For example, "/a/b.gAlLeRyItEm" with two documents open and no current one routes into an
    // item of document 0 and asks for it to be shown, because with no current document the first
    // one is taken.
    const Case cases[] = {
        // Collections and items, any case, go to the current document.
        {"/a/b.gallery", 1, 0, eOpenRoute::IntoCollection, 0, false},
        {"/a/B.GALLERY", 1, 0, eOpenRoute::IntoCollection, 0, false},
        {"/a/b.Zip", 2, 1, eOpenRoute::IntoCollection, 1, false},
        {"/a/b.pwc", 1, 0, eOpenRoute::IntoCollection, 0, false},
        {"/a/b.GalleryItem", 2, 1, eOpenRoute::IntoItem, 1, false},
        {"/a/b.pwg", 1, 0, eOpenRoute::IntoItem, 0, false},
        {"/a/b.PwT", 1, 0, eOpenRoute::IntoItem, 0, false},
        // No current document: the first one, brought forward.
        {"/a/b.gAlLeRyItEm", 2, -1, eOpenRoute::IntoItem, 0, true},
        {"/a/b.zip", 3, -1, eOpenRoute::IntoCollection, 0, true},
        // No document open: opened normally (an untitled document imports it).
        {"/a/b.GALLERY", 0, -1, eOpenRoute::OpenNormally, -1, false},
        {"/a/b.galleryitem", 0, -1, eOpenRoute::OpenNormally, -1, false},
        // Documents and files without extension always open normally.
        {"/a/b.vantrica", 1, 0, eOpenRoute::OpenNormally, -1, false},
        {"/a/b.PWL", 1, 0, eOpenRoute::OpenNormally, -1, false},
        {"/a/b.zrk", 2, -1, eOpenRoute::OpenNormally, -1, false},
        {"/a/gallery", 1, 0, eOpenRoute::OpenNormally, -1, false},
        {"/a.gallery/file", 1, 0, eOpenRoute::OpenNormally, -1, false},
    };
    for (const Case& c : cases)
    {
        // Names the path in any failure, since every case runs in the same test.
        SCOPED_TRACE(c.path);
        const tagOPEN_ROUTE route = RouteOpenRequest(QString::fromUtf8(c.path), c.open, c.current);
        EXPECT_EQ(route.route, c.route);
        EXPECT_EQ(route.target, c.target);
        EXPECT_EQ(route.showTarget, c.show);
    }
}

// The match ignores case, as ".VANTRICA" shows, and a path with no extension or an unknown one
// gives an empty name rather than a default type.
TEST(DocumentTypeNames, MapsExtensionsToTheSevenTypes)
{
    EXPECT_EQ(DocumentTypes::TypeNameForPath("/x/a.VANTRICA"), DocumentTypes::kVantricaFile);
    EXPECT_EQ(DocumentTypes::TypeNameForPath("/x/a.pwl"), DocumentTypes::kPWLFile);
    EXPECT_EQ(DocumentTypes::TypeNameForPath("/x/a.zrk"), DocumentTypes::kZRKFile);
    EXPECT_EQ(DocumentTypes::TypeNameForPath("/x/a.zip"), DocumentTypes::kGalleryFile);
    EXPECT_EQ(DocumentTypes::TypeNameForPath("/x/a.pwc"), DocumentTypes::kCollection);
    EXPECT_EQ(DocumentTypes::TypeNameForPath("/x/a.galleryitem"), DocumentTypes::kGalleryItemFile);
    EXPECT_EQ(DocumentTypes::TypeNameForPath("/x/a.pwt"), DocumentTypes::kContentFile);
    EXPECT_TRUE(DocumentTypes::TypeNameForPath("/x/readme").isEmpty());
    EXPECT_TRUE(DocumentTypes::TypeNameForPath("/x/a.txt").isEmpty());
}

class DocumentControllerTest : public DocumentTestBase
{
protected:
    // Saves the document as a lesson of the name in the scratch folder,
    // whose document it is from then on: the lesson's path, or none when
    // it could not be written.
    QString SaveAs(CMacOSXVantricaDocument& document, const char* name)
    {
        // temp is the scratch folder from DocumentTestBase, so the file is written there.
        const QString path = QString::fromStdString(temp.File(name));
        return document.writeToFile(path, DocumentTypes::kVantricaFile) ? path : QString();
    }

    // Counts the windows made and keeps the last, which lets tests read the calls made on it.
    CFakeWindowFactory windows;
    // Declared after windows so that the factory already exists when its address is handed to the
    // controller, since members are built in declaration order.
    VantricaDocumentController controller{&application, &prompts, &opener, &windows};
};

TEST_F(DocumentControllerTest, GalleryFilesGoIntoTheCurrentDocument)
{
    CMacOSXVantricaDocument* first = controller.openUntitledDocument(true);
    CMacOSXVantricaDocument* second = controller.openUntitledDocument(true);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Taken right after the second document opens, so it is that document's window and not one
    // made later.
    CFakeDocumentWindow* secondWindow = windows.last;
    // Without this the routing would have no current document and would send the files to the
    // first document instead.
    controller.setCurrentDocument(second);

    QString error;
    // A routed file answers with the controller itself rather than a document, since no document
    // is opened for it.
    EXPECT_EQ(controller.openDocumentWithContentsOfFile("/content/Maps.GALLERY", true, &error), &controller);
    EXPECT_EQ(controller.openDocumentWithContentsOfFile("/content/River.GalleryItem", true, &error), &controller);
    // Still two: neither file added a document.
    EXPECT_EQ(controller.documents().size(), 2u);
    // The collection call sits second to last, because the item call made after it is last.
    EXPECT_EQ(secondWindow->calls[secondWindow->calls.size() - 2], "OpenGalleryCollection /content/Maps.GALLERY");
    EXPECT_EQ(secondWindow->calls.back(), "InsertFilesFromFilenameArray /content/River.GalleryItem");
    // Files routed into a document are not added to the recent list.
    EXPECT_TRUE(controller.recentDocumentPaths().isEmpty());
}

TEST_F(DocumentControllerTest, WithNoDocumentACollectionBecomesAnUntitledDocumentThatImportsIt)
{
    // The file only needs to exist on disk; its content is not checked here.
    ASSERT_TRUE(temp.Write("Maps.gallery", "PK whatever"));
    QString error;
    QObject* result = controller.openDocumentWithContentsOfFile(QString::fromStdString(temp.File("Maps.gallery")),
                                                                true, &error);
    auto* document = qobject_cast<CMacOSXVantricaDocument*>(result);
    ASSERT_NE(document, nullptr) << error.toStdString();
    ASSERT_NE(windows.last, nullptr);
    EXPECT_EQ(windows.last->calls.back(), "OpenGalleryCollection " + temp.File("Maps.gallery"));
    // The imported collection leaves the new document untitled and of the document type, not the
    // gallery type.
    EXPECT_TRUE(document->fileName().isEmpty());
    EXPECT_EQ(document->fileType(), DocumentTypes::kVantricaFile);
    EXPECT_TRUE(controller.recentDocumentPaths().isEmpty());
}

TEST_F(DocumentControllerTest, WithNoDocumentAnItemBecomesAnUntitledDocumentThatInsertsIt)
{
    ASSERT_TRUE(temp.Write("River.pwg", "item"));
    QString error;
    auto* document = qobject_cast<CMacOSXVantricaDocument*>(
        controller.openDocumentWithContentsOfFile(QString::fromStdString(temp.File("River.pwg")), true, &error));
    ASSERT_NE(document, nullptr) << error.toStdString();
    EXPECT_EQ(windows.last->calls.back(), "InsertFilesFromFilenameArray " + temp.File("River.pwg"));
    EXPECT_TRUE(document->fileName().isEmpty());
}

TEST_F(DocumentControllerTest, ADocumentThatFailsToOpenIsNotKept)
{
    // Content that cannot be read as a document, so opening must fail.
    ASSERT_TRUE(temp.Write("broken.vantrica", "not a zip"));
    QString error;
    EXPECT_EQ(controller.openDocumentWithContentsOfFile(QString::fromStdString(temp.File("broken.vantrica")), true,
                                                        &error),
              nullptr);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(controller.documents().empty());
    // No window is made for a document that failed.
    EXPECT_EQ(windows.made, 0);
}

TEST_F(DocumentControllerTest, OpenedDocumentsAreRememberedMostRecentFirst)
{
    // Opened with false, this document gets no window of its own, as the later window counts show.
    CMacOSXVantricaDocument* source = controller.openUntitledDocument(false);
    ASSERT_NE(source, nullptr);
    // Each SaveAs moves the source document to the new path, so after the second save it is b's
    // document.
    const QString a = SaveAs(*source, "a.vantrica");
    ASSERT_FALSE(a.isEmpty());
    const QString b = SaveAs(*source, "b.vantrica");
    ASSERT_FALSE(b.isEmpty());

    QString error;
    ASSERT_NE(controller.openDocumentWithContentsOfFile(a, false, &error), nullptr) << error.toStdString();
    ASSERT_NE(controller.openDocumentWithContentsOfFile(b, false, &error), nullptr);
    // Opening a again moves it to the front without adding it twice, giving {a, b}.
    ASSERT_NE(controller.openDocumentWithContentsOfFile(a, false, &error), nullptr);
    EXPECT_EQ(controller.recentDocumentPaths(), (QStringList{a, b}));
    controller.clearRecentDocuments();
    EXPECT_TRUE(controller.recentDocumentPaths().isEmpty());
}

TEST_F(DocumentControllerTest, TheOpenPanelOpensEveryChosenFile)
{
    CMacOSXVantricaDocument* source = controller.openUntitledDocument(false);
    const QString a = SaveAs(*source, "a.vantrica");
    ASSERT_FALSE(a.isEmpty());
    // One existing lesson and one path that was never written.
    prompts.openPaths = {a, QString::fromStdString(temp.File("missing.vantrica"))};
    controller.openDocument();
    // Two documents: the source and a; the missing path adds none.
    EXPECT_EQ(controller.documents().size(), 2u);
    ASSERT_EQ(prompts.alerts.size(), 1u); // the missing file is reported
}

TEST_F(DocumentControllerTest, ARecentDocumentOpenAlreadyComesForwardAndAMissingOneIsReported)
{
    CMacOSXVantricaDocument* source = controller.openUntitledDocument(false);
    ASSERT_NE(source, nullptr);
    const QString a = SaveAs(*source, "a.vantrica");
    ASSERT_FALSE(a.isEmpty());
    // The source document is b's from now on.
    const QString b = SaveAs(*source, "b.vantrica");
    ASSERT_FALSE(b.isEmpty());

    // Not open yet: it opens with a window of its own.
    controller.openRecentDocument(a);
    // The source, now b's, plus a newly opened.
    ASSERT_EQ(controller.documents().size(), 2u);
    EXPECT_EQ(controller.documents().back()->fileName(), a);
    EXPECT_EQ(windows.made, 1);
    // Open: no second copy of it.
    controller.openRecentDocument(a);
    EXPECT_EQ(controller.documents().size(), 2u);
    EXPECT_EQ(windows.made, 1);
    // b is open, without a window yet: it is shown.
    controller.openRecentDocument(b);
    EXPECT_EQ(controller.documents().size(), 2u);
    // Showing b makes the source document's first window, so the count goes from 1 to 2.
    EXPECT_EQ(windows.made, 2);
    EXPECT_NE(source->GetDocumentWindow(), nullptr);
    EXPECT_TRUE(prompts.alerts.empty());

    // A file gone since the menu showed it is told, and opens nothing.
    controller.openRecentDocument(QString::fromStdString(temp.File("gone.vantrica")));
    EXPECT_EQ(controller.documents().size(), 2u);
    // The one alert is for the gone file; the earlier steps raised none.
    EXPECT_EQ(prompts.alerts.size(), 1u);
}

TEST_F(DocumentControllerTest, ClosingADocumentLeavesTheList)
{
    CMacOSXVantricaDocument* document = controller.openUntitledDocument(true);
    controller.setCurrentDocument(document);
    // Closing takes the document out of the list and clears it as current.
    document->close();
    EXPECT_TRUE(controller.documents().empty());
    EXPECT_EQ(controller.currentDocument(), nullptr);
    // Runs any deletions posted with deleteLater while the document closed, before the test ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
