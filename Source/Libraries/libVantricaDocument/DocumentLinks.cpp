/*
 * Follows a page object's link by its type: a web address or file is handed to the host to open, a
 * page link moves the optional view to a named or relative page, and a target that cannot be found
 * is reported. Every path returns 0 when the link was followed, is no link, or the user answered
 * yes to go on, and 1 otherwise; answeredYes is set only by such a yes.
 */
#include "libVantricaDocument/DocumentLinks.h"

#include "annotations/XMLAnnotationHelper.h"
#include "foundation/OrvelFilePath.h"
#include "libVantricaDocument/DocumentServices.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/PageListInterfaces.h"

namespace {

constexpr int kLinkSchemeLength = 7;      // "file://" and "page://"
constexpr int kAttachmentLinkLength = 18; // "file://attachments"

int ActivateFileLink(const CAtlString& link, bool& answeredYes, IDocumentParent& host)
{
    CAtlString target = link.Mid(kLinkSchemeLength);
    bool opened = false;
    if (link.Left(kAttachmentLinkLength).CompareNoCase(u"file://attachments") == 0) {
        target = COrvelFilePath(target).GetFilePathString();
        // An attachment link names a file of the attachments folder; one that
        // climbs out of it is treated as a file that cannot be found.
        if (IsContainedRelativePath(target))
            opened = host.OpenVQFileLink(target) == 0;
    } else
        opened = host.OpenVQFileLink(target) == 0;
    if (opened)
        return 0;
    // A target that was not opened asks the user; a yes still returns 0 but records through
    // answeredYes that the target was missing.
    if (host.MessageBoxCantOpenFileLink() == kAnswerYes) {
        answeredYes = true;
        return 0;
    }
    return 1;
}

int ActivatePageLink(const CAtlString& link, bool& answeredYes, IDocumentParent& host, const IPageListModel& pages,
                     CDocumentUIState* view)
{
    const tagPAGEID page = link.Mid(kLinkSchemeLength);
    if (pages.IsValidPageID(page)) {
        if (view != nullptr)
            view->SetCurrentPage(page, true);
        return 0;
    }
    if (host.MessageBoxCantOpenPageLink() == kAnswerYes) {
        answeredYes = true;
        return 0;
    }
    return 1;
}

void ShowRelativePage(tagLINK_TYPE kind, CDocumentUIState& view)
{
    if (kind == LINK_TYPE_FIRST_PAGE)
        view.ViewFirstPage();
    else if (kind == LINK_TYPE_LAST_PAGE)
        view.ViewLastPage();
    else if (kind == LINK_TYPE_PREVIOUS_PAGE)
        view.ViewPreviousPage();
    else
        view.ViewNextPage();
}

} // namespace

int ActivateDocumentLink(const CAtlString& link, bool& answeredYes, IDocumentParent& host, const IPageListModel& pages,
                         CDocumentUIState* view)
{
    answeredYes = false;
    tagLINK_TYPE kind = LINK_TYPE_WEB;
    // Anything but S_OK (S_FALSE for an empty or unknown link) is no link.
    if (FindVQLinkType(link, kind) != S_OK || kind > LINK_TYPE_PAGE)
        return 0;
    switch (kind) {
    case LINK_TYPE_WEB:
        // For a web address the host's 1 means it could not open it; any other value counts as
        // opened and the user is not told.
        if (host.OpenVQFileLink(link) != 1)
            return 0;
        host.MessageBoxCantOpenWebLink(link);
        return 1;
    case LINK_TYPE_FILE:
        return ActivateFileLink(link, answeredYes, host);
    case LINK_TYPE_FIRST_PAGE:
    case LINK_TYPE_LAST_PAGE:
    case LINK_TYPE_PREVIOUS_PAGE:
    case LINK_TYPE_NEXT_PAGE:
        if (view != nullptr)
            ShowRelativePage(kind, *view);
        return 0;
    case LINK_TYPE_PAGE:
        return ActivatePageLink(link, answeredYes, host, pages, view);
    }
    return 0;
}
