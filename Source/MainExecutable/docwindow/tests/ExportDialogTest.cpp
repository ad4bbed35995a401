/*
 * Drives the export flow end to end over a real document. showSaveLocation opens a window-modal
 * save panel, and picture formats add an accessory view with type and size pop-ups. Accepting the
 * panel runs the export, which writes into a scratch folder. DoExportToFile is also called
 * directly to check how each format reports failure through the recorded alerts, and that the
 * progress spinner is visible when the export starts and gone once it returns. The settings carry
 * the last picture type and size from one dialog to the next, and through a save and reload. A
 * second fixture checks that a document window owns a controller bound to itself.
 */
#include "docwindow/ExportDialog.h"

#include "DocWindowFakes.h"
#include "DocumentTestBase.h"
#include "DocumentWindowFixture.h"
#include "shell/NonCopyable.h"
#include "shell/Settings.h"

#include "TestSupport/PreferenceFolders.h"
#include "TestSupport/ProcessGuards.h"
#include "TestSupport/ScratchFolder.h"

#include "foundation/GUILang.h"
#include "foundation/TestSupport/GermanTestCatalogue.h"
#include "foundation/TestSupport/ScopedResourceBundle.h"
#include "libVantricaDocument/NotePageModel.h"

#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QImageReader>
#include <QSize>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace {

// The one message each failing export is expected to show, whatever went wrong: a bad path, an
// unknown format or missing resources.
const QString kFailure =
    QStringLiteral("Cannot export the file you selected. Make sure you have permission to save to that folder.");

