// The page-parent adaptor: the menus it builds from what the page reports,
// redraw requests turned into view rectangles, the side-by-side scroll bars
// and the small answers it gives the page.
#include "pageview/PageParent.h"

#include "pageengine/SoundManager.h"
#include "pageview/ColorPanel.h"
#include "pageview/WhiteboardView.h"
#include "shell/QtText.h"
#include "shell/Settings.h"
#include "shell/SoundPlayer.h"

#include "ViewTestDoubles.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace {

// A view that keeps each rectangle handed to setNeedsDisplayInRect instead of repainting, so a
// test can read exactly which view rectangles the page parent asked to redraw; everything else
// comes from CWhiteboardView through the inherited constructors.
class CTestView : public CWhiteboardView
{
public:
    using CWhiteboardView::CWhiteboardView;
    // Appends in call order; a test clears the list right before the call it checks, so only that
    // call's rectangles are counted.
    void setNeedsDisplayInRect(const QRect& rect) override { dirty.push_back(rect); }
    std::vector<QRect> dirty;
};

// A colour panel that remembers the colour it was opened with and answers with a fixed colour of
// its own, so the value passed in and the value handed back can be checked apart.
class CFixedColorPanel : public IColorPanel
{
public:
    // The titles are ignored; the returned colour is fixed, so SmallAnswers can tell it from the
    // starting colour 0x00FF0000.
    DWORD DoShowNSColorPanel(DWORD colour, const CAtlString&, const CAtlString&) override
    {
        started = colour;
        return 0x00336699;
    }
    // No popup widget is made; none of these tests opens one.
    std::unique_ptr<QWidget> OpenColorPopup(const tagCOLORPOPUP_COLORS&, QWidget*, const QPoint&,
                                            ColorChoiceAction) override
    {
        return nullptr;
    }
    // Zero until DoShowNSColorPanel has run.
    DWORD started = 0;
};

// What a menu shows: one line per item, "-" for a separator, a title
// followed by its action, "[off]" for a disabled and "[on]" for a checked
// item, and a submenu's items indented below it. The view validates the
// items that name an Update handler, so on the tests' empty page the
// editing commands show disabled.
std::vector<std::string> Describe(const QMenu& menu, const std::string& indent = "")
{
    // Lines are gathered depth first, so a submenu's items come straight after its own heading
    // line; that is what lets a test step from a heading to its first item with an iterator plus
    // one.
    std::vector<std::string> lines;
    for (QAction* item : menu.actions()) {
        if (item->isSeparator()) {
            lines.push_back(indent + "-");
            continue;
        }
        // The object name carries the action's selector, such as "DoClone:"; headings and items
        // without one, such as "Not recognizable" or "Grouping", show their title alone.
        std::string line = indent + item->text().toStdString();
        if (!item->objectName().isEmpty())
            line += " " + item->objectName().toStdString();
        // Disabled is written before checked, giving lines such as "Loop DoFlashLoop: [on]" or
        // "Clone DoClone: [off]".
        if (!item->isEnabled())
            line += " [off]";
        if (item->isChecked())
            line += " [on]";
        lines.push_back(line);
        // Each level of nesting adds two spaces, so a sub-submenu's items would show four.
        if (item->menu() != nullptr) {
            for (const std::string& sub : Describe(*item->menu(), indent + "  "))
                lines.push_back(sub);
        }
    }
    return lines;
}

// Returns the first count lines, or every line when the menu is shorter; the min keeps the end
// iterator inside the vector, and the cast gives the iterator arithmetic a signed offset.
std::vector<std::string> Head(const std::vector<std::string>& lines, size_t count)
{
    return std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(std::min(count, lines.size())));
}

