// The sound dialog: the chooser's types from the converters' capabilities,
// what opening reads from the selection and stops, which controls each
// state enables, and applying over a real document's page: a WAV converted
// by the program's transcoder (read back with ffprobe), an MP3 copied as it
// is, the selection's own sound kept, Remove, a new sound object with
// nothing selected, and a converter that fails.
#include "dialogs/InsertSoundDialog.h"
#include "LinkDialogDoubles.h"

#include "TestSupport/CommandOutput.h"
#include "TestSupport/PreferenceFolders.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/ITempFileManager.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/IFileConverter.h"
#include "pageengine/ISoundPlayer.h"
#include "pageengine/TestSupport/FakeToolManager.h"
#include "pageengine/TestSupport/RecordingDoubles.h"
#include "pageengine/WhiteboardPage.h"
#include "shell/ConverterProbe.h"
#include "shell/Settings.h"

#include <QButtonGroup>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// ------------------------------------------------------------ doubles

// A selection as a test sets it: the token and launch type it answers, and
// the stops and writes it is asked for.
class CScriptedSoundPage : public ISoundTargetPage
{
public:
    // Answers only the two sound properties the dialog reads, PROP_SOUND as a string and
    // PROP_SOUND_LAUNCH as a long; any other property, or a matching id on the wrong prop type,
    // gets E_NOTIMPL, so the dialog sees what a real page that cannot answer would give it.
    HRESULT GetSelectedItemsProperty(CAnnProp* prop) override
    {
        if (auto* text = dynamic_cast<CStringProp*>(prop); text != nullptr && prop->m_id == PROP_SOUND) {
            // With no token set the sound read fails rather than returning an empty string, which
            // is how the tests stage a selection without a readable sound.
            if (token.IsEmpty())
                return E_NOTIMPL;
            text->m_value = token;
            return S_OK;
        }
        // The launch type is answered whether or not the token read succeeded, so a test can set
        // the two independently.
        if (auto* number = dynamic_cast<CLongProp*>(prop); number != nullptr && prop->m_id == PROP_SOUND_LAUNCH) {
            number->m_value = launch;
            return S_OK;
        }
        return E_NOTIMPL;
    }
    // The count comes from the test's own selection vector, not from any page, so it matches
    // whatever GetSelectedAnnotations hands out.
    UINT GetSelectedAnnotationCount() override { return static_cast<UINT>(selection.size()); }
    // Appends without clearing the caller's array; each CComPtr takes its own reference, while the
    // vector itself holds raw pointers kept alive by the test's CComPtrs.
    HRESULT GetSelectedAnnotations(CAnnotationArray& objects) override
    {
        for (IAnnotation4Base* object : selection)
            objects.Add(CComPtr<IAnnotation4Base>(object));
        return S_OK;
    }
    bool HasFlashAnnotations() override { return flash; }
    bool HasLinkAndObjectLaunchAnns() override { return clickLink; }
    // Records each stop request in call order, so a test can check which ids were stopped and how
    // many times.
    void StopSoundForAnnotationID(tagANNOTATION_ID id) override { stopped.push_back(id); }
    // Counts properties written across all calls rather than the number of calls, and always
    // reports success.
    HRESULT PutSelectedItemsProperties(CAtlArray<CAnnProp*>& props) override
    {
        writes += static_cast<int>(props.GetCount());
        return S_OK;
    }
    void Select(CAtlArray<tagANNOTATION_ID>&) override {}

    // The token reported for PROP_SOUND; when empty the sound read fails.
    CAtlString token;
    // Returned for every PROP_SOUND_LAUNCH read, even when the token is empty.
    LONG launch = 0;
    // Returned by HasFlashAnnotations; the controls table expects it to keep launch-by-object
    // disabled.
    bool flash = false;
    // Returned by HasLinkAndObjectLaunchAnns; in the controls table it also keeps launch-by-object
    // disabled.
    bool clickLink = false;
    // Raw pointers: the objects must outlive this page, which the tests ensure by holding CComPtrs
    // in the same scope.
    std::vector<IAnnotation4Base*> selection;
    std::vector<tagANNOTATION_ID> stopped;
    int writes = 0;
};

