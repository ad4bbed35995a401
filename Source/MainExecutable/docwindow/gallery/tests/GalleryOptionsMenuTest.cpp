// The gallery panel's Options menu over the real gallery engine and a real
// document: the items and their enabling, the extension submenus, adding
// the document's page and file to My Content, connecting team content,
// the update checks run through the engine, the Pen input button, and a
// gallery file handed over while the engine starts.
#include "GalleryCommandsFixture.h"
#include "GalleryWndFixture.h"

#include "docwindow/gallery/GalleryOptionsMenu.h"
#include "foundation/Check.h"
#include "foundation/PreferenceStore.h"
#include "foundation/TestSupport/TempFolderGuard.h"
#include "gallery/model/GalleryExtensionInfo.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryRepository.h"
#include "libVantricaDocument/PageListController.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>

#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// One menu line as the tests compare it: its text, whether it is enabled, and the texts of its
// submenu entries.
struct tagOPTIONS_LINE
{
    QString title;
    bool enabled = false;
    // The entries of its submenu, when it has one.
    QStringList entries;

    // Needed so EXPECT_EQ can compare whole vectors of lines.
    bool operator==(const tagOPTIONS_LINE& other) const
    {
        return title == other.title && enabled == other.enabled && entries == other.entries;
    }
};

// gtest uses this to print lines on failure, for example "Check for Updates... (on) > Science
// Updates".
std::ostream& operator<<(std::ostream& out, const tagOPTIONS_LINE& line)
{
    return out << line.title.toStdString() << (line.enabled ? " (on)" : " (off)")
               << (line.entries.isEmpty() ? "" : " > " + line.entries.join(", ").toStdString());
}

// Reads the top-level actions and one level of submenu entries; deeper submenus are not looked at.
std::vector<tagOPTIONS_LINE> OptionsLines(QMenu* menu)
{
    std::vector<tagOPTIONS_LINE> lines;
    for (QAction* action : menu->actions()) {
        tagOPTIONS_LINE line{action->text(), action->isEnabled(), {}};
        if (action->menu() != nullptr)
            for (QAction* entry : action->menu()->actions())
                line.entries << entry->text();
        lines.push_back(line);
    }
    return lines;
}

// An executable shell script.
bool WriteOptionsScript(const QString& path, const QByteArray& body)
{
    // Writes a "#!/bin/sh" line before the body, then adds owner execute permission. Returns false
    // if the file cannot be opened or the permission change fails; the size written is not
    // checked.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("#!/bin/sh\n" + body);
    file.close();
    return file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// True only if every byte of the text was written.
bool WriteOptionsText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(text) == text.size();
}

// Builds a minimal metadata document; a null title leaves out the title element entirely.
QByteArray MetadataWithTitle(const char* title)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                     "<lom:lom xmlns:lom=\"http://ltsc.ieee.org/xsd/LOM\"><lom:general>";
    if (title != nullptr)
        xml += QByteArray("<lom:title><lom:string language=\"en\">") + title + "</lom:string></lom:title>";
    return xml + "</lom:general></lom:lom>";
}

} // namespace

// Each test starts in non-admin mode, with an ext folder and a default handler script that just
// exits 0. Register falls back to that handler when it is given none.
class GalleryOptionsMenuTest : public GalleryCommandsTest
{
protected:
    void SetUpWithPanel() override
    {
        appSettings.m_bAdminMode = false;
        ASSERT_TRUE(QDir().mkpath(Path("ext")));
        ASSERT_TRUE(WriteOptionsScript(Path("ext/handler"), "exit 0\n"));
    }