// Builds a view over a two-page recording document, hands it the factory, platform, settings and
// colour panel, then gives it its document, window and scroll view before awakeFromNib, and takes
// the page parent from the view's adaptors.
class PageParentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ASSERT_TRUE in SetUp ends the setup at once, so nothing is built over a document that
        // failed to open.
        document = std::make_unique<CRecordingDocument>(2);
        ASSERT_TRUE(document->IsValid());
        factory = std::make_unique<CRecordingPageFactory>(*document);
        tagWHITEBOARDVIEW_SERVICES services;
        services.pageFactory = factory.get();
        services.platform = &platform;
        services.settings = &settings;
        services.colorPanel = &colours;
        view = std::make_unique<CTestView>(services);
        view->setDocument(document.get());
        view->setWindow(&window);
        // One recording window serves as both window and scroll view, so scroll-extent calls land
        // in window.log.
        view->setScrollView(&window);
        view->awakeFromNib();
        // A plain pointer the fixture never deletes; it is reached through the view.
        parent = view->adaptors().pageParent();
    }
    // The menu is owned here and deleted once described, so each call builds a fresh menu from the
    // settings given.
    std::vector<std::string> ContextMenu(const tagCONTEXT_MENU_SETTINGS& settings)
    {
        std::unique_ptr<QMenu> menu(parent->CreateContextMenu(settings));
        return Describe(*menu);
    }
    // Adds the texts in the order given, which is the order the menu lists them.
    static void Candidates(tagCONTEXT_MENU_SETTINGS& settings, std::initializer_list<const char16_t*> texts)
    {
        for (const char16_t* text : texts)
            settings.aCandidates.Add(CAtlString(text));
    }

    // Declared before platform, which is built with a reference to it: members are built in
    // declaration order.
    CallLog platformLog;
    CRecordingPlatformServices platform{platformLog};
    CSettings settings;
    CFixedColorPanel colours;
    CRecordingViewWindow window;
    std::unique_ptr<CRecordingDocument> document;
    std::unique_ptr<CRecordingPageFactory> factory;
    // The view is declared after everything it points at, so it is destroyed first and never
    // outlives its document, factory, window or services.
    std::unique_ptr<CTestView> view;
    CPageParent* parent = nullptr;
};

TEST_F(PageParentTest, OnlyTheFirstFiveCandidatesAreOffered)
{
    tagCONTEXT_MENU_SETTINGS settings;
    Candidates(settings, {u"one", u"two", u"???", u"four", u"five", u"six", u"seven"});
    EXPECT_EQ(Head(ContextMenu(settings), 7),
              (std::vector<std::string>{
                  "Recognize \"one\" OnRecognize:", "Recognize \"two\" OnRecognize:", "Not recognizable",
                  "Recognize \"four\" OnRecognize:", "Recognize \"five\" OnRecognize:", "-", "Clone DoClone: [off]"}));
}

TEST_F(PageParentTest, RecognitionBlockFollowsTheRecogniserState)
{
    // One row per recogniser state, compared by the first three menu lines.
    struct Case
    {
        std::vector<const char16_t*> candidates;
        bool canRecognize;
        bool hasRecognizer;
        bool enabled;
        std::vector<std::string> head;
    };
    // "***" alone gives Recognize All; no candidates with recognition turned off gives the
    // preferences item; no candidates with it on, or no recogniser at all, gives no recognition
    // block, so the menu opens with Clone.
    const Case cases[] = {
        {{u"***"}, true, true, true, {"Recognize All OnRecognizeAll:", "-", "Clone DoClone: [off]"}},
        {{}, true, true, false, {"Handwriting Recognition... OnInkPreferencesDialog:", "-", "Clone DoClone: [off]"}},
        {{}, true, true, true, {"Clone DoClone: [off]", "Cut DoCut: [off]", "Copy DoCopy: [off]"}},
        {{}, true, false, false, {"Clone DoClone: [off]", "Cut DoCut: [off]", "Copy DoCopy: [off]"}},
    };
    for (const Case& c : cases) {
        tagCONTEXT_MENU_SETTINGS settings;
        for (const char16_t* text : c.candidates)
            settings.aCandidates.Add(CAtlString(text));
        settings.bCanRecognize = c.canRecognize;
        settings.bRecognizerPresent = c.hasRecognizer;
        settings.bRecognitionEnabled = c.enabled;
        // The expected first line labels a failing row.
        EXPECT_EQ(Head(ContextMenu(settings), 3), c.head) << c.head.front();
    }
}

// The unrecognised item triggers nothing that reaches menuCommand, and Clone goes through the view
// rather than that signal.
TEST_F(PageParentTest, AnUnrecognisedCandidateDoesNothing)
{
    tagCONTEXT_MENU_SETTINGS settings;
    Candidates(settings, {u"???"});
    std::unique_ptr<QMenu> menu(parent->CreateContextMenu(settings));
    // The single candidate leads the menu, so it is the first action.
    QAction* item = menu->actions().front();
    EXPECT_EQ(item->text(), QStringLiteral("Not recognizable"));
    QString chosen;
    QObject::connect(view.get(), &CWhiteboardView::menuCommand, [&chosen](const QString& a) { chosen = a; });
    item->trigger();
    EXPECT_TRUE(chosen.isEmpty());
    // Clone is disabled on the empty page; enabled, the view carries it
    // out itself, and the command code hears nothing of it.
    menu->actions()[2]->setEnabled(true);
    // Index 2 follows "Not recognizable" and the separator; the name check makes sure the trigger
    // below hits Clone.
    EXPECT_EQ(menu->actions()[2]->objectName(), QStringLiteral("DoClone:"));
    menu->actions()[2]->trigger();
    EXPECT_TRUE(chosen.isEmpty());
}

