/*
 * Builds the view objects once from the application's hooks. lend hands raw pointers to them to
 * each window's services, and they stay owned here, so they must outlive every window that
 * borrowed them. The handwriting preferences window is made on first use.
 */
#include "app/AppViewServices.h"

#include "dialogs/ImageTransparencyController.h"
#include "dialogs/InkPreferencesDelegate.h"
#include "dialogs/InsertSoundDialog.h"
#include "dialogs/LineStylePopup.h"
#include "dialogs/LinkDialogs.h"
#include "dialogs/MacPropertyDialog.h"
#include "dialogs/ViewColorPanel.h"
#include "dialogs/ViewPropertiesDialog.h"
#include "docwindow/DocumentWindow.h"
#include "docwindow/document/FileConverter.h"
#include "pageview/PageFactory.h"
#include "pageview/RichTextToolbar.h"
#include "pageview/ViewPrompts.h"

CAppViewServices::CAppViewServices(const tagAPP_VIEW_HOOKS& hooks)
{
    m_pageFactory = std::make_unique<CEnginePageFactory>();
    m_colorPanel = std::make_unique<CViewColorPanel>();
    m_lineStylePanel = std::make_unique<CViewLineStylePanel>();
    // The format panel is made with the colour panel. m_colorPanel is therefore made first, and
    // because it is declared earlier it is destroyed after the panel.
    m_formatPanel = std::make_unique<CRichEditToolBar>(m_colorPanel.get());
    // The dialogs' alerts, and their Help buttons' topics.
    m_linkPrompts = std::make_unique<CQtViewPrompts>();
    // The link dialogs and the transparency controller share the one prompts object, so it must be
    // made before both.
    m_linkDialogs = std::make_unique<CLinkDialogs>(m_linkPrompts.get(), hooks.showHelp);
    m_imageTransparency = std::make_unique<ImageTransparencyController>(m_linkPrompts.get(), hooks.showHelp);
    tagINSERT_SOUND_SERVICES sound;
    sound.showHelp = hooks.showHelp;
    sound.isApplicationInFullScreen = hooks.isApplicationInFullScreen;
    sound.isBoardAttached = hooks.isBoardAttached;
    // Each call makes a new converter that the caller owns.
    sound.makeFileConverter = []() -> std::unique_ptr<IFileConverter> { return std::make_unique<CFileConverter>(); };
    m_soundDialogs = std::make_unique<CSoundDialogs>(std::move(sound));
    m_inkPreferencesDelegate =
        std::make_unique<InkPreferencesDelegate>(hooks.chooseHandwritingRecognition, hooks.showHelp);
    m_isHandwritingRecognitionOn = hooks.isHandwritingRecognitionOn;
    m_propertiesDialog = std::make_unique<CViewPropertiesDialog>();
    m_toolCustomizer = std::make_unique<CPropertyDialogToolCustomizer>();
}

CAppViewServices::~CAppViewServices() = default;

void CAppViewServices::lend(tagDOCUMENTWINDOW_SERVICES& windows)
{
    // The callback captures this, so it works only while these services live.
    windows.view.inkPreferences = [this] { runInkPreferences(); };
    windows.view.pageFactory = m_pageFactory.get();
    windows.view.colorPanel = m_colorPanel.get();
    windows.view.lineStylePanel = m_lineStylePanel.get();
    windows.view.linkDialogs = m_linkDialogs.get();
    windows.view.imageTransparency = m_imageTransparency.get();
    windows.view.soundDialogs = m_soundDialogs.get();
    windows.view.propertiesDialog = m_propertiesDialog.get();
    windows.customizeDialog = m_toolCustomizer.get();
}

void CAppViewServices::runInkPreferences()
{
    if (m_inkPreferencesWindow == nullptr)
        m_inkPreferencesWindow = std::make_unique<InkPreferencesWindow>();
    // An unset hook counts as recognition off, rather than being called empty.
    m_inkPreferencesWindow->showRecognitionOn(m_isHandwritingRecognitionOn && m_isHandwritingRecognitionOn());
    m_inkPreferencesDelegate->runModalForWindow(m_inkPreferencesWindow.get());
}

void CAppViewServices::closeFormatPanel()
{
    // Only the panel is freed. lend never hands it out, and the other shared objects stay until
    // the destructor.
    m_formatPanel.reset();
}
