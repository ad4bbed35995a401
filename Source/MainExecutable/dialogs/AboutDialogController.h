// AboutDialogController: the About box. It keeps the texts the box shows
// and what it tells of the build, makes and fills the window when it is
// first shown (closing it hides it), reads the licence and
// intellectual-property texts from the resource folder, and opens the
// support addresses the window's links name.
#pragma once

#include "dialogs/AboutBoxWindow.h"
#include "dialogs/AboutBuildInfo.h"

#include <QObject>
#include <QPointer>
#include <QString>

class IHelpOpener;
class IViewPrompts;

// What the About box is made with. Empty texts take the build's own.
struct tagABOUT_BOX_SERVICES
{
    // Opens the web and mail addresses (not owned; none: nothing opens).
    IHelpOpener* opener = nullptr;
    // Tells of an address that could not be opened (not owned; may be null).
    IViewPrompts* prompts = nullptr;
    QString version;
    QString buildDate;
    // The folder of "License.txt" and "IntellectualProperty.txt".
    QString resourceFolder;
};

class AboutDialogController : public QObject
{
public:
    explicit AboutDialogController(tagABOUT_BOX_SERVICES services = {});
    ~AboutDialogController() override;
    AboutDialogController(const AboutDialogController&) = delete;
    AboutDialogController& operator=(const AboutDialogController&) = delete;

    // The window title, the product's name, description and copyright, and
    // the intellectual-property note (kept, not shown).
    void setStrings(const QString& title, const QString& name, const QString& description, const QString& copyright,
                    const QString& property);
    // Shows the window in front, making and filling it the first time.
    void activateAboutBox();

    // The path of a file of the resource folder.
    QString returnPathForFile(const QString& name) const;
    const CAboutBuildInfo& buildInfo() const { return m_build; }

    // The buttons' actions.
    void mailBtnClick();
    void websiteBtnClick();
    void onOK();
    // Opens the address through the opener; when it cannot be opened the
    // user is told and false is answered.
    bool performOpenURL(const QString& url);

    // The window, null until first shown.
    AboutBoxWindow* window() const { return m_window; }

private:
    QString ReadText(const QString& name) const;

    tagABOUT_BOX_SERVICES m_services;
    CAboutBuildInfo m_build;
    tagABOUT_BOX_TEXTS m_texts;
    QPointer<AboutBoxWindow> m_window;
};