    QString Path(const std::string& name) const { return QString::fromStdString(m_root + "/" + name); }
    CGalleryOptionsMenu& Options() { return panel->optionsMenu(); }
    std::vector<tagOPTIONS_LINE> Lines()
    {
        // makeMenu hands back a menu the caller owns; it is deleted when this call returns, so
        // only the copied lines survive.
        std::unique_ptr<QMenu> menu(Options().makeMenu());
        EXPECT_EQ(menu->title(), "Gallery Options");
        return OptionsLines(menu.get());
    }
    // A registration of the type whose metadata file (none for a null
    // title text) and handler are as given.
    void Register(const CAtlString& type, const std::string& name, const char* title, bool enabled = true,
                  const QString& handler = QString(), const QString& args = QString())
    {
        // A null title writes no metadata file, so the record names a path that does not exist. An
        // empty title writes metadata that has no title in it.
        CGalleryExtensionInfo record;
        record.m_type = type;
        record.m_name = CAtlString(FilePathText::FromUtf8(name).c_str());
        const QString metadata = Path("ext/" + name + ".xml");
        if (title != nullptr) {
            // "*title == 0" catches the empty string, which is passed on as null so the title
            // element is left out.
            ASSERT_TRUE(WriteOptionsText(metadata, MetadataWithTitle(*title == 0 ? nullptr : title)));
        }
        record.m_metadataXml = AtlStringFromQ(metadata);
        record.m_appPath = AtlStringFromQ(handler.isEmpty() ? Path("ext/handler") : handler);
        record.m_args = AtlStringFromQ(args);
        record.m_bEnabled = enabled;
        // The record is stored in the preferences, where GetExtensions and the menu read it back.
        ASSERT_EQ(record.SetPreferences(), S_OK);
    }
    // A new untitled document in a window of its own, the panel's and the
    // application's current one.
    void UseNewDocument()
    {
        // The fixture's window, the application's current window and the document all move to the
        // new window before the panel is told, so later calls work on the new document.
        CDocumentWindow* opened = OpenWindow();
        ASSERT_NE(opened, nullptr);
        window = opened;
        application.currentWindow = opened;
        document = opened->GetDocument();
        panel->OnDocumentChanged(document);
    }
    // Finding no registrations is not a failure, but every deletion that is attempted must
    // succeed.
    static void DeleteRegistrations(const CAtlString& type)
    {
        CAtlArray<CGalleryExtensionInfo> records;
        IgnoreResult(CGalleryExtensionInfo::GetExtensions(type, records), "none is fine");
        for (UINT i = 0; i < records.GetCount(); ++i)
            ASSERT_EQ(records[i].DeletePreferences(), S_OK);
    }
    // Pastes one shape onto the current page through the pasteboard, so the page is no longer
    // empty.
    void MakeCurrentPageNonEmpty()
    {
        CAnnotationArray set;
        set.Add(MakeShape(RectF(10, 10, 50, 50)));
        ASSERT_EQ(PasteboardUtil::currentPasteboard()->pasteAnnotationsOnPage(set), S_OK);
    }
    // The files of the scratch temporary folder with the extension.
    QStringList TemporaryFiles(const QString& extension) const
    {
        // Lists only files, matched by extension, in the scratch temporary folder.
        return QDir(QString::fromStdString(temp.Path())).entryList({"*" + extension}, QDir::Files);
    }
};