class ExportDialogTest : public DocumentTestBase
{
protected:
    // Order matters here: the document needs the scratch folder ready, and the controller needs
    // the document, the prompts and the settings already loaded, since it reads the remembered
    // picture choice from them.
    void SetUpTest() override
    {
        ASSERT_TRUE(out.IsReady());
        holder = std::make_unique<CMacOSXVantricaDocument>(nullptr, &application, &prompts, &opener, nullptr);
        ASSERT_TRUE(holder->IsReady());
        settings.LoadExportSettings();
        controller = std::make_unique<ExportController>(holder.get(), &prompts, &settings);
        controller->setParentWindow(&window);
        // Records, at the moment the export begins, whether the spinner exists and is visible;
        // tests compare this with exportSpinner() being null once the export has returned.
        QObject::connect(controller.get(), &ExportController::exportStarted, [this] {
            spinnerShownDuringExport =
                controller->exportSpinner() != nullptr && controller->exportSpinner()->isVisible();
        });
    }
    void TearDown() override
    {
        // The controller goes first so its panels are queued for deletion while the window and
        // document still exist; flushing DeferredDelete then destroys them before the fixture's
        // own members go.
        controller.reset();
        // The panels were deleted later.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void AddPages(int count)
    {
        // The document already holds one page, so AddPages(1) leaves two pages, and a picture
        // export then writes two files.
        for (int i = 0; i < count; i++)
            holder->GetDocument()->GetPageListController()->AddPage(0xFFFFFFFFu);
    }
    // Chooses the picture type and size in the pop-ups as a user does.
    void Choose(int type, int sizeIndex)
    {
        ExportDialogAccessoryView* view = controller->accessoryView();
        ASSERT_NE(view, nullptr);
        // Looks the type up by its item data rather than by its position; findData gives -1 when
        // the pop-up does not offer that type.
        const int index = view->typeSelect()->findData(type);
        ASSERT_GE(index, 0);
        view->typeSelect()->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so
        // the signal is emitted by hand to let the controller react as it would to a click.
        emit view->typeSelect()->activated(index);
        // The size index takes effect without any signal; the later export reads it, as the 1024
        // by 768 picture in the remembering test shows.
        view->sizeSelect()->setCurrentIndex(sizeIndex);
    }
    // Accepts the running panel with the file name.
    void Accept(const std::string& name)
    {
        QFileDialog* panel = controller->savePanel();
        ASSERT_NE(panel, nullptr);
        // The name is made absolute inside the scratch folder; accept is invoked through the
        // meta-object so the panel runs its own accept path, and the call returns false if the
        // slot is not found.
        panel->selectFile(QString::fromStdString(out.U8(name)));
        ASSERT_TRUE(QMetaObject::invokeMethod(panel, "accept"));
    }
    QSize PictureSize(const std::string& name) const
    {
        // Reads only the image's dimensions; an unreadable or missing file gives an invalid QSize.
        return QImageReader(QString::fromStdString(out.U8(name))).size();
    }
    std::vector<std::string> Listing() const
    {
        std::vector<std::string> names;
        // Directory order is unspecified, hence the sort before comparing with the expected lists.
        for (const auto& entry : std::filesystem::directory_iterator(out.U8()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    bool AccessoryIsShown() const
    {
        // The accessory counts as shown only while its parent widget is the current save panel, so
        // a view left from an earlier picture run does not count for a PDF or HTML panel.
        return controller->accessoryView() != nullptr &&
               controller->accessoryView()->parentWidget() == controller->savePanel();
    }

    ScratchFolder out;
    std::unique_ptr<CMacOSXVantricaDocument> holder;
    CSettings settings;
    QWidget window;
    std::unique_ptr<ExportController> controller;
    // Set by the exportStarted handler; tests that run several exports reset it before each one.
    bool spinnerShownDuringExport = false;
};

TEST_F(ExportDialogTest, FirstTimeOffersPngAt800By600)
{
    // With the settings loaded in setup and nothing chosen yet, the panel offers PNG with size
    // index 2, which ExportPictureSize maps to 800 by 600.
    controller->showSaveLocation(kExportPNG);
    ASSERT_NE(controller->savePanel(), nullptr);
    EXPECT_TRUE(controller->savePanel()->isVisible());
    EXPECT_EQ(controller->savePanel()->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(AccessoryIsShown());
    EXPECT_EQ(controller->accessoryView()->getExportType(), kExportPNG);
    EXPECT_EQ(controller->accessoryView()->sizeSelect()->currentIndex(), 2);
    EXPECT_EQ(controller->savePanel()->defaultSuffix(), QStringLiteral("png"));
}

TEST_F(ExportDialogTest, PictureSizesByPopUpIndex)
{
    // Indices 0 to 3 are the four sizes; any index outside that range, such as 4 or -1, falls back
    // to 800 by 600, the same as index 2.
    EXPECT_EQ(ExportPictureSize(0), QSize(200, 150));
    EXPECT_EQ(ExportPictureSize(1), QSize(400, 300));
    EXPECT_EQ(ExportPictureSize(2), QSize(800, 600));
    EXPECT_EQ(ExportPictureSize(3), QSize(1024, 768));
    EXPECT_EQ(ExportPictureSize(4), QSize(800, 600));
    EXPECT_EQ(ExportPictureSize(-1), QSize(800, 600));
}

TEST_F(ExportDialogTest, ChoiceIsRememberedForTheNextDialogAndTheNextRun)
{
    AddPages(1);
    controller->showSaveLocation(kExportPNG);
    Choose(kExportJPEG, 3);
    // The panel requires the chosen type's extension at once.
    EXPECT_EQ(controller->savePanel()->defaultSuffix(), QStringLiteral("jpg"));
    Accept("Lesson.jpg");
    // Two pages give two pictures, each named by the accepted base name with _ and its page number
    // before the extension.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"Lesson_1.jpg", "Lesson_2.jpg"}));
    EXPECT_EQ(PictureSize("Lesson_1.jpg"), QSize(1024, 768));
    // Accepting a picture export stores the chosen type and size back into the shared settings.
    EXPECT_EQ(settings.m_nExportType, kExportJPEG);
    EXPECT_EQ(settings.m_nExportSize, 3);
    EXPECT_TRUE(prompts.alerts.empty());
    // The panel is released once it has been accepted.
    EXPECT_EQ(controller->savePanel(), nullptr);

    // Another window's dialog offers the same.
    ExportController other(holder.get(), &prompts, &settings);
    other.setParentWindow(&window);
    // The second controller reads the shared settings when it opens, so the remembered JPEG wins
    // over the PNG passed in.
    other.showSaveLocation(kExportPNG);
    EXPECT_EQ(other.accessoryView()->getExportType(), kExportJPEG);
    EXPECT_EQ(other.accessoryView()->sizeSelect()->currentIndex(), 3);
    EXPECT_EQ(other.savePanel()->defaultSuffix(), QStringLiteral("jpg"));
    other.savePanel()->reject();

    // And so does the next run of the program.
    settings.SaveExportSettings();
    // A fresh CSettings loading what was just saved must read back the same choice.
    CSettings restarted;
    restarted.LoadExportSettings();
    EXPECT_EQ(restarted.m_nExportType, kExportJPEG);
    EXPECT_EQ(restarted.m_nExportSize, 3);
}

TEST_F(ExportDialogTest, TypeChosenInThePopUpWinsOverTheMenuItem)
{
    controller->showSaveLocation(kExportBMP);
    // The menu asked for BMP, but the pop-up choice decides both the extension and the bytes
    // written.
    Choose(kExportTIFF, 0);
    Accept("Lesson.tiff");
    EXPECT_EQ(Listing(), (std::vector<std::string>{"Lesson_1.tiff"}));
    // The first four bytes are compared with a fixed header to show the content is TIFF, not just
    // the file name.
    EXPECT_EQ(out.Read("Lesson_1.tiff").substr(0, 4), std::string("II*\0", 4));
    EXPECT_EQ(settings.m_nExportType, kExportTIFF);
}

TEST_F(ExportDialogTest, PdfMenuItemWritesOnePdfWithoutPopUps)
{
    AddPages(2);
    // The picture settings are preset away from their defaults, so any write to them from the PDF
    // path would show.
    settings.m_nExportType = kExportBMP;
    settings.m_nExportSize = 1;
    controller->showSaveLocation(kExportPDF);
    EXPECT_FALSE(AccessoryIsShown());
    EXPECT_EQ(controller->savePanel()->defaultSuffix(), QStringLiteral("pdf"));
    Accept("Lesson.pdf");
    // All pages go into one file under the accepted name, without the _N suffix of picture
    // exports.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"Lesson.pdf"}));
    EXPECT_EQ(out.Read("Lesson.pdf").substr(0, 5), "%PDF-");
    EXPECT_TRUE(prompts.alerts.empty());
    // The picture settings were not touched.
    EXPECT_EQ(settings.m_nExportType, kExportBMP);
    EXPECT_EQ(settings.m_nExportSize, 1);
}

TEST_F(ExportDialogTest, HtmlMenuItemRequiresHtml)
{
    controller->showSaveLocation(kExportHTML);
    EXPECT_FALSE(AccessoryIsShown());
    EXPECT_EQ(controller->savePanel()->defaultSuffix(), QStringLiteral("html"));
    // Rejecting closes the panel so no export runs.
    controller->savePanel()->reject();
}

TEST_F(ExportDialogTest, CancelWritesNothingAndKeepsTheSettings)
{
    controller->showSaveLocation(kExportPNG);
    Choose(kExportBMP, 0);
    controller->savePanel()->reject();
    EXPECT_EQ(controller->savePanel(), nullptr);
    EXPECT_TRUE(Listing().empty());
    // The pop-up choice is stored only on accept; after Cancel the settings keep PNG and index 2.
    EXPECT_EQ(settings.m_nExportType, kExportPNG);
    EXPECT_EQ(settings.m_nExportSize, 2);
    EXPECT_TRUE(prompts.alerts.empty());
}

TEST_F(ExportDialogTest, UnknownFormatShowsTheFailureAndWritesNothing)
{
    // Format 6 is not one the controller exports, so the request fails before any file is written.
    controller->DoExportToFile(ExportRequest{QString::fromStdString(out.U8("Lesson.png")), 6, QSize(800, 600)});
    ASSERT_EQ(prompts.alerts.size(), 1u);
    // The alert is attached to the parent window, has no title and offers a single Cancel Export
    // button.
    EXPECT_EQ(prompts.alerts[0].window, &window);
    EXPECT_EQ(prompts.alerts[0].title, QString());
    EXPECT_EQ(prompts.alerts[0].message, kFailure);
    EXPECT_EQ(prompts.alerts[0].buttons, QStringList{QStringLiteral("Cancel Export")});
    EXPECT_TRUE(Listing().empty());
    // The spinner appeared even though the export failed, and it is removed afterwards.
    EXPECT_TRUE(spinnerShownDuringExport);
    EXPECT_EQ(controller->exportSpinner(), nullptr);
}

TEST_F(ExportDialogTest, ExportsThatCannotWriteShowTheFailureAndRemoveTheProgressWindow)
{
    // Files cannot be created under /proc/self, so each format's write fails at the file system.
    struct tagCASE
    {
        int format;
        const char* path;
    } cases[] = {
        {kExportPNG, "/proc/self/Lesson.png"},
        // A PDF that could not be written is reported too.
        {kExportPDF, "/proc/self/Lesson.pdf"},
        {kExportHTML, "/proc/self/never.html"},
    };
    for (const tagCASE& c : cases) {
        // Both records are reset so that each case is checked on its own.
        prompts.alerts.clear();
        spinnerShownDuringExport = false;
        controller->DoExportToFile(ExportRequest{QString::fromUtf8(c.path), c.format, QSize(200, 150)});
        ASSERT_EQ(prompts.alerts.size(), 1u) << c.format;
        EXPECT_EQ(prompts.alerts[0].message, kFailure) << c.format;
        EXPECT_TRUE(spinnerShownDuringExport) << c.format;
        EXPECT_EQ(controller->exportSpinner(), nullptr) << c.format;
    }
    // The failed HTML export must leave no partial page behind.
    EXPECT_FALSE(std::filesystem::exists("/proc/self/never.html"));
}

// The shipped resources (or another folder) as the program's bundle, for
// the web page export, with the catalogue of the domain in the locale
// folder.
class CShippedResources : public ScopedResourceBundle
{
public:
    // The resource folder defaults to the shipped resources, and the program folder is left empty.
    CShippedResources(const char* textDomain, const char* localeFolder,
                      const std::string& resourceFolder = VANTRICA_SHIPPED_RESOURCES)
        : ScopedResourceBundle(tagRESOURCE_BUNDLE{
              .textDomain = textDomain, .localeFolder = localeFolder, .resourceFolder = resourceFolder,
              .programFolder = {}})
    {
    }
};

// The interface's language as the user's locale names it, read afresh, for
// the test's life.
class CInterfaceLanguage : private CNonCopyable
{
public:
    explicit CInterfaceLanguage(const char* locale)
    {
        m_environment.emplace();
        m_environment->Set("LC_ALL", locale);
        // Reset makes the interface language be read afresh from the LC_ALL just set.
        CMacGUILangSettings::Reset();
    }
    ~CInterfaceLanguage()
    {
        // The guard sits in an optional so the environment is restored before Reset runs; as a
        // plain member it would be destroyed only after this body, and Reset would still see the
        // overridden locale.
        m_environment.reset();
        CMacGUILangSettings::Reset();
    }

private:
    std::optional<EnvironmentGuard> m_environment;
};

TEST_F(ExportDialogTest, HtmlMenuItemRunsTheWebPageExport)
{
    CShippedResources resources("vantrica", "");
    CInterfaceLanguage english("en_US.UTF-8");
    AddPages(1);
    // Preset picture settings, to show that the HTML export leaves them alone.
    settings.m_nExportType = kExportJPEG;
    settings.m_nExportSize = 1;
    controller->showSaveLocation(kExportHTML);
    EXPECT_FALSE(AccessoryIsShown());
    EXPECT_EQ(controller->exportType(), kExportHTML);
    Accept("Lesson.html");
    EXPECT_TRUE(prompts.alerts.empty());
    EXPECT_TRUE(spinnerShownDuringExport);
    EXPECT_EQ(controller->exportSpinner(), nullptr);
    // The web page export writes the page next to a folder of the same base name, which holds the
    // SVG and the images.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"Lesson", "Lesson.html"}));
    const std::string svg = out.Read("Lesson/Lesson.svg");
    // With a second page added, the SVG holds a group with this id.
    EXPECT_NE(svg.find("id=\"pagegrp2\""), std::string::npos);
    EXPECT_NE(svg.find(">Normal View</text>"), std::string::npos);
    // 910 is the English value; the Arabic test expects 944 for the same variable.
    EXPECT_NE(svg.find("var gNavBarAttachmentsX = 910;"), std::string::npos);
    EXPECT_NE(out.Read("Lesson.html").find("var gClickHere = \"Click here for more information.\";"),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(out.U8("Lesson/images/header_logo.gif")));
    // The picture settings belong to the picture formats only.
    EXPECT_EQ(settings.m_nExportType, kExportJPEG);
    EXPECT_EQ(settings.m_nExportSize, 1);
}

TEST_F(ExportDialogTest, WebPageTextsAreTranslated)
{
    GermanTestCatalogue german("docwindow_test", VANTRICA_TEST_LOCALE_DIR);
    // Skipped when the German test catalogue cannot be activated in this environment.
    if (!german.IsActive())
        GTEST_SKIP() << GermanTestCatalogue::kMissing;
    CShippedResources resources("docwindow_test", VANTRICA_TEST_LOCALE_DIR);
    // The HTML request carries an empty size and still succeeds.
    controller->DoExportToFile(ExportRequest{QString::fromStdString(out.U8("L.html")), kExportHTML, QSize()});
    EXPECT_TRUE(prompts.alerts.empty());
    const std::string svg = out.Read("L/L.svg");
    EXPECT_NE(svg.find(">Seite 1: "), std::string::npos);
    EXPECT_NE(svg.find(">Normalansicht</text>"), std::string::npos);
    EXPECT_NE(svg.find(">Foliensortierung</text>"), std::string::npos);
    // The German text in the expected string is UTF-8 encoded.
    EXPECT_NE(out.Read("L.html").find("var gClickHere = \"Hier klicken f\xC3\xBCr mehr Informationen.\";"),
              std::string::npos);
}

TEST_F(ExportDialogTest, WebPageFollowsTheInterfacesDirectionAndLanguage)
{
    CShippedResources resources("vantrica", "");
    CInterfaceLanguage arabic("ar_SA.UTF-8");
    // The first page is named One so that its title in the SVG can be matched exactly.
    holder->GetDocument()
        ->GetPageListModel()
        ->GetPageModel(holder->GetDocument()->GetPageListModel()->GetIDFromIndex(0))
        ->SetPageName(u"One");
    controller->DoExportToFile(ExportRequest{QString::fromStdString(out.U8("L.html")), kExportHTML, QSize()});
    EXPECT_TRUE(prompts.alerts.empty());
    const std::string svg = out.Read("L/L.svg");
    // Right to left, and the narrower width factor of Arabic.
    EXPECT_NE(svg.find("><text>One :1 Page</text>"), std::string::npos) << svg.substr(0, 2000);
    EXPECT_NE(svg.find("var gNavBarAttachmentsX = 944;"), std::string::npos);
}

TEST_F(ExportDialogTest, WebPageWithoutItsResourcesShowsTheFailure)
{
    ScratchFolder empty;
    // The resources point at an empty folder, so the web page export lacks its files and must
    // fail.
    CShippedResources resources("vantrica", "", empty.U8());
    controller->DoExportToFile(ExportRequest{QString::fromStdString(out.U8("L.html")), kExportHTML, QSize()});
    ASSERT_EQ(prompts.alerts.size(), 1u);
    EXPECT_EQ(prompts.alerts[0].message, kFailure);
    EXPECT_EQ(prompts.alerts[0].buttons, QStringList{QStringLiteral("Cancel Export")});
    EXPECT_EQ(controller->exportSpinner(), nullptr);
    // The failure leaves no HTML file behind.
    EXPECT_FALSE(std::filesystem::exists(out.U8("L.html")));
}

TEST_F(ExportDialogTest, SuccessfulExportRemovesTheProgressWindowToo)
{
    controller->DoExportToFile(ExportRequest{QString::fromStdString(out.U8("L.png")), kExportPNG, QSize(400, 300)});
    EXPECT_TRUE(prompts.alerts.empty());
    EXPECT_TRUE(spinnerShownDuringExport);
    EXPECT_EQ(controller->exportSpinner(), nullptr);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"L_1.png"}));
    // The size given in the request becomes the size of the written picture, and the single page
    // gives one file, L_1.png.
    EXPECT_EQ(PictureSize("L_1.png"), QSize(400, 300));
}

TEST_F(ExportDialogTest, RequestWithoutAFileShowsTheFailure)
{
    // An empty path must fail for each family: web page, PDF and picture.
    for (const int format : {int(kExportHTML), int(kExportPDF), int(kExportPNG)}) {
        prompts.alerts.clear();
        controller->DoExportToFile(ExportRequest{QString(), format, QSize(400, 300)});
        ASSERT_EQ(prompts.alerts.size(), 1u) << format;
        EXPECT_EQ(prompts.alerts[0].message, kFailure) << format;
    }
    EXPECT_TRUE(Listing().empty());
}

TEST_F(ExportDialogTest, DialogCanRunAgainAfterItsWindowIsGone)
{
    {
        QWidget shortLived;
        // The panel is parented to the short-lived window; when that window is destroyed at the
        // end of this block, Qt deletes the panel with it.
        controller->setParentWindow(&shortLived);
        controller->showSaveLocation(kExportPNG);
        EXPECT_TRUE(AccessoryIsShown());
    }
    // The panel and the pop-ups went with the window.
    EXPECT_EQ(controller->savePanel(), nullptr);
    // With a new parent, the same controller opens a fresh panel and accessory.
    controller->setParentWindow(&window);
    controller->showSaveLocation(kExportJPEG);
    EXPECT_TRUE(AccessoryIsShown());
    controller->savePanel()->reject();
}

} // namespace

namespace {

class ExportFromWindowTest : public DocumentWindowFixture
{};

TEST_F(ExportFromWindowTest, WindowExportsItsOwnDocument)
{
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    // The controller is created once per window and kept: asking twice gives the same object, with
    // the window as its parent.
    ExportController* exporter = window->exportController();
    ASSERT_NE(exporter, nullptr);
    EXPECT_EQ(window->exportController(), exporter);
    EXPECT_EQ(exporter->getParentWindow(), window);
    const std::string path = temp.U8("Window.pdf");
    exporter->DoExportToFile(ExportRequest{QString::fromStdString(path), kExportPDF, QSize()});
    EXPECT_TRUE(prompts.alerts.empty());
    EXPECT_EQ(temp.Read("Window.pdf").substr(0, 5), "%PDF-");
}

} // namespace