// With every flag clear the Grouping, Order and Flip headings are disabled; bCanUngroup alone
// enables Grouping and only its Ungroup item.
TEST_F(PageParentTest, GroupingAndOrderFollowTheirFlags)
{
    tagCONTEXT_MENU_SETTINGS settings;
    const std::vector<std::string> none = ContextMenu(settings);
    // The heading has no object name, so its line is title and state only.
    EXPECT_NE(std::find(none.begin(), none.end(), "Grouping [off]"), none.end());
    EXPECT_NE(std::find(none.begin(), none.end(), "Order [off]"), none.end());
    EXPECT_NE(std::find(none.begin(), none.end(), "Flip [off]"), none.end());

    settings.bCanUngroup = 1;
    const std::vector<std::string> lines = ContextMenu(settings);
    const auto grouping = std::find(lines.begin(), lines.end(), "Grouping");
    ASSERT_NE(grouping, lines.end());
    // Submenu items follow their heading directly, indented two spaces, as Describe lays them out.
    EXPECT_EQ(*(grouping + 1), "  Group DoGroup: [off]");
    EXPECT_EQ(*(grouping + 2), "  Ungroup DoUnGroup:");
}

// With the Flash flags set, the Flash submenu appears with Loop checked and Help enabled;
// bCanMoveToFront enables Bring to Front and Bring Forward while the send items stay disabled.
TEST_F(PageParentTest, TheWholeObjectMenuInOrder)
{
    tagCONTEXT_MENU_SETTINGS settings;
    settings.bOnlyFlash = 1;
    settings.bFlashLooping = 1;
    settings.bFlashHasHelp = 1;
    settings.bCanSetPictureTransparency = 1;
    settings.bCanMoveToFront = 1;
    EXPECT_EQ(ContextMenu(settings), (std::vector<std::string>{"Clone DoClone: [off]",
                                                               "Cut DoCut: [off]",
                                                               "Copy DoCopy: [off]",
                                                               "Paste DoPaste: [off]",
                                                               "Delete DoDelete: [off]",
                                                               "-",
                                                               "Flash",
                                                               "  Play DoFlashPlay:",
                                                               "  Rewind DoFlashRewind:",
                                                               "  -",
                                                               "  Step Forward DoFlashStepForward:",
                                                               "  Step Back DoFlashStepBack:",
                                                               "  -",
                                                               "  Loop DoFlashLoop: [on]",
                                                               "  -",
                                                               "  Help... DoFlashHelp:",
                                                               "  About... DoFlashAbout: [off]",
                                                               "-",
                                                               "Flip [off]",
                                                               "  Left/Right DoHorizontalMirror: [off]",
                                                               "  Up/Down DoVerticalMirror: [off]",
                                                               "-",
                                                               "Locking",
                                                               "  Unlock DoUnlock: [off]",
                                                               "  -",
                                                               "  Lock In Place DoLockPosition: [off]",
                                                               "  Allow Move DoLockAllowMove: [off]",
                                                               "  Allow Move and Rotate DoLockAllowMoveRotate: [off]",
                                                               "Grouping [off]",
                                                               "  Group DoGroup: [off]",
                                                               "  Ungroup DoUnGroup: [off]",
                                                               "Order",
                                                               "  Bring to Front DoMoveToFront:",
                                                               "  Send to Back DoMoveToBack: [off]",
                                                               "  Bring Forward DoMoveForwards:",
                                                               "  Send Backward DoMoveBackwards: [off]",
                                                               "-",
                                                               "Infinite Cloner DoInfiniteClone: [off]",
                                                               "-",
                                                               "Link... DoInsertHyperlink: [off]",
                                                               "Sound... DoInvokeSoundDialog: [off]",
                                                               "-",
                                                               "Picture Transparency... DoImageTransparency: [off]",
                                                               "Properties... DoProperties: [off]"}));

    // Only video objects: no Flash submenu even with the Flash flag.
    settings.bOnlyVideo = 1;
    // Adding bOnlyVideo drops the Flash submenu although bOnlyFlash is still set.
    const std::vector<std::string> video = ContextMenu(settings);
    EXPECT_EQ(std::find(video.begin(), video.end(), "Flash"), video.end());
}

