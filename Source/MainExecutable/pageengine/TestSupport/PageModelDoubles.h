// What a page under test stands on, for tests to derive their fixtures
// from: a real page model and controller over recording document services,
// and with them the recording view, platform services and view state that
// write to one shared log.
#pragma once

#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/TestSupport/RecordingDocumentServices.h"
#include "pageengine/TestSupport/RecordingDoubles.h"

// The document's side: object ids, undo and the repaints the controller
// asks for.
struct CPageModelDoubles
{
    CRecordingDocumentServices services;
    CNotePageModel model{&services, u"page0.svg", u"Page 1"};
    CNotePageController controller{&services, &model};
};

// The view's side over the document's: the page's parent (a recording one
// unless the test scripts its own), platform services and view state.
template <class TParent = CRecordingPageParent>
struct TPageDoubles : CPageModelDoubles
{
    CallLog log;
    TParent parent{log};
    CRecordingPlatformServices platform{log};
    CRecordingUIState state{log};
};
