// CGalleryWndSearch: the gallery window's search and its Back button. The
// search box and the Search button start a search (the button is Stop
// while one runs), the engine's search started and finished notices turn
// the button, and the window shows the results once it has selected the
// results node. Back walks the navigation history of the folders shown;
// going back to the search results restarts that search. Main thread only.
#pragma once

#include "docwindow/gallery/GalleryNavigationHistory.h"
#include "shell/NonCopyable.h"

#include <QString>

class CGalleryWnd;
struct CGalleryObject;

class CGalleryWndSearch : private CNonCopyable
{
public:
    explicit CGalleryWndSearch(CGalleryWnd& window);

    // The search box's text, when there is one.
    void performSearch(const QString& text);
    // The Search button: stops a running search, else searches for the
    // box's text.
    void onGallerySearch();
    // Searches for the text; none shows again the search that going back
    // has just restarted. Nothing while another search runs.
    void doSearch(const char16_t* text);
    void notificationSearchStarted();
    void notificationSearchFinished();
    // Whether this window is starting a search now (the tree's selection
    // then waits for the results).
    bool isStarting() const { return m_bSearchInProgress; }

    // The Back button.
    void onGalleryBack();
    // The tree shows the object: a step of the history.
    void navigate(CGalleryObject* object);
    // A history that starts over at the object.
    void restartHistory(CGalleryObject* object);
    CGalleryNavigationHistory& navigationHistory() { return m_navigationHistory; }

private:
    CGalleryWnd& m_window;
    CGalleryNavigationHistory m_navigationHistory;
    bool m_bSearchInProgress = false;
    bool m_bInitiatedSearch = false;
    // The search ended while this window was still starting it.
    bool m_bSearchFinishedWhileStarting = false;
};