// Shortcuts are read from every level of the menu, keyed by the action's object name.
TEST_F(PageParentTest, MenuKeysAsTheMenusGiveThem)
{
    tagCONTEXT_MENU_SETTINGS settings;
    std::unique_ptr<QMenu> menu(parent->CreateContextMenu(settings));
    std::map<QString, QKeySequence> keys;
    // A std::function can call itself through the reference capture, which a plain auto lambda
    // could not, so the walk reaches nested submenus.
    const std::function<void(QMenu&)> collect = [&](QMenu& m) {
        for (QAction* item : m.actions()) {
            keys[item->objectName()] = item->shortcut();
            if (item->menu() != nullptr)
                collect(*item->menu());
        }
    };
    collect(*menu);
    EXPECT_EQ(keys["DoClone:"], QKeySequence(Qt::CTRL | Qt::Key_D));
    EXPECT_EQ(keys["DoDelete:"], QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(keys["DoUnlock:"], QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L));
    EXPECT_EQ(keys["DoUnGroup:"], QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    EXPECT_EQ(keys["DoProperties:"], QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    EXPECT_EQ(keys["DoMoveBackwards:"], QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_PageDown));
    // Infinite Cloner carries no shortcut.
    EXPECT_TRUE(keys["DoInfiniteClone:"].isEmpty());
}

// The cloner menu holds the one Infinite Cloner item; the background menu holds paste, select all
// and clear page, a separator, then background colour, the only enabled item, and show all links.
TEST_F(PageParentTest, TheClonerMenuHoldsOneUntranslatedItem)
{
    std::unique_ptr<QMenu> menu(parent->CreateClonerMenu());
    EXPECT_EQ(Describe(*menu), (std::vector<std::string>{"Infinite Cloner DoInfiniteClone: [off]"}));
    std::unique_ptr<QMenu> background(parent->CreateBackgroundMenu());
    EXPECT_EQ(Describe(*background),
              (std::vector<std::string>{
                  "Paste DoPaste: [off]", "Select All DoSelectAll: [off]", "Clear Page DoClearPage: [off]", "-",
                  "Set Background Color DoSetBackgroundColor:", "Show All Links DoShowLinksOnPage: [off]"}));
}

// A menu runner stands in for the popup and counts what is shown; once window.sheet is set,
// context and unlock menus still return S_OK but nothing is shown.
TEST_F(PageParentTest, NoMenuWhileADialogIsOpenOverTheWindow)
{
    int shown = 0;
    parent->SetMenuRunner([&shown](QMenu&, const QPoint&) { shown++; });
    EXPECT_EQ(parent->ShowClonerMenu(tagPOINT{10, 10}), S_OK);
    EXPECT_EQ(parent->ShowBackgroundContextMenu(tagPOINT{10, 10}), 0);
    EXPECT_EQ(shown, 2);
    window.sheet = true;
    tagCONTEXT_MENU_SETTINGS settings;
    EXPECT_EQ(parent->ShowContextMenu(&settings, tagPOINT{10, 10}), S_OK);
    EXPECT_EQ(parent->ShowUnlockMenu(tagPOINT{10, 10}), S_OK);
    EXPECT_EQ(shown, 2);
}

TEST_F(PageParentTest, RefreshRequestsBecomeViewRectangles)
{
    // Zoom 2 with the visible part starting at (100, 50).
    factory->last->SetRawZoom(2.0f);
    document->GetDocUIState()->SetVisiblePartOfDocument(CRect(100, 50, 500, 350));
    view->dirty.clear();
    // Left 110 minus 100 is 10, times 2 is 20; top 60 minus 50 is 10, times 2 is 20; the 100-wide,
    // 100-high rectangle becomes 200 by 200.
    parent->OnPageCallbackRefreshScreen(tagRECT{110, 60, 210, 160});
    // Each corner: the offset truncated first, then the zoom.
    ASSERT_EQ(view->dirty.size(), 1u);
    EXPECT_EQ(view->dirty[0], QRect(20, 20, 200, 200));

    view->dirty.clear();
    // 110.7 minus 100 is 10.7, truncated to 10 then doubled to 20; zooming first would give 21.4
    // and 21, so the order of steps shows in the result.
    const CPoint corner = view->viewGeometry().pageGeometry().ConvertDocumentCoordinatesToDevicePt(110.7f, 60.2f);
    EXPECT_EQ(corner.x, 20);
    EXPECT_EQ(corner.y, 20);
}

TEST_F(PageParentTest, ScrollExtentGoesToTheScrollViewWithBothFlags)
{
    window.log.clear();
    // Both the whole rectangle and the visible one reach the window in a single setDocumentRect
    // call, logged in the window's own format.
    parent->OnPageCallbackSetScrollbarsEtc(tagRECT{0, 0, 800, 1200}, tagRECT{0, 100, 800, 700}, false);
    EXPECT_EQ(window.log, (std::vector<std::string>{"setDocumentRect 0,0,800,1200 0,100,800,700 01"}));
    window.log.clear();
    // A selection change leads to just a toolbar update.
    parent->OnSelectedAnnotationsChanged();
    EXPECT_EQ(window.log, (std::vector<std::string>{"UpdateToolbar"}));
}

TEST_F(PageParentTest, SideBySideScrollBars)
{
    // Before any bar exists, every index, a negative one included, reads 0.
    EXPECT_EQ(parent->GetDualViewScrollbarValue(-1), 0.0f);
    EXPECT_EQ(parent->GetDualViewScrollbarValue(0), 0.0f);

    // Setting index 2 makes bars 0 to 2 as children of the view; the bar takes x, y and height
    // from the rectangle but its width from the style's scroll bar extent, not the 99 given.
    parent->SetDualViewScrollbarValues(0.5f, 0.25f, RectF(10.0f, 20.0f, 99.0f, 300.0f), 2);
    ASSERT_EQ(parent->Scrollers().size(), 3);
    QScrollBar* bar = parent->Scrollers()[2];
    EXPECT_EQ(bar->parentWidget(), view.get());
    EXPECT_EQ(bar->x(), 10);
    EXPECT_EQ(bar->y(), 20);
    EXPECT_EQ(bar->height(), 300);
    EXPECT_EQ(bar->width(), bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar));
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_FLOAT_EQ(parent->GetDualViewScrollbarValue(2), 0.25f);
    // Only the third got values.
    EXPECT_EQ(parent->GetDualViewScrollbarValue(0), 0.0f);
    EXPECT_EQ(parent->GetDualViewScrollbarValue(1), 0.0f);
    EXPECT_EQ(parent->GetDualViewScrollbarValue(3), 0.0f);

    // A first argument of 1.0 leaves bar 0 disabled and 0.999 enables it; setting an existing
    // index makes no new bar, so the count stays 3.
    parent->SetDualViewScrollbarValues(1.0f, 0.0f, RectF(0.0f, 0.0f, 15.0f, 100.0f), 0);
    EXPECT_FALSE(parent->Scrollers()[0]->isEnabled());
    parent->SetDualViewScrollbarValues(0.999f, 0.5f, RectF(0.0f, 0.0f, 15.0f, 100.0f), 0);
    EXPECT_TRUE(parent->Scrollers()[0]->isEnabled());
    EXPECT_EQ(parent->Scrollers().size(), 3);

    // Removal deletes the bars from the view as well as the list, and a read afterwards gives 0.
    parent->RemoveDualViewScrollbars();
    EXPECT_TRUE(parent->Scrollers().isEmpty());
    EXPECT_EQ(view->findChildren<QScrollBar*>().size(), 0);
    EXPECT_EQ(parent->GetDualViewScrollbarValue(2), 0.0f);
}

