/*
 * Opens help pages through the link opener; with no opener the two menu commands do nothing, while
 * topic pages are still passed on with the opener as it is.
 */
#include "app/HelpCommands.h"

#include "docwindow/AppHelp.h"
#include "docwindow/LinkOpener.h"
#include "foundation/Check.h"

#include <QUrl>

namespace {

// The product's information page.
constexpr char kLearnMoreAddress[] = "https://www.orvel.example/vantrica/";

} // namespace

void CHelpCommands::actionHelp()
{
    if (m_opener != nullptr)
        m_opener->OpenUrl(HelpPageAddress());
}

void CHelpCommands::actionLearnMore()
{
    if (m_opener != nullptr)
        m_opener->OpenUrl(QUrl(QLatin1String(kLearnMoreAddress)));
}

void CHelpCommands::showTopic(int topic)
{
    // The result is dropped since the launcher reports failures to the user itself.
    IgnoreResult(AppHelp_ShowHelpForPage(m_opener, topic), "the launcher has told the user of any failure");
}

void CHelpCommands::actionHelpCustomizeTools(QObject*)
{
    showTopic(kHelpCustomizeTools);
}

void CHelpCommands::actionHelpSelectionProperties(QObject*)
{
    showTopic(kHelpSelectionProperties);
}