// Worked cases: one empty page disables both Add items; a second empty page enables the file item
// only; a page with content, named or not, enables both. Admin mode adds the Administration line,
// creator tools add Add Repository, and a team registration enables Check for Updates with its
// title as the submenu entry.
TEST_F(GalleryOptionsMenuTest, ItemsAndTheirEnablingFollowDocumentModeAndRegistrations)
{
    enum ePages {
        OneEmpty,
        TwoEmpty,
        NamedFull,
        UnnamedFull,
    };
    struct Case
    {
        ePages pages;
        bool admin;
        bool creatorTools;
        bool teamUpdates;
        bool pageEnabled;
        bool fileEnabled;
    } const cases[] = {
        {OneEmpty, false, false, false, false, false}, {TwoEmpty, false, false, false, false, true},
        {NamedFull, true, false, true, true, true},    {UnnamedFull, false, true, false, true, true},
        {OneEmpty, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pages " << c.pages << " admin " << c.admin << " tools " << c.creatorTools
                                        << " team " << c.teamUpdates);
        // Each case gets a new document, so pages and names from an earlier case do not carry
        // over.
        UseNewDocument();
        if (c.pages == TwoEmpty)
            document->GetPageListController()->AddPage(1);
        if (c.pages == NamedFull || c.pages == UnnamedFull)
            MakeCurrentPageNonEmpty();
        if (c.pages == NamedFull)
            CurrentController()->SetPageName(CAtlString(u"Fractions"));
        appSettings.m_bAdminMode = c.admin;
        CGallery::EnableContentCreatorTools = c.creatorTools;
        // Registrations live in the preferences and outlive a case, so they are cleared before the
        // case registers its own.
        DeleteRegistrations(CGalleryExtensionInfo::TeamContentExtensionType);
        if (c.teamUpdates)
            Register(CGalleryExtensionInfo::TeamContentExtensionType, "team", "Science Updates");

        // The four Add and Connect lines always come first and in this order; the optional lines
        // are then appended as admin, repository, updates.
        std::vector<tagOPTIONS_LINE> expected = {
            {"Add Current Page to My Content", c.pageEnabled, {}},
            {"Add Current File to My Content", c.fileEnabled, {}},
            {"Add Other Files to My Content...", true, {}},
            {"Connect to Team Content...", true, {}},
        };
        if (c.admin)
            expected.push_back({"Administration: Content Locations...", true, {}});
        if (c.creatorTools)
            expected.push_back({"Add Repository...", true, {}});
        if (c.teamUpdates)
            expected.push_back({"Check for Updates...", true, {"Science Updates"}});
        else
            expected.push_back({"Check for Updates...", false, {}});
        EXPECT_EQ(Lines(), expected);
    }
}

TEST_F(GalleryOptionsMenuTest, ExtensionsWithoutTitleHandlerOrMetadataAreLeftOut)
{
    using Info = CGalleryExtensionInfo;
    // The expected result: in the team submenu only Good and Disabled remain, so an untitled
    // registration, a missing handler, missing, damaged or pipe metadata are all dropped, while
    // the disabled one is kept. Among the tools, the disabled one is dropped.
    Register(Info::TeamContentExtensionType, "a-good", "Good");
    Register(Info::TeamContentExtensionType, "b-untitled", "");
    Register(Info::TeamContentExtensionType, "c-nohandler", "No Handler", true, Path("ext/missing-program"));
    Register(Info::TeamContentExtensionType, "d-nometadata", nullptr);
    Register(Info::TeamContentExtensionType, "e-disabled", "Disabled", false);
    // A truncated document is written first; registering with a null title then writes nothing, so
    // this damaged file is what the record points to.
    ASSERT_TRUE(WriteOptionsText(Path("ext/f-damaged.xml"), "<lom:lom><lom:general><lom:title>"));
    Register(Info::TeamContentExtensionType, "f-damaged", nullptr);
    // A pipe in place of the metadata file is not read.
    ASSERT_EQ(mkfifo(Path("ext/f-pipe.xml").toUtf8().constData(), 0600), 0);
    Register(Info::TeamContentExtensionType, "f-pipe", nullptr);
    Register(Info::ToolsMenuExtensionType, "g-tool", "Make Quiz");
    Register(Info::ToolsMenuExtensionType, "h-tool-off", "Old Tool", false);
    // An application folder is a handler too.
    ASSERT_TRUE(QDir().mkpath(Path("ext/Tool.app")));
    // The handler here is a folder, not a script, and it is still expected to appear as App Tool.
    Register(Info::ToolsMenuExtensionType, "i-app", "App Tool", true, Path("ext/Tool.app"));
    CGallery::EnableContentCreatorTools = true;

    const std::vector<tagOPTIONS_LINE> lines = Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), (tagOPTIONS_LINE{"Check for Updates...", true, {"Good", "Disabled"}}));
    EXPECT_EQ(lines[lines.size() - 2], (tagOPTIONS_LINE{"More...", true, {"Make Quiz", "App Tool"}}));

    // Each entry carries its registration's index in the engine's list.
    std::unique_ptr<QMenu> teams(CGalleryOptionsMenu::GetExtensionMenu(
        "Check for Updates...", Info::TeamContentExtensionType, [](int) {}, false, false, nullptr));
    ASSERT_NE(teams, nullptr);
    CAtlArray<CGalleryExtensionInfo> records;
    ASSERT_EQ(CGalleryExtensionInfo::GetExtensions(Info::TeamContentExtensionType, records), S_OK);
    for (QAction* entry : teams->actions()) {
        // Each entry's data is an index into the list from GetExtensions, so it maps back to the
        // registration's name.
        const UINT index = UINT(entry->data().toInt());
        ASSERT_LT(index, records.GetCount());
        EXPECT_EQ(QStringFromAtl(records[index].m_name), entry->text() == "Good" ? "a-good" : "e-disabled");
    }
    // With a writable manifest asked for, none of them qualifies.
    EXPECT_EQ(CGalleryOptionsMenu::GetExtensionMenu(
                  "x", Info::TeamContentExtensionType, [](int) {}, true, false, nullptr),
              nullptr);
}

