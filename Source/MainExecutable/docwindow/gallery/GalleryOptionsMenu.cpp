/*
 * Builds the gallery's Options popup afresh each time it is opened and carries out its entries.
 * makeMenu chooses which entries are enabled from the document's current page and page count, the
 * administrator setting and the content-creator switch. Extension submenus are filled from
 * registered extension records whose metadata files give a title, and each entry carries its
 * record's index. onCheckUpdates fetches the records again and runs the one at that index, so it
 * relies on the list keeping its order between the two calls. Adding the current page or file
 * saves it to a temporary file, adds that to My Content and then deletes it. A path given on the
 * command line is held until the gallery is ready.
 */
#include "docwindow/gallery/GalleryOptionsMenu.h"

#include "docwindow/gallery/GalleryCommands.h"
#include "docwindow/gallery/GalleryContentLocations.h"
#include "docwindow/gallery/GalleryHelper.h"
#include "docwindow/gallery/GalleryToolbar.h"
#include "docwindow/gallery/GalleryTools.h"
#include "docwindow/gallery/GalleryTreeModel.h"
#include "docwindow/gallery/GalleryWnd.h"
#include "foundation/Check.h"
#include "foundation/FileManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/PreferenceStore.h"
#include "foundation/XMLElementReader.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryExtensionInfo.h"
#include "gallery/text/GalleryLanguageStringCollection.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryRepository.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "shell/Localization.h"
#include "shell/QtText.h"
#include "shell/Settings.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>

#include <tinyxml.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// A metadata file larger than this is not read for a menu title.
constexpr std::streamsize kMaximumExtensionMetadataBytes = 4 * 1024 * 1024;

// The title of an extension's metadata file in the default language; empty
// when the file cannot be read or parsed, or names no title.
QString ExtensionMetadataTitle(const CAtlString& metadataPath)
{
    // Only a plain file: a pipe or a device would hold the menu up.
    if (!QFileInfo(QStringFromAtl(metadataPath)).isFile())
        return QString();
    // The path is converted to UTF-8 for the stream and read in binary, so the XML parser gets the
    // bytes unchanged.
    std::ifstream in(FilePathText::ToUtf8(COrvelFilePath(metadataPath)), std::ios::binary);
    if (!in)
        return QString();
    // One byte more than the limit is requested so that an oversized file can be told apart. A
    // file of exactly 4194304 bytes is read whole and passes, while one of 4194305 bytes fills the
    // buffer and is refused.
    std::string text(size_t(kMaximumExtensionMetadataBytes) + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    if (in.gcount() > kMaximumExtensionMetadataBytes)
        return QString();
    // The buffer is cut to the bytes actually read so that the parser sees no trailing zero bytes.
    text.resize(size_t(in.gcount()));
    TiXmlDocument xml;
    if (FAILED(InitializeTiXmlDocumentFromText(&xml, std::move(text))) || xml.RootElement() == nullptr)
        return QString();
    CGalleryMetadata* metadata = nullptr;
    if (FAILED(CGalleryMetadata::CreateInstance(&metadata)))
        return QString();
    QString title;
    if (SUCCEEDED(metadata->Load(xml.RootElement())))
        title = QString::fromUtf16(metadata->GetTitle()->GetString(u""));
    // The metadata object is deleted whether or not Load succeeded.
    CGalleryMetadata::DeleteInstance(&metadata);
    return title;
}

// Whether a registration may be listed (before its metadata is read).
bool ExtensionIsListable(const CGalleryExtensionInfo& record, bool writableManifest, bool enabledOnly)
{
    // The cheap string checks come before any file-system check.
    if (enabledOnly && !record.m_bEnabled)
        return false;
    // A menu that needs a writable manifest leaves out records that name no manifest at all.
    if (writableManifest && record.m_imsManifestXml.IsEmpty())
        return false;
    if (record.m_metadataXml.IsEmpty() || record.m_appPath.IsEmpty())
        return false;
    if (writableManifest) {
        const COrvelFilePath manifest(record.m_imsManifestXml);
        if (!manifest.FileExists() || !manifest.CanFileBeWrittenTo())
            return false;
    }
    if (!COrvelFilePath(record.m_metadataXml).FileExists())
        return false;
    const QFileInfo handler(QStringFromAtl(record.m_appPath));
    // The handler path may name a file or a folder; anything else, or nothing at that path, hides
    // the record.
    return handler.isFile() || handler.isDir();
}

QAction* AddOptionsItem(QMenu* menu, const char* title, bool enabled, std::function<void()> action)
{
    QAction* item = menu->addAction(GetTranslatedNSString(title));
    item->setEnabled(enabled);
    // The menu is the connection's context, so the connection and the moved action go away with
    // the menu.
    QObject::connect(item, &QAction::triggered, menu, [action = std::move(action)] { action(); });
    return item;
}

// The model of the page the document's state names as current; none
// without a document.
CNotePageModel* CurrentPageModelOf(IVantricaDocument* document)
{
    if (document == nullptr || document->GetPageListModel() == nullptr || document->GetDocUIState() == nullptr)
        return nullptr;
    // The page index comes from the document's UI state and is resolved through the page list.
    return document->GetPageListModel()->GetPageModel(document->GetDocUIState()->GetCurrentPage());
}

} // namespace

