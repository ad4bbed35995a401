// The help launcher: opens one topic of the help centre, the HTML help
// installed in the program's data folder, in the user's language when a
// translated help centre is installed. The topic is the fragment of the help
// centre's address; since a desktop drops the fragment of a file it opens,
// the launcher writes a small redirect page whose script sends the browser to
// the help centre with that fragment, and opens that page instead.
//
// The redirect page lives in the process's private temporary folder, where no
// other user can plant or replace it, and is rewritten whole on each request.
// A null QString stands for "none" wherever a page or message may be missing.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

// The desktop's side: opens an address with its default application.
class IHelpOpener
{
public:
    virtual ~IHelpOpener() = default;
    // True when the desktop accepted the address.
    virtual bool OpenUrl(const QUrl& url) = 0;
};

// Where help comes from and how it is shown; ProgramHelpEnvironment gives the
// running program's own, tests their scratch folders and recorders.
struct tagHELP_ENVIRONMENT
{
    QString baseFolder;  // the folder holding "Help" and "Languages"
    QString language;    // the user's first preferred language ("de-DE", "en")
    QString tempFolder;  // where the redirect page is written
    IHelpOpener* opener = nullptr;                     // null: the desktop itself
    std::function<void(const QString& text)> alert;   // null: a modal message box
};

// The installed data folder, the first of the user's interface languages,
// the private temporary folder, the given opener (null: QDesktopServices)
// and a modal message box.
tagHELP_ENVIRONMENT ProgramHelpEnvironment(IHelpOpener* opener = nullptr);

// The name of the redirect page inside the temporary folder.
inline constexpr char kHelpRedirectPage[] = "RoboHelperTemp.html";

// The help centre's path with the page as its fragment ("<centre>#<page>",
// the page unencoded); the centre's path alone for a null page. The
// translated centre "<base>/Languages/<language>.lproj/Help/..." is used
// when the language part of the user's language is not "en" and that file
// exists, else the English one "<base>/Help/...".
QString getHelpFilePath(const QString& page, const tagHELP_ENVIRONMENT& environment);

// The redirect page's text: seven lines joined by line feeds, the address
// escaped so that it stays inside the script's string.
QString createJavascript(const QString& url);

// The redirect page's bytes as written: UTF-16 (little-endian) with its
// byte-order mark.
QByteArray RedirectPageBytes(const QString& url);

// Opens the page of the help centre; false, after the alert with message,
// when the redirect page could not be written or opened.
bool DisplayHelp(const QString& page, const QString& message, const tagHELP_ENVIRONMENT& environment);
bool DisplayHelp(const QString& page, const QString& message, IHelpOpener* opener = nullptr);

// The failure alert: message, or "Failed to launch help" when it is null.
void displayError(const QString& message, const tagHELP_ENVIRONMENT& environment);