TEST_F(PageParentTest, SmallAnswers)
{
    CAtlString text(u"unchanged");
    // An unknown callback number leaves the text as it was; a known one replaces it.
    parent->GetTranslatedStringCallback(static_cast<tagTSCALLBACK>(4), text);
    EXPECT_EQ(FilePathText::ToUtf8(text), "unchanged");
    parent->GetTranslatedStringCallback(TSCALLBACK_PREVIOUS_PAGE, text);
    EXPECT_EQ(FilePathText::ToUtf8(text), "Previous Page");

    DWORD chosen = 0;
    // The starting colour goes to the panel and the panel's answer comes back through chosen.
    EXPECT_TRUE(parent->PromptForAColor(false, 0x00FF0000, chosen));
    EXPECT_EQ(colours.started, 0x00FF0000u);
    EXPECT_EQ(chosen, 0x00336699u);

    CAnnotationArray objects;
    // An empty selection still gives 1 from the properties dialog.
    EXPECT_EQ(parent->InvokePropertiesDialog(objects), 1);
    CComPtr<IAnnotation4Base> none;
    EXPECT_TRUE(!parent->StartEditingText(none));
    EXPECT_TRUE(!parent->GetEditingBox());
    // Missing picture: null, and the next call tries again.
    EXPECT_EQ(parent->GetScreenShadeCloseButtonImage(), nullptr);
}