// Converts with the program's own sound transcoder, as the program's
// converter does, without its progress window.
class CTranscoderConverter : public IFileConverter
{
public:
    // Keeps a reference to the fixture's counter so the count can still be read after the dialog
    // has finished with this converter.
    explicit CTranscoderConverter(int& calls) : m_calls(calls) {}
    bool ConvertFile(const COrvelFilePath& source, const COrvelFilePath& destination) override
    {
        // Counted before anything can fail, so a count of 0 proves no conversion was even
        // attempted.
        m_calls++;
        const QString target = QString::fromUtf8(destination.GetFilePathStringA().GetString());
        // Runs the transcoder named by VANTRICA_AUDIO_TRANSCODER with the arguments source,
        // target, "-c", "0", in that order.
        CConverterTask task(COrvelFilePath(CAtlString(VANTRICA_AUDIO_TRANSCODER)),
                            {QString::fromUtf8(source.GetFilePathStringA().GetString()), target, QStringLiteral("-c"),
                             QStringLiteral("0")},
                            false);
        // A task that does not start or does not end within the wait is treated as a failed
        // conversion, with no retry.
        if (!task.Start() || !task.WaitForEnd(std::chrono::milliseconds(50)))
            return false;
        // Both the task's own success and a non-empty output file are needed, so a transcoder that
        // exits cleanly but writes nothing still counts as a failure.
        return task.Succeeded() && QFileInfo(target).size() > 0;
    }
    HRESULT ShowUnsupportedConversionDialog() override { return S_OK; }

private:
    int& m_calls;
};

// Fails after leaving half a file where the copy was to go, as a
// transcoder that dies midway does.
class CFailingConverter : public IFileConverter
{
public:
    explicit CFailingConverter(std::vector<std::string>& destinations) : m_destinations(destinations) {}
    // The path is recorded before writing so the test can later check that the dialog deleted it.
    bool ConvertFile(const COrvelFilePath&, const COrvelFilePath& destination) override
    {
        const std::string path = destination.GetFilePathStringA().GetString();
        m_destinations.push_back(path);
        // The temporary stream is flushed and closed at the end of this statement, so the partial
        // file is on disk before false is returned.
        std::ofstream(path) << "ID3 partial";
        return false;
    }
    HRESULT ShowUnsupportedConversionDialog() override { return S_OK; }

private:
    std::vector<std::string>& m_destinations;
};

class CRecordingSoundPlayer : public ISoundPlayer
{
public:
    explicit CRecordingSoundPlayer(std::vector<std::string>& log) : m_log(log) {}
    // Always claims to be playing and never paused, whatever calls came before.
    bool IsPlaying() override { return true; }
    bool IsPaused() override { return false; }
    bool Play() override { return Note("play"); }
    bool Pause() override { return Note("pause"); }
    bool Stop() override { return Note("stop"); }
    // Always reports the file as not checked out.
    bool CheckSound(const COrvelFilePath&) override { return false; }

private:
    // Returns true so every Play, Pause and Stop reports success.
    bool Note(const char* call)
    {
        m_log.push_back(call);
        return true;
    }
    std::vector<std::string>& m_log;
};

// Converts tokens to UTF-8 std::string so that gtest can print both sides of a failed comparison.
std::string SoundText(const CAtlString& text)
{
    return FilePathText::ToUtf8(text);
}

// Restores the converters' capability bits that a test changes.
class CSoundCapabilitiesScope
{
public:
    // Saves the global capability bits before overwriting them, and the destructor puts them back,
    // so each table row sets its own bits and later tests see the original value.
    explicit CSoundCapabilitiesScope(DWORD sound) : m_sound(CSettings::m_dwSoundCapabilities)
    {
        CSettings::m_dwSoundCapabilities = sound;
    }
    ~CSoundCapabilitiesScope() { CSettings::m_dwSoundCapabilities = m_sound; }

private:
    DWORD m_sound;
};

// ------------------------------------------------------------ fixture

class InsertSoundDialogTest : public OnePageDocumentTest
{
protected:
    void SetUp() override
    {
        // Stops SetUp if the base fixture failed, so the page is never initialized over a missing
        // document.
        ASSERT_NO_FATAL_FAILURE(OnePageDocumentTest::SetUp());
        // The document shows its first page, as a window does once it opens.
        m_document->GetDocUIState()->ResetForNewDocument(m_document.get(), 100);
        // The tool is set before the page is initialized with the same tool manager.
        m_tools.SetTool(kMouseInputStream, TOOL_SELECT);
        // The page is tied to the document's UI state, model, controller and temp file manager, so
        // selections, properties and undo steps made through it reach the real document.
        ASSERT_EQ(m_page.Initialize(nullptr, &m_platform, &m_pageParent, &m_tools, m_document->GetDocUIState(), m_model,
                                    m_pageController, m_document->GetTempFileManager()),
                  S_OK);
        // Built after the page is ready; its services point back at this fixture's records.
        m_dialog = std::make_unique<InsertSoundDialog>(Services());
    }
    // Destroys the dialog first, while the document, page and window it was opened on are all
    // still alive.
    void TearDown() override { m_dialog.reset(); }