TEST_F(GalleryOptionsMenuTest, CheckForUpdatesRunsTheHandlerWithWholeArguments)
{
    // The folder name holds a space, a semicolon and command text, which must reach the handler
    // unsplit and never be run.
    const QString folder = Path("team ;rm -rf x");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString output = Path("argv.txt");
    // The script writes one argument per line to a .part file and then renames it, so the wait
    // below never sees a half-written file.
    ASSERT_TRUE(WriteOptionsScript(folder + "/update handler",
                                   "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + output.toUtf8() +
                                       ".part'\n"
                                       "mv '" +
                                       output.toUtf8() + ".part' '" + output.toUtf8() + "'\n"));
    CGalleryExtensionInfo record;
    record.m_type = CGalleryExtensionInfo::TeamContentExtensionType;
    record.m_name = u"updates";
    record.m_metadataXml = AtlStringFromQ(folder + "/meta data.xml");
    ASSERT_TRUE(WriteOptionsText(folder + "/meta data.xml", MetadataWithTitle("Team Updates")));
    record.m_imsManifestXml = AtlStringFromQ(folder + "/imsmanifest.xml");
    record.m_appPath = AtlStringFromQ(folder + "/update handler");
    // Three placeholders are each expected to be replaced by one whole argument, giving six
    // arguments in all.
    record.m_args = u"--metadata %METADATAXML% --content %CONTENTDIR% --lang %LANG%";
    record.m_bEnabled = true;
    ASSERT_EQ(record.SetPreferences(), S_OK);

    std::unique_ptr<QMenu> menu(Options().makeMenu());
    QAction* updates = menu->actions().back();
    ASSERT_NE(updates->menu(), nullptr);
    ASSERT_EQ(updates->menu()->actions().size(), 1);
    updates->menu()->actions().front()->trigger();

    // The handler runs asynchronously, so the test polls for its output for up to ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&output] { return QFile::exists(output); }, 10000));
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // SkipEmptyParts drops the empty piece after the last newline.
    const QStringList argv = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // Exactly six means no path containing a space was split into pieces.
    ASSERT_EQ(argv.size(), 6) << argv.join('|').toStdString();
    EXPECT_EQ(argv[0], "--metadata");
    EXPECT_EQ(argv[1], folder + "/meta data.xml");
    EXPECT_EQ(argv[2], "--content");
    EXPECT_TRUE(argv[3].startsWith(folder)) << argv[3].toStdString();
    EXPECT_EQ(argv[4], "--lang");
    EXPECT_TRUE(QDir(QString::fromStdString(m_root)).exists()) << "nothing was removed";
}

