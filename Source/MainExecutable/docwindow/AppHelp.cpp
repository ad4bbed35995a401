/*
 * Maps help ids to page paths inside the help centre's folder and opens them. HelpPages rebuilds
 * the table on each call, and AppHelp_PageForID looks the id up there, falling back to the home
 * page. The environment overload passes that page and a translated failure text to DisplayHelp and
 * returns its result. The opener overload returns false for a null opener and otherwise builds the
 * environment from the opener and delegates.
 */
#include "docwindow/AppHelp.h"

#include "docwindow/LinkOpener.h"
#include "shell/Localization.h"

#include <map>

namespace {

// Built on each call: help is opened seldom, and the table stays a plain
// list of the pages the help centre holds.
std::map<tagHELPID, QString> HelpPages()
{
    // kHelpInsertLink and kHelpInsertHyperlink lead to the same page.
    return {
        {kHelpHome, QStringLiteral("VantricaHome.htm")},
        {kHelpCustomizeTools, QStringLiteral("Vantrica/VQCustomizeDrawingandWritingTools.htm")},
        {kHelpConvertHandwriting, QStringLiteral("Vantrica/VQConvertHandwriting.htm")},
        {kHelpInsertLink, QStringLiteral("Vantrica/VQAdding_a_Hyperlink_to_an_Object.htm")},
        {kHelpInsertHyperlink, QStringLiteral("Vantrica/VQAdding_a_Hyperlink_to_an_Object.htm")},
        {kHelpInsertSound, QStringLiteral("VQInsertingSound.htm")},
        {kHelpBackgroundTransparency, QStringLiteral("Vantrica/VQSetBackgroundTransparency.htm")},
        {kHelpSelectionProperties, QStringLiteral("Vantrica/VQChanging_Object_Properties.htm")},
        {kHelpOlderFiles, QStringLiteral("Vantrica/Vantrica8Files.htm")},
        {kHelpExporting, QStringLiteral("Vantrica/VQExporting.htm")},
        {kHelpSearchingGallery, QStringLiteral("Vantrica/Searching_the_Gallery.htm")},
        {kHelpGalleryKeywords, QStringLiteral("Vantrica/VQEditGalleryKeywords.htm")},
        {kHelpAttachingWebLink, QStringLiteral("Vantrica/VQAttaching_a_Web_Link_Mac.htm")},
    };
}

} // namespace

QString AppHelp_PageForID(tagHELPID id)
{
    const std::map<tagHELPID, QString> pages = HelpPages();
    const auto found = pages.find(id);
    // An id outside the table, such as 13 or -1, falls back to the home page; at() finds kHelpHome
    // because the table always holds it.
    return found != pages.end() ? found->second : pages.at(kHelpHome);
}

bool AppHelp_ShowHelpForPage(tagHELPID id, const tagHELP_ENVIRONMENT& environment)
{
    return DisplayHelp(AppHelp_PageForID(id), GetTranslatedNSString("Could not open the Vantrica Content Help."),
                       environment);
}

bool AppHelp_ShowHelpForPage(ILinkOpener* opener, tagHELPID id)
{
    // A window made without the desktop's opener (a test's) opens nothing.
    if (opener == nullptr)
        return false;
    // ProgramHelpEnvironment wraps the opener, so this overload ends in the same lookup and
    // DisplayHelp call as the other.
    return AppHelp_ShowHelpForPage(id, ProgramHelpEnvironment(opener));
}
