// Opening the links a document carries. The desktop opens whatever it is
// given, so the policy of what a document may open lives here, in front of
// the opener: web and mail addresses, and files that neither run as
// programs nor are desktop launchers. ILinkOpener is the desktop's side;
// CDesktopLinkOpener opens through QDesktopServices.
#pragma once

#include "dialogs/HelpLauncher.h"

#include <QString>
#include <QUrl>

// The help launcher opens its pages through the same opener.
class ILinkOpener : public IHelpOpener
{
public:
    // True when the desktop accepted the link.
    bool OpenUrl(const QUrl& url) override = 0;
};

class CDesktopLinkOpener : public ILinkOpener
{
public:
    bool OpenUrl(const QUrl& url) override;
};

// The product's online help, which the Help menu's first item opens.
QUrl HelpPageAddress();

// True for an address with the scheme http, https or mailto (any case).
bool IsOpenableWebLink(const QString& link);
// True for an existing file that may be handed to the desktop: not a
// program (executable or a folder's launcher) and not a ".desktop" file.
bool IsOpenableLinkedFile(const QString& path);