TEST_F(GalleryOptionsMenuTest, AddingTheCurrentPageAndFileMakesMyContentItems)
{
    // Named page: the title is its name. Unnamed page: the title is "page". Whole file: the title
    // is not checked.
    struct Case
    {
        const char* pageName;
        bool wholeFile;
        // The new item's title: the page's name, "page" for an unnamed one.
        const char* title;
    } const cases[] = {
        {"Fractions", false, "Fractions"},
        {"", false, "page"},
        {"Fractions", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pageName << (c.wholeFile ? " file" : " page"));
        UseNewDocument();
        MakeCurrentPageNonEmpty();
        CurrentController()->SetPageName(CAtlString(FilePathText::FromUtf8(c.pageName).c_str()));
        // Counted first so exactly one new item can be required afterwards.
        const size_t before = ItemsOf(MyContent()).size();
        galleryPrompts.alerts.clear();
        // Success returns true and raises no alert.
        EXPECT_TRUE(c.wholeFile ? Options().onAddCurrentFile() : Options().onAddCurrentPage());
        EXPECT_TRUE(galleryPrompts.alerts.empty());

        const std::vector<CGalleryObject*> items = ItemsOf(MyContent());
        ASSERT_EQ(items.size(), before + 1);
        // The temporary file used for the export must be gone once the item is added.
        EXPECT_TRUE(TemporaryFiles(c.wholeFile ? ".vantrica" : ".galleryitem").isEmpty())
            << "the temporary file is removed";
        // The newest item's file is one the document model reads.
        COrvelFilePath added;
        QStringList titles;
        // The new item is found as the one whose file has the expected extension (compared
        // lowercased) and exists. Each item is read as a CGalleryFile under the gallery lock.
        for (CGalleryObject* item : items) {
            const CGalleryLockScope lock;
            const COrvelFilePath path = static_cast<CGalleryFile*>(item)->GetHrefFilePath();
            if (QStringFromAtl(path.GetFileExtension()).toLower() == (c.wholeFile ? ".vantrica" : ".galleryitem") &&
                path.FileExists())
                added = path;
            titles << QStringFromAtl(item->GetDisplayTitle());
        }
        ASSERT_FALSE(added.IsEmptyPath());
        if (c.title != nullptr) {
            EXPECT_TRUE(titles.contains(c.title)) << titles.join(", ").toStdString();
        }
        // The file must open as a document, while a page item must load as gallery metadata.
        if (c.wholeFile) {
            QString error;
            EXPECT_NE(controller->openDocumentWithContentsOfFile(QStringFromAtl(added), false, &error), nullptr)
                << error.toStdString();
        } else {
            CGalleryMetadata* metadata = nullptr;
            ASSERT_EQ(CGalleryMetadata::CreateInstance(&metadata), S_OK);
            EXPECT_EQ(metadata->Load(added), S_OK);
            CGalleryMetadata::DeleteInstance(&metadata);
        }
    }
}