    tagINSERT_SOUND_SERVICES Services()
    {
        tagINSERT_SOUND_SERVICES services;
        // Every service captures this, so any dialog built from them, including ones a test makes
        // itself, reports into this fixture's records.
        services.showHelp = [this](int topic) { m_help.push_back(topic); };
        services.makeFileConverter = [this]() -> std::unique_ptr<IFileConverter> {
            // The flag is read each time a converter is made, not when the services are built, so
            // a test may set it any time before applying.
            if (m_converterFails)
                return std::make_unique<CFailingConverter>(m_failedDestinations);
            return std::make_unique<CTranscoderConverter>(m_conversions);
        };
        services.makeSoundPlayer = [this](const QString& path) -> std::unique_ptr<ISoundPlayer> {
            // Logs only the file name, so expectations do not depend on the temporary root folder.
            m_players.push_back("make " + QFileInfo(path).fileName().toStdString());
            return std::make_unique<CRecordingSoundPlayer>(m_players);
        };
        return services;
    }

    // A straight line on the page, selected when asked.
    CComPtr<IAnnotation4Base> PlaceLine(bool select = true)
    {
        // Made with the document's temp file manager, the same one that later resolves sound
        // tokens.
        CComPtr<IAnnotation4Base> line =
            CreateAnnotationObject(ANNOTATION_STRAIGHT_LINE, m_document->GetTempFileManager());
        EXPECT_EQ(line->put_RawPosition(10, 10, 200, 60), S_OK);
        // The object is registered in the master list to get an id, and only then added to the
        // foreground at the top of the page.
        const tagANNOTATION_ID id = m_pageController->AddToMasterList(line);
        EXPECT_EQ(m_pageController->AddToForeground(id, kTopOfPage), S_OK);
        if (select) {
            CAtlArray<tagANNOTATION_ID> ids;
            ids.Add(id);
            // Selecting through the page's own selection commands makes Open see the line exactly
            // as a user's selection.
            m_page.SelectionCommands().Select(ids);
        }
        return line;
    }

    std::string MakeWav(const std::string& name)
    {
        const std::string path = m_root + "/" + name;
        // Synthesizes a 0.4 second 440 Hz sine at 22050 samples per second, one channel; the
        // EXPECT lets the test go on and fail later if the tool is missing.
        EXPECT_EQ(RunQuietly("sox -n -r 22050 -c 1 " + Quote(path) + " synth 0.4 sine 440"), 0);
        return path;
    }
    std::string MakeMp3(const std::string& name)
    {
        const std::string path = m_root + "/" + name;
        // The -f mp3 forces MP3 output whatever the extension says, so a name in capitals still
        // gets MP3 data; -nostdin keeps ffmpeg from reading the terminal.
        EXPECT_EQ(
            RunQuietly("ffmpeg -nostdin -v error -f lavfi -i sine=frequency=440:duration=0.4 -f mp3 " + Quote(path)),
            0);
        return path;
    }

    // Gives the selected objects the file as their sound, as an earlier
    // opening of the sheet would have.
    CAtlString GiveSound(IAnnotation4Base* object, const std::string& file, LONG launch)
    {
        CAtlString token;
        // Copies the file into the document's working set under its base file name and receives
        // the token that now stands for that copy.
        EXPECT_EQ(m_document->GetTempFileManager()->CopyFileToWorkingSet(
                      COrvelFilePath(CAtlString(file.c_str())),
                      COrvelFilePath(CAtlString(file.c_str())).GetBaseFileName(), token),
                  S_OK);
        // Writes the token and launch type directly onto the object, not through the dialog or the
        // page.
        EXPECT_EQ(object->PutProperty(CStringProp(PROP_SOUND, token)), S_OK);
        EXPECT_EQ(object->PutProperty(CLongProp(PROP_SOUND_LAUNCH, launch)), S_OK);
        return token;
    }

