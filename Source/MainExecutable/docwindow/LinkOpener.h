// Opening the links a document carries. The desktop opens whatever it is
// given, so the policy of what a document may open lives here, in front of
// the opener: web and mail addresses, and files that neither run as
// programs nor are desktop launchers. ILinkOpener is the desktop's side;
// CDesktopLinkOpener opens through QDesktopServices.
#pragma once

#include <QString>
#include <QUrl>

class ILinkOpener
{
public:
    virtual ~ILinkOpener() = default;
    // True when the desktop accepted the link.
    virtual bool OpenUrl(const QUrl& url) = 0;
};

class CDesktopLinkOpener : public ILinkOpener
{
public:
    bool OpenUrl(const QUrl& url) override;
};

// The help topics the program opens.
enum eHelpTopic {
    kHelpTopicMain = 0,
    kHelpTopicCustomizeTools = 1,
    kHelpTopicSelectionProperties = 7,
    kHelpTopicOlderFiles = 8,
};
// The product's online help: the main page, or a topic's page (the topic's
// number as the query).
QUrl HelpPageAddress(int topic = kHelpTopicMain);
// Opens a topic's help page; false when there is no opener or the desktop
// refused it.
bool AppHelp_ShowHelpForPage(ILinkOpener* opener, int topic);

// True for an address with the scheme http, https or mailto (any case).
bool IsOpenableWebLink(const QString& link);
// True for an existing file that may be handed to the desktop: not a
// program (executable or a folder's launcher) and not a ".desktop" file.
bool IsOpenableLinkedFile(const QString& path);