TEST_F(GalleryOptionsMenuTest, FailedSaveShowsTheErrorAndLeavesNoFile)
{
    MakeCurrentPageNonEmpty();
    const size_t before = ItemsOf(MyContent()).size();
    // The temporary folder is a file: nothing can be written inside it.
    const std::string blocker = temp.Path() + "/blocker";
    ASSERT_TRUE(WriteOptionsText(QString::fromStdString(blocker), "not a folder"));
    // For the guard's lifetime, the temporary folder is that regular file, so every write inside
    // it fails.
    CTempFolderGuard nowhere(FilePathText::FromUtf8(blocker));
    for (const bool wholeFile : {false, true}) {
        galleryPrompts.alerts.clear();
        EXPECT_FALSE(wholeFile ? Options().onAddCurrentFile() : Options().onAddCurrentPage());
        // Each failed add returns false and raises exactly one Error alert with a lone Ignore
        // button.
        ASSERT_EQ(galleryPrompts.alerts.size(), 1u);
        EXPECT_EQ(galleryPrompts.alerts[0].title, "Error");
        EXPECT_EQ(galleryPrompts.alerts[0].message, wholeFile ? "Unable to add the current file to the Gallery"
                                                              : "Unable to add the current page to the Gallery");
        EXPECT_EQ(galleryPrompts.alerts[0].buttons, QStringList{"Ignore"});
    }
    // Nothing was added, the blocker file is untouched, and no leftover file sits in the real
    // temporary folder.
    EXPECT_EQ(ItemsOf(MyContent()).size(), before);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(blocker)).isFile());
    EXPECT_TRUE(TemporaryFiles(".galleryitem").isEmpty());
    EXPECT_TRUE(TemporaryFiles(".vantrica").isEmpty());
}

TEST_F(GalleryOptionsMenuTest, ConnectingTeamContentAsksOnlyForAnEmptyFolder)
{
    auto teamCount = [] {
        const CGalleryLockScope lock;
        return CGallery::GetTeamContentManifests()->GetCount();
    };
    const QString empty = Path("empty team");
    ASSERT_TRUE(QDir().mkpath(empty));
    galleryPrompts.folder = empty;

    // No: nothing happens.
    galleryPrompts.alertAnswer = 1;
    Options().onConnectToTeamContent();
    ASSERT_EQ(galleryPrompts.alerts.size(), 1u);
    EXPECT_EQ(galleryPrompts.alerts[0].informative, "Connect to Team Content...");
    EXPECT_TRUE(galleryPrompts.alerts[0].message.contains(empty)) << galleryPrompts.alerts[0].message.toStdString();
    EXPECT_EQ(galleryPrompts.alerts[0].buttons, (QStringList{"Yes", "No"}));
    EXPECT_FALSE(QFile::exists(empty + "/imsmanifest.xml"));
    EXPECT_EQ(teamCount(), 0u);

    // Yes: a collection is made there and connected as the user's own.
    galleryPrompts.alertAnswer = 0;
    Options().onConnectToTeamContent();
    // The second run raised one more question, and creating the collection adds no further alert.
    EXPECT_EQ(galleryPrompts.alerts.size(), 2u);
    EXPECT_TRUE(QFile::exists(empty + "/imsmanifest.xml"));
    EXPECT_EQ(teamCount(), 1u);
    CAtlArray<CGalleryExtensionInfo> personal;
    // Only the return code of reading the personal registrations is checked.
    EXPECT_EQ(CGalleryExtensionInfo::GetExtensions(CGalleryExtensionInfo::PersonalTeamContentExtensionType, personal),
              S_OK);

    // A folder holding a collection connects without asking.
    const QString existing = Path("existing team");
    ASSERT_TRUE(QDir().mkpath(existing));
    // Copying the manifest makes this folder already hold a collection; the alert count staying at
    // 2 shows no question was asked.
    ASSERT_TRUE(QFile::copy(empty + "/imsmanifest.xml", existing + "/imsmanifest.xml"));
    galleryPrompts.folder = existing;
    Options().onConnectToTeamContent();
    EXPECT_EQ(galleryPrompts.alerts.size(), 2u);
    EXPECT_EQ(teamCount(), 2u);

    // A cancelled folder panel does nothing.
    galleryPrompts.folder.clear();
    Options().onConnectToTeamContent();
    EXPECT_EQ(teamCount(), 2u);
    // The folder panel is still shown with this title even when it is cancelled.
    EXPECT_EQ(galleryPrompts.folderTitles.back(), "Connect to Team Content...");
}

