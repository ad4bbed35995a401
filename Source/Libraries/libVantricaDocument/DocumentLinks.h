// Following the link of a page object for a document: a web address or a
// file goes to the host to open, a page link shows its page (or the first,
// last, previous or next one), and a target that cannot be found is
// reported, the user saying whether to go on.
#pragma once

#include "foundation/AtlString.h"

class CDocumentUIState;
class IDocumentParent;
class IPageListModel;

// 0 when the link was followed (or is no link) or the user chose to go on;
// answeredYes tells that the user said yes to a question about a missing
// target. Without a view, page links go nowhere.
int ActivateDocumentLink(const CAtlString& link, bool& answeredYes, IDocumentParent& host, const IPageListModel& pages,
                         CDocumentUIState* view);
