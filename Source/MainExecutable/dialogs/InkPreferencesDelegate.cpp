#include "dialogs/InkPreferencesDelegate.h"

#include "shell/LocalizedWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

InkPreferencesWindow::InkPreferencesWindow(QWidget* parent)
    : QDialog(parent), m_yes(new QPushButton(this)), m_no(new QPushButton(this)), m_help(new QPushButton(this))
{
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Handwriting Recognition"));
    auto* question = new QLabel(QStringLiteral("Handwriting recognition is turned off. Do you want to open the "
                                               "handwriting preferences to turn it on?"),
                                this);
    question->setWordWrap(true);
    m_yes->setText(QStringLiteral("Yes"));
    m_no->setText(QStringLiteral("No"));
    m_help->setText(QStringLiteral("Help"));
    m_yes->setDefault(true);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(m_help);
    buttons->addStretch();
    buttons->addWidget(m_no);
    buttons->addWidget(m_yes);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addLayout(buttons);
    TranslateSelf(this);
}

InkPreferencesDelegate::InkPreferencesDelegate(std::function<void()> openPreferences,
                                               std::function<void(int)> showHelp)
    : m_openPreferences(std::move(openPreferences)), m_showHelp(std::move(showHelp))
{
}

void InkPreferencesDelegate::setWindow(InkPreferencesWindow* window)
{
    if (m_inkPreferencesWindow != nullptr)
        disconnect(m_inkPreferencesWindow, nullptr, this, nullptr);
    m_inkPreferencesWindow = window;
    if (window == nullptr)
        return;
    connect(window->yesButton(), &QPushButton::clicked, this, [this] { yesPressed(); });
    connect(window->noButton(), &QPushButton::clicked, this, [this] { noPressed(); });
    connect(window->helpButton(), &QPushButton::clicked, this, [this] { helpPressed(); });
    // Every way the window closes (its close box and Escape included)
    // passes here.
    connect(window, &QDialog::finished, this, [this] { windowWillClose(); });
}

void InkPreferencesDelegate::runModalForWindow(InkPreferencesWindow* window)
{
    if (window == nullptr || m_modalLoop.isRunning())
        return;
    setWindow(window);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    m_modalLoop.exec(QEventLoop::DialogExec);
}

void InkPreferencesDelegate::yesPressed()
{
    // The prompt goes first, so that the preferences open over the
    // program rather than under a modal window.
    if (m_inkPreferencesWindow != nullptr)
        m_inkPreferencesWindow->close();
    if (m_openPreferences)
        m_openPreferences();
}

void InkPreferencesDelegate::noPressed()
{
    if (m_inkPreferencesWindow != nullptr)
        m_inkPreferencesWindow->close();
}

void InkPreferencesDelegate::helpPressed()
{
    if (m_showHelp)
        m_showHelp(kHelpPage);
}

void InkPreferencesDelegate::windowWillClose()
{
    m_modalLoop.exit(0);
}