// Every call answers S_OK, but only the web address and the page script reach the document; plain
// words and an empty string are dropped.
TEST_F(PageParentTest, OnlyLinksReachTheDocument)
{
    CAtlString web(u"http://example.com/");
    CAtlString page(u"nextPage();");
    CAtlString plain(u"just some words");
    CAtlString empty;
    EXPECT_EQ(parent->ActivateHyperlink(web), S_OK);
    EXPECT_EQ(parent->ActivateHyperlink(plain), S_OK);
    EXPECT_EQ(parent->ActivateHyperlink(page), S_OK);
    EXPECT_EQ(parent->ActivateHyperlink(empty), S_OK);
    EXPECT_EQ(document->links, (std::vector<std::string>{"http://example.com/", "nextPage();"}));
}

// A sound backend that records what the players ask of it; the test ends
// a sound by marking it done.
struct tagRECORDED_SOUND
{
    // Filled by Open.
    std::string path;
    // Set by Start, cleared by Halt.
    bool running = false;
    // Set by the test to end a sound; Rewind clears it.
    bool done = false;
    // Cleared by the destructor; the shared record outlives the backend, so the test can see the
    // player was released.
    bool alive = true;
};

class CRecordingSoundBackend : public ISoundBackend
{
public:
    // Each backend made adds its record to the test's list, so the list's size counts the backends
    // the players asked for.
    explicit CRecordingSoundBackend(std::vector<std::shared_ptr<tagRECORDED_SOUND>>& sounds)
        : m_sound(std::make_shared<tagRECORDED_SOUND>())
    {
        sounds.push_back(m_sound);
    }
    ~CRecordingSoundBackend() override { m_sound->alive = false; }
    bool Open(const QString& path) override
    {
        m_sound->path = path.toStdString();
        return true;
    }
    void Start() override { m_sound->running = true; }
    void Halt() override { m_sound->running = false; }
    void Rewind() override { m_sound->done = false; }
    bool IsDone() override { return m_sound->done; }
    int64_t Position() override { return 0; }

private:
    std::shared_ptr<tagRECORDED_SOUND> m_sound;
};

// The first click starts a sound, the second pauses it and the third resumes the same player; once
// that sound is done, a click on another object releases it and starts a new one, so one player
// remains.
TEST_F(PageParentTest, SoundObjectsPlayPauseAndAreReleasedAfterTheirEnd)
{
    std::vector<std::shared_ptr<tagRECORDED_SOUND>> sounds;
    // The players get recording backends from this maker rather than real sound output.
    parent->SetSoundBackendMaker([&sounds] { return std::make_unique<CRecordingSoundBackend>(sounds); });
    CSoundManager manager;
    const COrvelFilePath bell(AtlStringFromQ(QStringLiteral("/lessons/Bell.wav")));
    const COrvelFilePath drum(AtlStringFromQ(QStringLiteral("/lessons/Drum.wav")));

    // The first click starts the sound.
    ASSERT_EQ(manager.OnSoundClicked(parent, 1, bell), S_OK);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]->path, "/lessons/Bell.wav");
    EXPECT_TRUE(sounds[0]->running);
    // The second pauses it, the third resumes the same player.
    ASSERT_EQ(manager.OnSoundClicked(parent, 1, bell), S_OK);
    EXPECT_FALSE(sounds[0]->running);
    EXPECT_EQ(manager.GetPlayerCount(), 1u);
    ASSERT_EQ(manager.OnSoundClicked(parent, 1, bell), S_OK);
    EXPECT_TRUE(sounds[0]->running);
    // Still one record: resuming made no new backend.
    EXPECT_EQ(sounds.size(), 1u);

    // The sound plays to its end; the next click on another object releases
    // its player.
    sounds[0]->running = false;
    sounds[0]->done = true;
    ASSERT_EQ(manager.OnSoundClicked(parent, 2, drum), S_OK);
    EXPECT_FALSE(sounds[0]->alive);
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_TRUE(sounds[1]->running);
    EXPECT_EQ(manager.GetPlayerCount(), 1u);
}

} // namespace
