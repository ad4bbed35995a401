/*
 * Routes the Flash menu commands of a page view to the Flash objects selected on the current page.
 * ForEachSelectedFlash gets the page's selection, asks each item for its Flash interface and hands
 * both views of the object to a callback. The movie commands send one eFlashCmd through it, while
 * help and about read a file-name property and have the document open it as a file link. Nothing
 * happens without a current page or a readable selection, nor, for the file commands, without a
 * document.
 */
#include "pageview/ViewFlashCommands.h"

#include "activecontent/FlashAnnotation.h"
#include "annotations/AnnProp.h"
#include "foundation/Check.h"
#include "foundation/OrvelFilePath.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/IPageSelectionCommands.h"
#include "pageview/WhiteboardView.h"

void CViewFlashCommands::ForEachSelectedFlash(const std::function<void(IAnnotation4Base*, IFlashAnnotation*)>& act)
{
    IWhiteboardPage3* page = m_view.currentPage();
    if (page == nullptr)
        return;
    CAnnotationArray selected;
    if (page->SelectionCommands().GetSelectedAnnotations(selected) != S_OK)
        return;
    for (UINT i = 0; i < selected.GetCount(); i++) {
        CComPtr<IFlashAnnotation> flash;
        // A null item, a failed query or a null interface ends the whole walk silently, so items
        // after it get nothing while items before it have already been acted on.
        if (selected[i] == nullptr ||
            selected[i]->QueryInterface(UUID_IFlashAnnotation, reinterpret_cast<void**>(&flash)) != S_OK ||
            flash == nullptr)
            return;
        act(selected[i], flash);
    }
}

void CViewFlashCommands::SendCommandToSelectedFlash(int command)
{
    ForEachSelectedFlash([command](IAnnotation4Base*, IFlashAnnotation* flash) {
        IgnoreResult(flash->IssueFlashCommand(static_cast<eFlashCmd>(command)),
                     "the movie's player carries the command out as it can");
    });
}

void CViewFlashCommands::DoFlashPlay()
{
    SendCommandToSelectedFlash(FLASHCMD_PLAY);
}

void CViewFlashCommands::DoFlashRewind()
{
    SendCommandToSelectedFlash(FLASHCMD_REWIND);
}

void CViewFlashCommands::DoFlashStepForward()
{
    SendCommandToSelectedFlash(FLASHCMD_STEP_FORWARD);
}

void CViewFlashCommands::DoFlashStepBack()
{
    SendCommandToSelectedFlash(FLASHCMD_STEP_BACK);
}

void CViewFlashCommands::DoFlashLoop()
{
    SendCommandToSelectedFlash(FLASHCMD_LOOP);
}

void CViewFlashCommands::DoFlashHelp()
{
    OpenSelectedFlashFile(PROP_HELP_PAGE);
}

void CViewFlashCommands::DoFlashAbout()
{
    OpenSelectedFlashFile(PROP_ABOUT_PAGE);
}

void CViewFlashCommands::OpenSelectedFlashFile(int property)
{
    IVantricaDocument* document = m_view.document();
    if (document == nullptr)
        return;
    ForEachSelectedFlash([document, property](IAnnotation4Base* object, IFlashAnnotation*) {
        CStringProp file(static_cast<PROPERTYID>(property), CAtlString());
        // An unreadable property or an empty name skips just this object, and the walk goes on to
        // the next one.
        if (object->GetProperty(&file) != S_OK || file.m_value.IsEmpty())
            return;
        // The document opens it as a file link, with the rules of what a
        // document may open.
        const CAtlString path = COrvelFilePath(file.m_value).GetFilePathString();
        bool answeredYes = false;
        IgnoreResult(document->ActivateLink(CAtlString(u"file://") + path, answeredYes),
                     "the document has told the user of any failure");
    });
}