TEST_F(GalleryOptionsMenuTest, AddRepositoryRegistersTheChosenFolderOnly)
{
    // A cancelled folder choice registers nothing and gives the baseline count.
    galleryPrompts.folder.clear();
    Options().onAddRepository();
    CAtlArray<COrvelDirectoryPath> folders;
    CGalleryRepository::GetRegisteredRepositories(folders);
    const size_t before = folders.GetCount();

    galleryPrompts.folder = Path("repository");
    ASSERT_TRUE(QDir().mkpath(galleryPrompts.folder));
    Options().onAddRepository();
    CAtlArray<COrvelDirectoryPath> after;
    CGalleryRepository::GetRegisteredRepositories(after);
    EXPECT_EQ(after.GetCount(), before + 1);
}

TEST_F(GalleryOptionsMenuTest, AdministrationOpensTheContentLocations)
{
    int hooked = 0;
    // When the hook is set, it runs instead of the window being made, so no content locations
    // window exists; with the hook cleared, a real one is made and shown.
    Options().ShowContentLocations = [&hooked] { ++hooked; };
    Options().onAdministrationContentLocations();
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(Options().contentLocations(), nullptr);
    Options().ShowContentLocations = nullptr;
    Options().onAdministrationContentLocations();
    ASSERT_NE(Options().contentLocations(), nullptr);
    EXPECT_TRUE(Options().contentLocations()->isVisible());
}

TEST_F(GalleryOptionsMenuTest, OptionsButtonPopsUpTheMenu)
{
    QStringList titles;
    // The hook replaces the real pop-up and records the menu's title; the view must not be null.
    Options().RunMenu = [&titles](QMenu* menu, QWidget* view) {
        EXPECT_NE(view, nullptr);
        titles << menu->title();
    };
    // The button comes alive with the gallery's start-up notice, which a
    // loaded machine may deliver only now.
    ASSERT_TRUE(QTest::qWaitFor([this] { return panel->toolbar().optionsButton()->isEnabled(); }, 20000));
    panel->toolbar().optionsButton()->click();
    EXPECT_EQ(titles, QStringList{"Gallery Options"});
}

TEST_F(GalleryOptionsMenuTest, PenInputStartsTheKeyboardNamedInTheSettings)
{
    const QString marker = Path("keyboard-started");
    ASSERT_TRUE(WriteOptionsScript(Path("ext/keyboard"), "touch '" + marker.toUtf8() + "'\n"));
    // ASSERT inside a lambda only returns from the lambda, so a failed write stops this helper but
    // not the test.
    auto name = [](const QString& program) {
        ASSERT_EQ(WritePreferenceString(kUserPreferences, CAtlString(u"Vantrica"), CAtlString(u"OnScreenKeyboard"),
                                        AtlStringFromQ(program), CAtlString(kPreferenceRegistryDomain)),
                  LONG(0));
    };

    name(Path("ext/no-such-keyboard"));
    // A named program that does not exist yields an empty program.
    EXPECT_TRUE(CGalleryOptionsMenu::KeyboardProgram().isEmpty());
    // The button's enabling is recomputed at the start-up notice, so the notice is sent again
    // after each preference change.
    panel->notifications().notificationInitialized();
    EXPECT_FALSE(panel->toolbar().penInputButton()->isEnabled());

    name(Path("ext/keyboard"));
    EXPECT_EQ(CGalleryOptionsMenu::KeyboardProgram(), Path("ext/keyboard"));
    panel->notifications().notificationInitialized();
    ASSERT_TRUE(panel->toolbar().penInputButton()->isEnabled());
    panel->toolbar().penInputButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&marker] { return QFile::exists(marker); }, 10000));

    // A bare name is looked up on the search path.
    name("sh");
    // A bare name like "sh" resolves to a full path ending in "/sh".
    EXPECT_TRUE(CGalleryOptionsMenu::KeyboardProgram().endsWith("/sh"));
}