    CAtlString TokenOf(IAnnotation4Base* object)
    {
        // Starts from a non-empty placeholder, so an empty result can only come from the object
        // itself.
        CStringProp token(PROP_SOUND, CAtlString(u"unread"));
        EXPECT_EQ(object->GetProperty(&token), S_OK);
        return token.m_value;
    }
    LONG LaunchOf(IAnnotation4Base* object)
    {
        // Starts at -1 so a read that leaves the value untouched cannot pass for launch type 0 or
        // 1.
        CLongProp launch(PROP_SOUND_LAUNCH, -1);
        EXPECT_EQ(object->GetProperty(&launch), S_OK);
        return launch.m_value;
    }
    std::string PathOf(const CAtlString& token)
    {
        return m_document->GetTempFileManager()->GetPathNameForToken(token).GetFilePathStringA().GetString();
    }

    // Opens on the fixture's real page; the tests that script a selection call activateForTarget
    // with their own page instead.
    void Open() { m_dialog->activateInsertSoundDialogForDocument(m_document.get(), &m_page, &m_window); }
    // Delivers an accepted choice straight to the dialog, as the chooser would, without showing
    // any file dialog.
    void Choose(const std::string& file) { m_dialog->didFinishChoosingFile(true, QString::fromStdString(file)); }
    CUndoRedoManager* Undo() { return m_document->GetUndoRedoManager(); }

    // Shared by the page parent and platform doubles.
    CallLog m_log;
    CRecordingPageParent m_pageParent{m_log};
    CRecordingPlatformServices m_platform{m_log};
    CFakeToolManager m_tools;
    CWhiteboardPage m_page{tagWBStrings{u"Out of Memory", u"Extend Page"}};
    // The dialog's parent; the opening test checks that the sheet is window-modal over it.
    QWidget m_window;
    std::unique_ptr<InsertSoundDialog> m_dialog;
    std::vector<int> m_help;
    std::vector<std::string> m_players;
    int m_conversions = 0;
    bool m_converterFails = false;
    std::vector<std::string> m_failedDestinations;
};

// ------------------------------------------------------------ opening

struct tagSOUND_TYPES_CASE
{
    DWORD capabilities;
    const char* patterns;
};

TEST_F(InsertSoundDialogTest, TheChooserOffersTheTypesTheConverterTakes)
{
    // MP3 is offered in every row; each sound bit adds its own patterns after it, in the order
    // aif/aiff, wav, wma, and the video bits add none.
    const tagSOUND_TYPES_CASE cases[] = {
        {0, "*.mp3"},
        {kSoundCapabilityAiff, "*.mp3 *.aif *.aiff"},
        {kSoundCapabilityWav, "*.mp3 *.wav"},
        {kSoundCapabilityWma, "*.mp3 *.wma"},
        {kSoundCapabilities, "*.mp3 *.aif *.aiff *.wav *.wma"},
        // Video bits add no sound types.
        {kVideoCapabilities, "*.mp3"},
    };
    // A fresh dialog per row, built while the scope holds that row's bits, so no chooser from an
    // earlier row carries over.
    for (const tagSOUND_TYPES_CASE& row : cases) {
        CSoundCapabilitiesScope scope(row.capabilities);
        InsertSoundDialog dialog(Services());
        dialog.activateInsertSoundDialogForDocument(m_document.get(), &m_page, &m_window);
        dialog.chooseFile();
        ASSERT_NE(dialog.openPanel(), nullptr);
        // Expects exactly one filter entry; the capability bits are printed in hex on failure.
        EXPECT_EQ(dialog.openPanel()->nameFilters(),
                  QStringList{QStringLiteral("Sound Files (%1)").arg(QLatin1String(row.patterns))})
            << std::hex << row.capabilities;
        EXPECT_TRUE(dialog.openPanel()->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog.openPanel()->fileMode(), QFileDialog::ExistingFile);
        // Closed before the scope ends and puts the original bits back.
        dialog.closeAndEndModal();
    }
}