CGalleryOptionsMenu::CGalleryOptionsMenu(CGalleryWnd& window) : m_window(window)
{
    // The default runner opens the menu just below the options button's bottom-left corner, or at
    // the cursor when no button is given. RunMenu is a member assigned here, so it can be
    // replaced.
    RunMenu = [](QMenu* menu, QWidget* view) {
        menu->exec(view != nullptr ? view->mapToGlobal(QPoint(0, view->height())) : QCursor::pos());
    };
}

CGalleryOptionsMenu::~CGalleryOptionsMenu()
{
    // Deletes the content-locations window if one is still held; deleting a null pointer does
    // nothing.
    delete m_contentLocations.data();
}

IVantricaDocument* CGalleryOptionsMenu::document() const
{
    return m_window.document();
}

bool CGalleryOptionsMenu::administrator() const
{
    // An assigned IsAdministrator hook decides ahead of the global settings; without settings the
    // user is not an administrator.
    if (IsAdministrator)
        return IsAdministrator();
    return pSettings_G != nullptr && pSettings_G->m_bAdminMode;
}

QMenu* CGalleryOptionsMenu::makeMenu()
{
    auto* menu = new QMenu(GetTranslatedNSString("Gallery Options"));
    IVantricaDocument* doc = document();
    const CNotePageModel* page = CurrentPageModelOf(doc);
    // A missing page counts as empty, which disables adding it.
    const bool pageEmpty = page == nullptr || page->IsEmpty(true);
    const UINT pages = doc != nullptr && doc->GetPageListModel() != nullptr
                           ? doc->GetPageListModel()->GetNumberOfPages()
                           : 0;

    AddOptionsItem(menu, "Add Current Page to My Content", !pageEmpty, [this] { onAddCurrentPage(); });
    // Enabled for two or more pages, or for a single non-empty page. One empty page gives a
    // disabled item, while three pages give an enabled one whatever the current page holds.
    AddOptionsItem(menu, "Add Current File to My Content", pages > 1 || (pages == 1 && !pageEmpty),
                   [this] { onAddCurrentFile(); });
    AddOptionsItem(menu, "Add Other Files to My Content...", true, [this] { onAddToMyContent(); });
    AddOptionsItem(menu, "Connect to Team Content...", true, [this] { onConnectToTeamContent(); });
    if (administrator())
        AddOptionsItem(menu, "Administration: Content Locations...", true,
                       [this] { onAdministrationContentLocations(); });
    if (CGallery::EnableContentCreatorTools) {
        AddOptionsItem(menu, "Add Repository...", true, [this] { onAddRepository(); });
        // Tools extensions are listed only when enabled, and no writable manifest is needed.
        if (QMenu* tools = GetExtensionMenu(GetTranslatedNSString("More..."), CGalleryExtensionInfo::ToolsMenuExtensionType,
                                            [this](int index) { onToolsMenuExtension(index); }, false, true, menu))
            menu->addMenu(tools);
    }
    const QString updates = GetTranslatedNSString("Check for Updates...");
    // Update extensions are listed even when disabled. When none gives a title, a disabled plain
    // entry stands in for the submenu.
    if (QMenu* teams = GetExtensionMenu(updates, CGalleryExtensionInfo::TeamContentExtensionType,
                                        [this](int index) { onCheckUpdates(index); }, false, false, menu))
        menu->addMenu(teams);
    else
        menu->addAction(updates)->setEnabled(false);
    return menu;
}

