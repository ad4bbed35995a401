// CGalleryOptionsMenu: the gallery panel's Options button and Pen input
// button. The "Gallery Options" menu adds the document's current page or
// the whole document to My Content, adds other files, connects a
// team-content folder, opens the administrators' content locations, adds
// repositories and tool extensions for content creators, and runs the update
// checks of team content. Extension submenus list the handlers other
// programs registered in the gallery preferences; the engine starts them.
// The Pen input button starts the on-screen keyboard program named in the
// settings. A gallery file handed over before the engine has started waits
// here until it has. Main thread only.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"
#include "docwindow/gallery/GalleryContentLocations.h"
#include "foundation/WinTypes.h"
#include "shell/NonCopyable.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class CGalleryWnd;
class IVantricaDocument;
class QMenu;
class QWidget;

class CGalleryOptionsMenu : private CNonCopyable
{
public:
    explicit CGalleryOptionsMenu(CGalleryWnd& window);
    ~CGalleryOptionsMenu();

    // The menu for the panel's document now (the caller owns it).
    QMenu* makeMenu();
    // Pops the menu up over the Options button.
    void onGalleryOptions();
    // The submenu titled title of the usable registrations of the type, each
    // entry running action with the registration's index in the engine's
    // list; null when none is usable. With writableManifest a registration
    // needs a manifest file that can be written; with enabledOnly it must be
    // enabled. The submenu's parent is parent.
    static QMenu* GetExtensionMenu(const QString& title, const CAtlString& type, std::function<void(int)> action,
                                   bool writableManifest, bool enabledOnly, QWidget* parent);

    // The commands. The two additions answer whether the content was added
    // (after the error sheet when it was not).
    bool onAddCurrentPage();
    bool onAddCurrentFile();
    void onAddToMyContent();
    void onConnectToTeamContent();
    void onAdministrationContentLocations();
    void onAddRepository();
    void onCheckUpdates(int index);
    void onToolsMenuExtension(int) {}
    void onGalleryHandwritingRecognition();

    // A gallery file to add to My Content: now when the engine has started,
    // else once it has.
    void openFromCommandLine(const QString& path);
    void doInstallAfterInitialize();
    const QString& installAfterInitializePath() const { return m_installAfterInitializePath; }

    // The on-screen keyboard program: the setting "OnScreenKeyboard" of the
    // application ("onboard" when unset), looked up on the search path;
    // empty when there is none.
    static QString KeyboardProgram();

    // Shows a menu over the view and waits until it is closed; the program
    // runs QMenu::exec, tests choose from it.
    std::function<void(QMenu* menu, QWidget* view)> RunMenu;
    // Opens the content-locations window; the gallery dialogs set it (until
    // then the panel opens one of its own).
    std::function<void()> ShowContentLocations;
    // Shows the gallery tab of the frontmost document's window; the
    // document window sets it.
    std::function<void()> ShowGalleryTab;
    // Whether the program runs for an administrator (the "-admin" switch);
    // the application's settings when not set.
    std::function<bool()> IsAdministrator;

    // The content-locations window the panel opened itself, if any.
    CGalleryContentLocations* contentLocations() const { return m_contentLocations; }

private:
    // Saves the document's content into a temporary file of the name and
    // extension and adds that to My Content; the file is removed however
    // it ended.
    bool addDocumentContent(const CAtlString& name, const char16_t* extension,
                            const std::function<HRESULT(const COrvelFilePath&)>& save, const char* failure);
    IVantricaDocument* document() const;
    bool administrator() const;

    CGalleryWnd& m_window;
    QString m_installAfterInitializePath;
    QPointer<CGalleryContentLocations> m_contentLocations;
};
