// The help pages: each help button and help command names its page by a
// help id, which opens that page of the help centre through the help
// launcher, with a translated failure text.
#pragma once

#include "dialogs/HelpLauncher.h"

#include <QString>

class ILinkOpener;

// The help ids; any other id opens the home page.
using tagHELPID = int;
enum eHelpID : tagHELPID {
    kHelpHome = 0,
    kHelpCustomizeTools = 1,
    kHelpConvertHandwriting = 2,
    kHelpInsertLink = 3,
    kHelpInsertHyperlink = 4,
    kHelpInsertSound = 5,
    kHelpBackgroundTransparency = 6,
    kHelpSelectionProperties = 7,
    kHelpOlderFiles = 8,
    kHelpExporting = 9,
    kHelpSearchingGallery = 10,
    kHelpGalleryKeywords = 11,
    kHelpAttachingWebLink = 12,
};

// The page of an id inside the help centre's folder; the home page for an
// id not in the table.
QString AppHelp_PageForID(tagHELPID id);

// Opens the id's page; false when it could not be opened, after the alert
// "Could not open the Vantrica Content Help." (translated). With a null
// opener nothing opens.
bool AppHelp_ShowHelpForPage(ILinkOpener* opener, tagHELPID id);
bool AppHelp_ShowHelpForPage(tagHELPID id, const tagHELP_ENVIRONMENT& environment);