QMenu* CGalleryOptionsMenu::GetExtensionMenu(const QString& title, const CAtlString& type,
                                             std::function<void(int)> action, bool writableManifest, bool enabledOnly,
                                             QWidget* parent)
{
    CAtlArray<CGalleryExtensionInfo> records;
    // A failed lookup leaves the list empty, which ends in no submenu.
    IgnoreResult(CGalleryExtensionInfo::GetExtensions(type, records), "none registered gives no submenu");
    auto* menu = new QMenu(title, parent);
    for (UINT i = 0; i < records.GetCount(); ++i) {
        if (!ExtensionIsListable(records[i], writableManifest, enabledOnly))
            continue;
        const QString entry = ExtensionMetadataTitle(records[i].m_metadataXml);
        if (entry.isEmpty())
            continue;
        QAction* item = menu->addAction(entry);
        // The stored number is the record's index, not the entry's position. With records 0 and 2
        // listable, the two entries carry 0 and 2.
        item->setData(int(i));
        QObject::connect(item, &QAction::triggered, menu, [action, i] { action(int(i)); });
    }
    // An empty submenu is deleted, and the caller shows a disabled item or nothing.
    if (menu->actions().isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

void CGalleryOptionsMenu::onGalleryOptions()
{
    // The menu is owned here. With the default runner, exec blocks until the menu closes, so the
    // chosen action runs before the menu is deleted.
    std::unique_ptr<QMenu> menu(makeMenu());
    RunMenu(menu.get(), m_window.toolbar().optionsButton());
}

bool CGalleryOptionsMenu::addDocumentContent(const CAtlString& name, const char16_t* extension,
                                             const std::function<HRESULT(const COrvelFilePath&)>& save,
                                             const char* failure)
{
    // The temporary name is made from the legalised display name plus the given extension.
    const COrvelFilePath temporary =
        COrvelFilePath::CreateTempFileName(CAtlString(extension), COrvelFilePath::MakeNameLegal(name));
    // Without a temporary path, save is not called and the add fails.
    HRESULT hr = temporary.IsEmptyPath() ? E_FAIL : save(temporary);
    if (SUCCEEDED(hr)) {
        CAtlArray<COrvelFilePath> paths;
        paths.Add(temporary);
        CAtlArray<COrvelFilePath> failed;
        CGalleryActivity* myContent = nullptr;
        {
            const CGalleryReadScope lock;
            // The read lock is held only while My Content is looked up, and is released before
            // files are added.
            myContent = CGallery::GetMyContent();
        }
        hr = myContent != nullptr ? CGallery::AddFilePathsToGallery(myContent, paths, failed, true) : E_FAIL;
    }
    // Removed however the saving ended: a failed save may leave part of a
    // file behind.
    if (!temporary.IsEmptyPath() && temporary.FileExists())
        IgnoreResult(CFileManipulator::DeleteFile(temporary), "a file left in the temporary folder goes with it");
    // Any result other than S_OK, including other success codes, shows the error alert.
    if (hr != S_OK) {
        tagGALLERY_ALERT alert;
        alert.style = eGalleryAlertStyle::Critical;
        alert.title = GetTranslatedNSString("Error");
        alert.message = GetTranslatedNSString(failure);
        alert.buttons = QStringList{GetTranslatedNSString("Ignore")};
        IgnoreResult(CGalleryTools::Prompts()->RunAlert(m_window.window(), alert), "a notice has one answer");
        return false;
    }
    return true;
}

bool CGalleryOptionsMenu::onAddCurrentPage()
{
    CNotePageModel* page = CurrentPageModelOf(document());
    CAtlString name = page != nullptr ? page->GetPageName() : CAtlString();
    // A page without a name is saved under the fallback name page.
    if (name.IsEmpty())
        name = u"page";
    return addDocumentContent(
        name, u".galleryitem",
        [page](const COrvelFilePath& file) { return page != nullptr ? page->SaveToGalleryItemFile(file) : E_FAIL; },
        "Unable to add the current page to the Gallery");
}

bool CGalleryOptionsMenu::onAddCurrentFile()
{
    IVantricaDocument* doc = document();
    const CAtlString name = doc != nullptr ? doc->GetDisplayableVantricaName() : CAtlString();
    return addDocumentContent(
        name, u".vantrica",
        [doc](const COrvelFilePath& file) { return doc != nullptr ? doc->SaveToVantricaFile(file, nullptr, false) : E_FAIL; },
        "Unable to add the current file to the Gallery");
}

void CGalleryOptionsMenu::onAddToMyContent()
{
    CGalleryActivity* myContent = nullptr;
    {
        const CGalleryReadScope lock;
        myContent = CGallery::GetMyContent();
    }
    // The lock is released before the add dialog runs.
    IgnoreResult(m_window.commands().addToMyContentDotDotDot(myContent), "the failures were shown");
}

void CGalleryOptionsMenu::onConnectToTeamContent()
{
    const CAtlString title = AtlStringFromQ(GetTranslatedNSString("Connect to Team Content..."));
    COrvelDirectoryPath folder;
    if (!CGalleryTools::PromptForDirectoryPath(folder, title, CAtlString()))
        return;
    bool createNew = false;
    // A folder without the manifest file counts as having no content, and the user is asked before
    // a new location is set up there.
    if (!folder.CreateFilePath(CAtlString(CGallery::ImsManifestXml)).FileExists()) {
        QString question = GetTranslatedNSString(
            "The folder %s does not have any content in it. Do you want to set up a new Team Content location here?");
        // The folder path replaces the %s placeholder in the translated text.
        question.replace(QStringLiteral("%s"), QStringFromAtl(folder.GetDirectoryPathString()));
        const CAtlString message = AtlStringFromQ(question);
        const CAtlString yes = AtlStringFromQ(GetTranslatedNSString("Yes"));
        const CAtlString no = AtlStringFromQ(GetTranslatedNSString("No"));
        // Only an answer of 1, the Yes button, goes on.
        if (CGalleryTools::PromptForDecision(title.GetString(), message.GetString(), CGalleryTools::eDecisionIconQuestion,
                                             yes.GetString(), no.GetString(), nullptr) != 1)
            return;
        createNew = true;
    }
    IgnoreResult(CGalleryManifest::SetupNewManifest(folder, createNew, nullptr, true),
                 "a collection that cannot be made is not shown");
}

void CGalleryOptionsMenu::onAdministrationContentLocations()
{
    // An assigned ShowContentLocations hook replaces the built-in window.
    if (ShowContentLocations) {
        ShowContentLocations();
        return;
    }
    // The window is created once, parented to the gallery window, and marked so that Qt deletes it
    // when it closes.
    if (m_contentLocations == nullptr) {
        m_contentLocations = new CGalleryContentLocations(m_window.window());
        m_contentLocations->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_contentLocations->showInfo();
}

void CGalleryOptionsMenu::onAddRepository()
{
    // Cancelling the folder panel registers nothing.
    const QString folder = CGalleryTools::Prompts()->ChooseFolder(GetTranslatedNSString("Add Repository..."));
    if (folder.isEmpty())
        return;
    IgnoreResult(CGalleryRepository::RegisterRepository(COrvelDirectoryPath(AtlStringFromQ(folder))),
                 "a folder that cannot be registered is not shown");
}

void CGalleryOptionsMenu::onCheckUpdates(int index)
{
    CAtlArray<CGalleryExtensionInfo> records;
    IgnoreResult(CGalleryExtensionInfo::GetExtensions(CGalleryExtensionInfo::TeamContentExtensionType, records),
                 "none registered runs nothing");
    // The index is checked against the list fetched now, which can differ from the one the menu
    // was built from.
    if (index >= 0 && UINT(index) < records.GetCount())
        IgnoreResult(records[UINT(index)].Run(nullptr), "always S_OK");
}

QString CGalleryOptionsMenu::KeyboardProgram()
{
    ULONG status = kPreferenceNotFound;
    // The keyboard program comes from a user preference, with onboard as the default name.
    const QString named = QStringFromAtl(GetPreferenceString(kUserPreferences, CAtlString(u"Vantrica"),
                                                             CAtlString(u"OnScreenKeyboard"), CAtlString(u"onboard"),
                                                             &status, CAtlString(kPreferenceRegistryDomain)));
    if (named.isEmpty())
        return QString();
    // A value with a slash is taken as a path and must name an executable file. A bare name is
    // searched for on the executable search path.
    if (named.contains(QLatin1Char('/'))) {
        const QFileInfo program(named);
        return program.isFile() && program.isExecutable() ? program.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(named);
}

void CGalleryOptionsMenu::onGalleryHandwritingRecognition()
{
    const QString program = KeyboardProgram();
    if (!program.isEmpty())
        IgnoreResult(QProcess::startDetached(program, QStringList()), "a keyboard that does not start shows nothing");
}

void CGalleryOptionsMenu::openFromCommandLine(const QString& path)
{
    // The path is held in m_installAfterInitializePath. If the gallery is not ready yet, a later
    // doInstallAfterInitialize call picks it up.
    m_installAfterInitializePath = path;
    if (CGalleryTreeModel::isGalleryReady())
        doInstallAfterInitialize();
}

void CGalleryOptionsMenu::doInstallAfterInitialize()
{
    if (m_installAfterInitializePath.isEmpty())
        return;
    CAtlArray<COrvelFilePath> paths;
    paths.Add(COrvelFilePath(AtlStringFromQ(m_installAfterInitializePath)));
    // The held path is cleared before the add, so a second call does nothing.
    m_installAfterInitializePath.clear();
    CGalleryActivity* myContent = nullptr;
    {
        const CGalleryReadScope lock;
        myContent = CGallery::GetMyContent();
    }
    CAtlArray<COrvelFilePath> failed;
    IgnoreResult(GalleryHelper::convertFilesAndAddToGallery(paths, myContent, failed),
                 "the files that failed are reported next");
    // The gallery tab is shown only when the failure dialog returns S_OK and a ShowGalleryTab hook
    // is set.
    if (m_window.commands().showFailedAddFilesDialog(failed) == S_OK && ShowGalleryTab)
        ShowGalleryTab();
}
