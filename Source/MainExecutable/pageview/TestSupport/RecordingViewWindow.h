// CRecordingViewWindow: the document window and scroll view of a page view,
// logging the view's calls, for the page view's tests and the benchmarks
// that drive a view.
#pragma once

#include "pageengine/TestSupport/RecordingDoubles.h"
#include "pageview/IWhiteboardView.h"

#include <string>
#include <vector>

class CRecordingViewWindow : public IWhiteboardViewWindow, public IWhiteboardScrollView
{
public:
    void UpdateToolbar() override { log.push_back("UpdateToolbar"); }
    // This logs, for example, "redrawDockedWnd 1" when the focus flag is set.
    void redrawDockedWnd(bool focus) override { log.push_back(std::string("redrawDockedWnd ") + (focus ? "1" : "0")); }
    void OnCurrentPageChanged(const tagPAGEID&, const tagPAGEID&) override { log.push_back("OnCurrentPageChanged"); }
    void OnVisiblePartOfDocumentChanged() override {}
    void doUpdateFullScreenRemoteToolbar() override {}
    void redisplayToolbarView() override {}
    // Tests set sheet to make the view believe a sheet is open.
    bool hasAttachedSheet() override { return sheet; }
    void printCurrentDocument() override { log.push_back("printCurrentDocument"); }

    void setDocumentRect(const tagRECT& document, const tagRECT& visible, bool horizontal, bool vertical) override
    {
        log.push_back("setDocumentRect " + RectText(document) + " " + RectText(visible) + " " +
                      (horizontal ? "1" : "0") + (vertical ? "1" : "0"));
    }
    // These three log the flag as 1 or 0 after a fixed word, for example "vertical 0".
    void setAutohidesScrollers(bool on) override { log.push_back(std::string("autohide ") + (on ? "1" : "0")); }
    void setHasHorizontalScroller(bool on) override { log.push_back(std::string("horizontal ") + (on ? "1" : "0")); }
    void setHasVerticalScroller(bool on) override { log.push_back(std::string("vertical ") + (on ? "1" : "0")); }
    void setNeedsDisplay() override {}

    // Lines are in call order, newest last.
    std::vector<std::string> log;
    bool sheet = false;
};
