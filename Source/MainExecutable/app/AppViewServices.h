// CAppViewServices: what every document window's page view shares: the
// page factory, the colour and line-style pop-ups, the one floating
// format panel every text edit connects to, the alerts of the dialogs, the
// link, picture-transparency, sound and properties dialogs, the tool
// customiser and the handwriting recognition prompt with its delegate
// (the window made when first shown). Made once at start; the format panel
// is closed before the objects it uses.
#pragma once

#include "shell/NonCopyable.h"

#include <functional>
#include <memory>

class CEnginePageFactory;
class CRichEditToolBar;
class IColorPanel;
class ILineStylePanel;
class ILinkDialogs;
class IPropertiesDialog;
class ISoundDialogs;
class IToolCustomizeDialog;
class IViewPrompts;
class ImageTransparencyController;
class InkPreferencesDelegate;
class InkPreferencesWindow;
struct tagDOCUMENTWINDOW_SERVICES;

// What the shared dialogs ask of the application.
struct tagAPP_VIEW_HOOKS
{
    // Opens the help centre's page of a topic.
    std::function<void(int)> showHelp;
    std::function<bool()> isApplicationInFullScreen;
    std::function<bool()> isBoardAttached;
    // Whether handwriting is recognised now, and the user's choice in the
    // handwriting recognition prompt.
    std::function<bool()> isHandwritingRecognitionOn;
    std::function<void(bool)> chooseHandwritingRecognition;
};

class CAppViewServices : private CNonCopyable
{
public:
    explicit CAppViewServices(const tagAPP_VIEW_HOOKS& hooks);
    ~CAppViewServices();

    // Hands the shared objects to the windows' services.
    void lend(tagDOCUMENTWINDOW_SERVICES& windows);
    // Runs the handwriting recognition prompt modally, saying what is in
    // force now.
    void runInkPreferences();
    // Closes the format panel; the windows that used it are gone.
    void closeFormatPanel();

private:
    std::unique_ptr<CEnginePageFactory> m_pageFactory;
    std::unique_ptr<IColorPanel> m_colorPanel;
    std::unique_ptr<ILineStylePanel> m_lineStylePanel;
    std::unique_ptr<CRichEditToolBar> m_formatPanel;
    std::unique_ptr<IViewPrompts> m_linkPrompts;
    std::unique_ptr<ILinkDialogs> m_linkDialogs;
    std::unique_ptr<ImageTransparencyController> m_imageTransparency;
    std::unique_ptr<ISoundDialogs> m_soundDialogs;
    std::unique_ptr<InkPreferencesDelegate> m_inkPreferencesDelegate;
    std::unique_ptr<InkPreferencesWindow> m_inkPreferencesWindow;
    std::function<bool()> m_isHandwritingRecognitionOn;
    std::unique_ptr<IPropertiesDialog> m_propertiesDialog;
    std::unique_ptr<IToolCustomizeDialog> m_toolCustomizer;
};