// A gallery file handed over while the engine starts.
class GalleryInstallAfterInitializeTest : public GalleryWndTest
{};

TEST_F(GalleryInstallAfterInitializeTest, FileWaitsForTheEngineThenShowsTheGalleryTab)
{
    const QString picture = CGalleryScratchEngine::Picture(m_root, "handed");
    ASSERT_FALSE(picture.isEmpty());
    CRecordingGalleryWnd* window = OpenWindow();
    int shown = 0;
    window->optionsMenu().ShowGalleryTab = [&shown] { ++shown; };
    // The engine may already be ready, and then the pending path and the not-yet-shown state
    // cannot be observed.
    const bool readyAlready = CGalleryTreeModel::isGalleryReady();
    window->optionsMenu().openFromCommandLine(picture);
    if (!readyAlready) {
        EXPECT_EQ(window->optionsMenu().installAfterInitializePath(), picture);
        EXPECT_EQ(shown, 0);
    }
    // Once ready, the tab is shown exactly once, the pending path is cleared, and My Content holds
    // the one handed-over picture.
    ASSERT_TRUE(QTest::qWaitFor([&shown] { return shown > 0; }, 20000));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(window->optionsMenu().installAfterInitializePath().isEmpty());
    CAtlArray<CGalleryObject*> contents;
    ASSERT_EQ(CGallery::Browse(MyContent(), &contents), S_OK);
    EXPECT_EQ(contents.GetCount(), 1u);

    // Once added, a second start-up notice adds nothing more.
    window->notifications().notificationInitialized();
    EXPECT_EQ(shown, 1);
}

// A document window with its gallery tab, over the scratch engine.
class GalleryDocumentWindowOptionsTest : public DocumentWindowFixture
{
protected:
    // Base setup failing fatally stops here. The engine starts in m_root and the scripted prompts
    // are installed; the gallery service is switched on before the factory is made, so new windows
    // get a gallery panel.
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_engine.Begin(m_environment, m_root);
        CGalleryTools::SetPrompts(&galleryPrompts);
        services.gallery = true;
        factory = std::make_unique<CDocumentWindowFactory>(services);
        controller = std::make_unique<VantricaDocumentController>(&application, &prompts, &opener, factory.get());
    }
    // Torn down in reverse order: the controller before the engine, and the prompts removed before
    // the base teardown.
    void TearDown() override
    {
        controller.reset();
        m_engine.End();
        CGalleryTools::SetPrompts(nullptr);
        DocumentWindowFixture::TearDown();
    }

    CGalleryScratchEngine m_engine;
    CScriptedGalleryPrompts galleryPrompts;
};

TEST_F(GalleryDocumentWindowOptionsTest, OpenedGalleryFileIsAddedAndTheGalleryTabShown)
{
    CDocumentWindow* opened = OpenWindow();
    ASSERT_NE(opened, nullptr);
    CGalleryWnd* gallery = opened->galleryPanel();
    ASSERT_NE(gallery, nullptr);
    // The page sorter tab is selected first, so the later switch to the gallery tab can be seen.
    opened->dockedWnd()->selectTabViewItem(CDockedWnd::kPageSorterTab);
    const QString picture = CGalleryScratchEngine::Picture(m_root, "opened");
    opened->OpenGalleryCollection(picture);
    // The switch happens asynchronously, so the test waits up to twenty seconds for the gallery
    // tab to become current.
    ASSERT_TRUE(
        QTest::qWaitFor([opened] { return opened->dockedWnd()->currentIndex() == CDockedWnd::kGalleryTab; }, 20000));
    CAtlArray<CGalleryObject*> contents;
    ASSERT_EQ(CGallery::Browse(CGalleryScratchEngine::MyContent(), &contents), S_OK);
    EXPECT_EQ(contents.GetCount(), 1u);
    EXPECT_TRUE(gallery->optionsMenu().installAfterInitializePath().isEmpty());
}
