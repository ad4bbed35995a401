// CFullScreenPresentation: the full-screen presenting of one document
// window's page. Entering fades the screens to black, hides the document
// window, zooms the page to fit, moves the page view into a bare
// document window that covers the main screen above other windows, dims
// every other screen that does not overlap the main one, and shows the
// floating page panel where it was last put (on a single screen always
// 50 points in from the main screen's lower-left corner). Leaving reverses
// every step and brings the zoom from before back. The program going to
// the background leaves full screen. Main thread only.
#pragma once

#include "docwindow/DocumentWindow.h"
#include "app/DisplayFade.h"
#include "app/FullScreenRemotePanel.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

class CSettings;

class CFullScreenPresentation : public QObject
{
    Q_OBJECT

public:
    // The dimming windows' opacity.
    static constexpr qreal kDimmingOpacity = 0.7;
    // The panel's default place: this far right of and above the main
    // screen's lower-left corner.
    static constexpr int kPanelInset = 50;

    // The full-screen window is made with the document windows' services;
    // settings (may be null) keep the panel's place.
    CFullScreenPresentation(const tagDOCUMENTWINDOW_SERVICES& windows, CSettings* settings,
                            QObject* parent = nullptr);
    // Leaves full screen without a fade.
    ~CFullScreenPresentation() override;

    bool isApplicationInFullScreen() const { return m_isApplicationInFullScreen; }
    // Enters with the window when off, leaves when on.
    void doFullscreenForWindow(CDocumentWindow* window);
    void transplantWhiteboardViewToFullscreenWindow(CDocumentWindow* window);
    // Does nothing when off.
    void actionExitFullScreen();
    void doFadeEffect();
    // The page view of the window changed state: the panel's title follows.
    void doUpdateFullScreenRemoteToolbar(CDocumentWindow* window);

    // What is shown now, for the program's own checks.
    CDocumentWindow* windowInFullScreen() const { return m_windowInFullScreen; }
    CDocumentWindow* fullscreenWindow() const { return m_fullscreenWindow; }
    FullScreenRemotePanel* remotePanel() const { return m_fullscreenRemote; }
    std::vector<QWidget*> blankWindows() const;
    const CDisplayFade& fade() const { return m_fade; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnApplicationStateChanged(Qt::ApplicationState state);
    void OnPanelAction(const QString& action, QAction* item);
    // The document window went while its page was shown: what is left of
    // full screen goes too.
    void OnWindowDestroyed();
    // Now (the end of the program) or once the running event is done.
    void ReleaseWindows(bool now);
    void DimOtherScreens(const QRect& mainFrame, bool* panelPlaceOnAScreen);

    tagDOCUMENTWINDOW_SERVICES m_services;
    CSettings* m_pSettings;
    CDisplayFade m_fade;

    bool m_isApplicationInFullScreen = false;
    // Kept after leaving.
    QPointer<CDocumentWindow> m_windowInFullScreen;
    QPointer<CDocumentWindow> m_fullscreenWindow;
    QPointer<QWidget> m_whiteboardScrollView;
    std::vector<QPointer<QWidget>> m_blankWindows;
    QPointer<FullScreenRemotePanel> m_fullscreenRemote;
    int m_oldZoom = 0;
    // Entering or leaving is under way: nothing else starts meanwhile.
    bool m_bSwitching = false;
    Qt::ApplicationState m_lastState = Qt::ApplicationActive;
};