TEST_F(InsertSoundDialogTest, OpeningReadsTheSelectionAndStopsTheFirstObjectsSound)
{
    // Placed unselected: the scripted page, not the real one, supplies the selection.
    const CComPtr<IAnnotation4Base> first = PlaceLine(false);
    const CComPtr<IAnnotation4Base> second = PlaceLine(false);
    CScriptedSoundPage page;
    page.selection = {first, second};
    // Only the first object is given a sound, and the page reports that same token, so its path
    // can be compared.
    page.token = GiveSound(first, MakeWav("bell.wav"), 1);
    page.launch = 1;
    m_dialog->activateForTarget(m_document.get(), &page, &m_window);
    // Two objects are selected, yet only the first object's sound is stopped.
    EXPECT_EQ(page.stopped, (std::vector<tagANNOTATION_ID>{AnnotationIDOf(first)}));
    EXPECT_EQ(m_dialog->launchType(), 1);
    EXPECT_EQ(m_dialog->currentAnnotationSoundFilePath().toStdString(), PathOf(page.token));
    // Before any file is chosen, the chosen path is the current sound's path.
    EXPECT_EQ(m_dialog->currentSelectedSoundFilePath(), m_dialog->currentAnnotationSoundFilePath());
    EXPECT_TRUE(m_dialog->dialog()->isVisible());
    EXPECT_EQ(m_dialog->dialog()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(m_dialog->dialog()->parentWidget(), &m_window);
    // Launch type 1 shows as the by-object button checked.
    EXPECT_TRUE(m_dialog->launchByObject()->isChecked());

    // An unreadable selection leaves no sound and launch type 0.
    page.token.Empty();
    page.launch = 0;
    page.selection.clear();
    // Closed before reopening, so the second opening starts from a sheet that is not showing.
    m_dialog->closeAndEndModal();
    m_dialog->activateForTarget(m_document.get(), &page, &m_window);
    EXPECT_TRUE(m_dialog->currentAnnotationSoundFilePath().isEmpty());
    EXPECT_EQ(m_dialog->launchType(), 0);
    // With the selection empty nothing more is stopped; the single entry is from the first
    // opening.
    EXPECT_EQ(page.stopped.size(), 1u);
}

struct tagSOUND_CONTROLS_CASE
{
    const char* name;
    bool currentSound;
    bool chosenFile;
    bool flash;
    bool clickLink;
    // attach, preview, by icon, by object, remove
    bool enabled[5];
};

TEST_F(InsertSoundDialogTest, EachStateEnablesItsControls)
{
    const std::string wav = MakeWav("tone.wav");
    const CComPtr<IAnnotation4Base> object = PlaceLine(false);
    const CAtlString token = GiveSound(object, wav, 0);
    // Attach, preview and by icon need a current or a chosen sound; by object additionally needs
    // neither flash nor a click link; remove needs a current sound, so a chosen file alone never
    // enables it.
    const tagSOUND_CONTROLS_CASE cases[] = {
        {"nothing", false, false, false, false, {false, false, false, false, false}},
        {"chosen", false, true, false, false, {true, true, true, true, false}},
        {"current", true, false, false, false, {true, true, true, true, true}},
        {"current and chosen", true, true, false, false, {true, true, true, true, true}},
        {"flash", false, false, true, false, {false, false, false, false, false}},
        {"flash, chosen", false, true, true, false, {true, true, true, false, false}},
        {"click link, chosen", false, true, false, true, {true, true, true, false, false}},
        {"click link, current", true, false, false, true, {true, true, true, false, true}},
    };
    for (const tagSOUND_CONTROLS_CASE& row : cases) {
        CScriptedSoundPage page;
        page.selection = {object};
        // An empty token makes the sound read fail, as for an object without a sound.
        page.token = row.currentSound ? token : CAtlString();
        page.flash = row.flash;
        page.clickLink = row.clickLink;
        m_dialog->activateForTarget(m_document.get(), &page, &m_window);
        // The file is chosen after opening, as the chooser delivers it.
        if (row.chosenFile)
            Choose(wav);
        const bool enabled[5] = {m_dialog->attachButton()->isEnabled(), m_dialog->previewButton()->isEnabled(),
                                 m_dialog->launchByIcon()->isEnabled(), m_dialog->launchByObject()->isEnabled(),
                                 m_dialog->removeButton()->isEnabled()};
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(enabled[i], row.enabled[i]) << row.name << ", control " << i;
        m_dialog->closeAndEndModal();
    }
}

TEST_F(InsertSoundDialogTest, AnObjectWhoseLinkStartsOnClickKeepsLaunchByObjectOff)
{
    // Through the page engine's own answer for the selection.
    const CComPtr<IAnnotation4Base> line = PlaceLine();
    // A link on the real line with PROP_LINK_LAUNCH 1 is expected to disable launch-by-object
    // while by icon stays enabled.
    ASSERT_EQ(line->PutProperty(CStringProp(PROP_LINK, CAtlString(u"https://example.org/"))), S_OK);
    ASSERT_EQ(line->PutProperty(CLongProp(PROP_LINK_LAUNCH, 1)), S_OK);
    Open();
    Choose(MakeWav("click.wav"));
    EXPECT_TRUE(m_dialog->launchByIcon()->isEnabled());
    EXPECT_FALSE(m_dialog->launchByObject()->isEnabled());

    // The same object with its link started from the icon leaves it on.
    m_dialog->closeAndEndModal();
    // Changed while the sheet is closed, so the next Open reads the new launch value.
    ASSERT_EQ(line->PutProperty(CLongProp(PROP_LINK_LAUNCH, 0)), S_OK);
    Open();
    Choose(MakeWav("click.wav"));
    EXPECT_TRUE(m_dialog->launchByObject()->isEnabled());
}

TEST_F(InsertSoundDialogTest, TheChooserHidesWhileTheProgramIsInactiveAndComesBack)
{
    Open();
    m_dialog->chooseFile();
    QFileDialog* panel = m_dialog->openPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    // Emits the application's state signal directly to stand in for the program losing focus.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(panel->isVisible());
    // Hidden, not ended: the sheet still waits for its file.
    EXPECT_EQ(m_dialog->openPanel(), panel);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(panel->isVisible());
    const QString wav = QString::fromStdString(MakeWav("ring.wav"));
    panel->selectFile(wav);
    // QFileDialog's accept is protected, so it is reached through QDialog's public accept; the
    // override still runs and delivers the selected file.
    static_cast<QDialog*>(panel)->accept();
    EXPECT_EQ(m_dialog->currentSelectedSoundFilePath(), wav);

    // A chooser that was cancelled does not come back.
    m_dialog->chooseFile();
    // Held by QPointer because a rejected chooser may be deleted; the check below allows either
    // outcome.
    QPointer<QFileDialog> second = m_dialog->openPanel();
    second->reject();
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(second.isNull() || !second->isVisible());
}

TEST_F(InsertSoundDialogTest, ChoosingAgainOnlyRaisesTheOpenChooser)
{
    Open();
    m_dialog->chooseFile();
    QFileDialog* panel = m_dialog->openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    // A second request while a chooser is open keeps the same chooser rather than making another.
    m_dialog->chooseFile();
    EXPECT_EQ(m_dialog->openPanel(), panel);
    // Cancelling the chooser keeps the sheet as it was.
    panel->reject();
    // Rejecting the chooser drops it and leaves the chosen path empty, with the sheet still shown.
    EXPECT_EQ(m_dialog->openPanel(), nullptr);
    EXPECT_TRUE(m_dialog->currentSelectedSoundFilePath().isEmpty());
    EXPECT_TRUE(m_dialog->dialog()->isVisible());
    // Closing the sheet closes a chooser still open.
    m_dialog->chooseFile();
    // Held by QPointer for the same reason: closing the sheet may delete the chooser.
    QPointer<QFileDialog> second = m_dialog->openPanel();
    m_dialog->closeAndEndModal();
    EXPECT_EQ(m_dialog->openPanel(), nullptr);
    EXPECT_TRUE(second == nullptr || !second->isVisible());
}

TEST_F(InsertSoundDialogTest, PreviewTogglesAndClosingStopsIt)
{
    Open();
    Choose(MakeWav("preview.wav"));
    m_dialog->previewButton()->click();
    // The player is made for the chosen file when preview starts, then played.
    EXPECT_EQ(m_players, (std::vector<std::string>{"make preview.wav", "play"}));
    EXPECT_EQ(m_dialog->previewButton()->text(), QStringLiteral("Stop"));
    m_dialog->previewButton()->click();
    EXPECT_EQ(m_players.back(), "stop");
    EXPECT_EQ(m_dialog->previewButton()->text(), QStringLiteral("Preview Sound"));
    // Stopping also releases the player, so the next preview makes a new one.
    EXPECT_EQ(m_dialog->soundPlayer(), nullptr);

    // Starts preview again so that closing the sheet is what stops it.
    m_dialog->previewButton()->click();
    m_dialog->closeAndEndModal();
    EXPECT_EQ(m_players.back(), "stop");
    EXPECT_EQ(m_dialog->soundPlayer(), nullptr);
    EXPECT_FALSE(m_dialog->dialog()->isVisible());
}

TEST_F(InsertSoundDialogTest, HelpOpensTheInsertingSoundTopic)
{
    Open();
    m_dialog->DoHelp();
    EXPECT_EQ(m_help, (std::vector<int>{InsertSoundDialog::kHelpPage}));
    // Pins the constant the dialog passes to the help service.
    EXPECT_EQ(InsertSoundDialog::kHelpPage, 5);
}

// ------------------------------------------------------------ applying

TEST_F(InsertSoundDialogTest, AWavIsConvertedAndItsMp3TokenWrittenAsOneUndoStep)
{
    // Skipped rather than failed on machines without these tools.
    if (!HaveTool("sox") || !HaveTool("ffprobe"))
        GTEST_SKIP() << "sox and ffprobe are needed";
    const CComPtr<IAnnotation4Base> line = PlaceLine();
    const UINT undoBefore = Undo()->GetUndoCount();
    Open();
    // A name with a space checks that the copy keeps its base name through conversion, as the
    // search below expects.
    Choose(MakeWav("Bell Sound.wav"));
    m_dialog->launchByObject()->click();
    m_dialog->attachButton()->click();

    // Exactly one conversion for the WAV.
    EXPECT_EQ(m_conversions, 1);
    EXPECT_FALSE(m_dialog->dialog()->isVisible());
    const CAtlString token = TokenOf(line);
    const std::string stored = PathOf(token);
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(QFileInfo(QString::fromStdString(stored)).suffix().toStdString(), "mp3");
    // ffprobe reads the stream's codec from the file's content, so this checks the data, not only
    // the name.
    EXPECT_EQ(OutputLines("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 " + Quote(stored)),
              (std::vector<std::string>{"mp3"}));
    EXPECT_EQ(LaunchOf(line), 1);
    // The converted copy was moved in: nothing of it stays beside the temporary files.
    EXPECT_TRUE(OutputLines("find " + Quote(m_root) + " -name 'Bell Sound*.mp3' -not -path " +
                            Quote(QFileInfo(QString::fromStdString(stored)).absolutePath().toStdString() + "/*"))
                    .empty());

    // Token and launch type are written as a single undo step of the insert-sound type.
    EXPECT_EQ(Undo()->GetUndoCount(), undoBefore + 1);
    EXPECT_EQ(Undo()->GetUndoType(), UNDOTYPE_INSERT_SOUND);
    Undo()->Undo();
    // Undoing that one step clears the token and returns the launch type to 0.
    EXPECT_TRUE(TokenOf(line).IsEmpty());
    EXPECT_EQ(LaunchOf(line), 0);
}

TEST_F(InsertSoundDialogTest, AnMp3InCapitalsIsCopiedUnconverted)
{
    if (!HaveTool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is needed";
    const CComPtr<IAnnotation4Base> line = PlaceLine();
    // An upper-case extension; no conversion is expected, so it is taken as MP3.
    const std::string mp3 = MakeMp3("CHIME.MP3");
    Open();
    Choose(mp3);
    // Applied directly rather than through the button.
    m_dialog->attachSound();
    EXPECT_EQ(m_conversions, 0);
    const std::string stored = PathOf(TokenOf(line));
    ASSERT_FALSE(stored.empty());
    EXPECT_NE(stored, mp3);
    // The stored copy is at a different path but byte-for-byte the same, as cmp -s exits 0 only on
    // identical files.
    EXPECT_EQ(RunQuietly("cmp -s " + Quote(stored) + " " + Quote(mp3)), 0);
    // No launch button was clicked, so the default 0 is written.
    EXPECT_EQ(LaunchOf(line), 0);
}

TEST_F(InsertSoundDialogTest, TheUnchangedCurrentSoundKeepsItsTokenAndTakesTheNewLaunchType)
{
    // The current sound is no MP3: it is still not converted again, nor
    // copied in again.
    const CComPtr<IAnnotation4Base> line = PlaceLine();
    const CAtlString token = GiveSound(line, MakeWav("old.wav"), 0);
    const UINT undoBefore = Undo()->GetUndoCount();
    // A converter that would fail does not stand in the way either.
    m_converterFails = true;
    Open();
    // An enabled Remove shows the dialog read the current sound from the selection.
    EXPECT_TRUE(m_dialog->removeButton()->isEnabled());
    m_dialog->launchByObject()->click();
    m_dialog->attachButton()->click();
    EXPECT_TRUE(m_failedDestinations.empty());
    EXPECT_EQ(SoundText(TokenOf(line)), SoundText(token));
    EXPECT_EQ(LaunchOf(line), 1);
    EXPECT_EQ(Undo()->GetUndoCount(), undoBefore + 1);
    // Undo restores launch 0 and keeps the same token, which was never replaced.
    Undo()->Undo();
    EXPECT_EQ(SoundText(TokenOf(line)), SoundText(token));
    EXPECT_EQ(LaunchOf(line), 0);
}

TEST_F(InsertSoundDialogTest, RemoveWritesAnEmptyTokenAndTheLaunchTypeAsOneUndoStep)
{
    const CComPtr<IAnnotation4Base> line = PlaceLine();
    const CAtlString token = GiveSound(line, MakeWav("gone.wav"), 1);
    const UINT undoBefore = Undo()->GetUndoCount();
    Open();
    // The by-icon choice is written as launch type 0 along with the empty token.
    m_dialog->launchByIcon()->click();
    m_dialog->removeButton()->click();
    EXPECT_FALSE(m_dialog->dialog()->isVisible());
    EXPECT_TRUE(TokenOf(line).IsEmpty());
    EXPECT_EQ(LaunchOf(line), 0);
    EXPECT_EQ(Undo()->GetUndoCount(), undoBefore + 1);
    EXPECT_EQ(Undo()->GetUndoType(), UNDOTYPE_INSERT_SOUND);
    // Undoing the single step restores both the token and the previous launch type 1.
    Undo()->Undo();
    EXPECT_EQ(SoundText(TokenOf(line)), SoundText(token));
    EXPECT_EQ(LaunchOf(line), 1);
}

TEST_F(InsertSoundDialogTest, WithNothingSelectedOneNewSoundObjectIsPlacedAndSelected)
{
    if (!HaveTool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is needed";
    // Counted before opening, so the new object's index is known.
    const UINT objectsBefore = m_model->GetForegroundAnnotationCount();
    const UINT undoBefore = Undo()->GetUndoCount();
    Open();
    Choose(MakeMp3("new.mp3"));
    m_dialog->launchByObject()->click();
    m_dialog->attachSound();
    EXPECT_FALSE(m_dialog->dialog()->isVisible());
    ASSERT_EQ(m_model->GetForegroundAnnotationCount(), objectsBefore + 1);
    // The new object is expected at the end of the foreground list.
    const CComPtr<IAnnotation4Base> added = m_model->GetForegroundAnnotationByIndex(objectsBefore);
    EXPECT_EQ(LaunchOf(added), 1);
    EXPECT_FALSE(TokenOf(added).IsEmpty());
    CAnnotationArray selected;
    // Read back through the page's own selection: exactly the new object.
    ASSERT_EQ(m_page.SelectionCommands().GetSelectedAnnotations(selected), S_OK);
    ASSERT_EQ(selected.GetCount(), 1u);
    EXPECT_EQ(selected[0], added.p());

    EXPECT_EQ(Undo()->GetUndoCount(), undoBefore + 1);
    EXPECT_EQ(Undo()->GetUndoType(), UNDOTYPE_INSERT_SOUND);
    Undo()->Undo();
    // Undoing the step removes the new object again.
    EXPECT_EQ(m_model->GetForegroundAnnotationCount(), objectsBefore);
}

TEST_F(InsertSoundDialogTest, AFailingConverterLeavesEverythingAsItWas)
{
    const CComPtr<IAnnotation4Base> line = PlaceLine();
    const CAtlString token = GiveSound(line, MakeWav("kept.wav"), 0);
    const UINT undoBefore = Undo()->GetUndoCount();
    m_converterFails = true;
    Open();
    // A new WAV is chosen, so a conversion is attempted and fails.
    Choose(MakeWav("broken.wav"));
    m_dialog->launchByObject()->click();
    m_dialog->attachSound();
    // The sheet closes even though applying failed.
    EXPECT_FALSE(m_dialog->dialog()->isVisible());
    EXPECT_EQ(SoundText(TokenOf(line)), SoundText(token));
    EXPECT_EQ(LaunchOf(line), 0);
    // No undo step is recorded for the failed attempt.
    EXPECT_EQ(Undo()->GetUndoCount(), undoBefore);
    // The half-written copy is gone.
    ASSERT_EQ(m_failedDestinations.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_failedDestinations[0])));
}

TEST_F(InsertSoundDialogTest, TheProgramsSoundDialogsMakeOneSheetEach)
{
    // Built with the same services as the fixture's dialog.
    CSoundDialogs dialogs(Services());
    const std::unique_ptr<IInsertSoundSheet> first = dialogs.CreateInsertSoundSheet();
    const std::unique_ptr<IInsertSoundSheet> second = dialogs.CreateInsertSoundSheet();
    ASSERT_NE(first, nullptr);
    // Each call yields its own sheet rather than a shared one.
    EXPECT_NE(first.get(), second.get());
}

} // namespace
