/*
 * Runs the About box. It holds the service pointers, the resolved build info and the texts from
 * setStrings, and builds the window only on the first activateAboutBox. That first call wires the
 * Close, mail and web buttons to this controller and fills the window once, so texts set later
 * never reach an existing window. Link clicks go through performOpenURL, which needs the opener
 * and reports failures through the prompts.
 */
#include "dialogs/AboutDialogController.h"

#include "dialogs/HelpLauncher.h"
#include "foundation/ResourceManagerMac.h"
#include "pageview/ViewPrompts.h"
#include "shell/Localization.h"

#include <QFile>
#include <QPushButton>
#include <QUrl>

// m_build is declared after m_services, so it reads the version and date that were already moved
// in.
AboutDialogController::AboutDialogController(tagABOUT_BOX_SERVICES services)
    : m_services(std::move(services)), m_build(m_services.version, m_services.buildDate)
{
}

AboutDialogController::~AboutDialogController()
{
    // The window is made without a Qt parent, so the controller deletes it; the QPointer is null
    // if the window was already destroyed, and deleting null does nothing.
    delete m_window.data();
}

void AboutDialogController::setStrings(const QString& title, const QString& name, const QString& description,
                                       const QString& copyright, const QString& property)
{
    m_texts = tagABOUT_BOX_TEXTS{title, name, description, copyright, property};
}

QString AboutDialogController::returnPathForFile(const QString& name) const
{
    QString folder = m_services.resourceFolder;
    // An empty folder falls back to the main bundle's folder; with neither, "License.txt" becomes
    // "/License.txt".
    if (folder.isEmpty()) {
        const tagRESOURCE_BUNDLE* bundle = GetMainResourceBundle();
        if (bundle != nullptr)
            folder = QString::fromStdString(bundle->resourceFolder);
    }
    return folder + QLatin1Char('/') + name;
}

QString AboutDialogController::ReadText(const QString& name) const
{
    QFile file(returnPathForFile(name));
    // A missing or unreadable file gives an empty text, so its tab shows nothing.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void AboutDialogController::activateAboutBox()
{
    if (m_window == nullptr) {
        m_window = new AboutBoxWindow();
        connect(m_window->closeBtn(), &QPushButton::clicked, this, [this] { onOK(); });
        connect(m_window->mailBtn(), &QPushButton::clicked, this, [this] { mailBtnClick(); });
        connect(m_window->websiteBtn(), &QPushButton::clicked, this, [this] { websiteBtnClick(); });
        m_window->fill(m_texts, m_build, ReadText(QStringLiteral("License.txt")),
                       ReadText(QStringLiteral("IntellectualProperty.txt")));
    }
    // Later calls only bring the existing window to the front and give it focus.
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

// ------------------------------------------------------------ the buttons

void AboutDialogController::mailBtnClick()
{
    performOpenURL(QStringLiteral("mailto:") + m_build.MailAddress());
}

void AboutDialogController::websiteBtnClick()
{
    performOpenURL(CAboutBuildInfo::SupportWebAddress());
}

void AboutDialogController::onOK()
{
    if (m_window != nullptr)
        m_window->close();
}

bool AboutDialogController::performOpenURL(const QString& url)
{
    // Without an opener, nothing opens and no alert is shown.
    if (m_services.opener == nullptr)
        return false;
    if (m_services.opener->OpenUrl(QUrl(url)))
        return true;
    if (m_services.prompts != nullptr)
        m_services.prompts->RunAlert(m_window, GetTranslatedNSString("The address could not be opened."),
                                     GetTranslatedFormat("Vantrica could not open %s.", {url}),
                                     {GetTranslatedNSString("OK")});
    return false;
}
