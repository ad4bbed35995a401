/*
 * Builds the handwriting recognition prompt and wires its buttons to the delegate, which runs it
 * modally in an event loop of its own. setWindow connects Yes, No and Help to the delegate's
 * handlers, and the window's finished signal to windowWillClose, which exits the loop that
 * runModalForWindow is blocked in. Yes and No close the window before passing their answer to the
 * choose callback. Help leaves the window open.
 */
#include "dialogs/InkPreferencesDelegate.h"

#include "dialogs/DialogButtonRow.h"
#include "shell/Localization.h"
#include "shell/LocalizedWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The state line's two texts, translated when shown.
constexpr char kRecognitionOn[] = "Handwriting recognition is turned on.";
constexpr char kRecognitionOff[] = "Handwriting recognition is turned off.";

} // namespace

// The label and the three buttons are children of the dialog, so Qt deletes them with it.
InkPreferencesWindow::InkPreferencesWindow(QWidget* parent)
    : QDialog(parent), m_state(new QLabel(this)), m_yes(new QPushButton(this)), m_no(new QPushButton(this)),
      m_help(new QPushButton(this))
{
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Handwriting Recognition"));
    auto* question = new QLabel(QStringLiteral("Do you want handwriting to be recognized, so that ink you select "
                                               "can be turned into text?"),
                                this);
    question->setWordWrap(true);
    m_state->setWordWrap(true);
    m_yes->setText(QStringLiteral("&Yes"));
    m_no->setText(QStringLiteral("&No"));
    m_help->setText(QStringLiteral("&Help"));
    m_yes->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_state);
    layout->addWidget(question);
    AddButtonRow(*layout, {m_help}, {m_no, m_yes});
    // TranslateSelf runs after every fixed text is set; showRecognitionOn then fills the state
    // line with text that is already translated, so it starts out saying recognition is off until
    // the caller says otherwise.
    TranslateSelf(this);
    showRecognitionOn(false);
}

void InkPreferencesWindow::showRecognitionOn(bool on)
{
    // The untranslated constant is passed each time, so switching between on and off never
    // translates a translated text.
    m_state->setText(GetTranslatedNSString(on ? kRecognitionOn : kRecognitionOff));
}

QString InkPreferencesWindow::stateText() const
{
    return m_state->text();
}

InkPreferencesDelegate::InkPreferencesDelegate(std::function<void(bool)> choose, std::function<void(int)> showHelp)
    : m_choose(std::move(choose)), m_showHelp(std::move(showHelp))
{
}

void InkPreferencesDelegate::setWindow(InkPreferencesWindow* window)
{
    // Dropping the old window's connections first stops its buttons from reaching this delegate
    // once another window is set. The QPointer reads as null if that window was already deleted,
    // and then this step is skipped.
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
    // A call made while a run is going on returns at once, so the loops never nest. show() does
    // not block; exec() blocks here until windowWillClose exits the loop.
    if (window == nullptr || m_modalLoop.isRunning())
        return;
    setWindow(window);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    m_modalLoop.exec(QEventLoop::DialogExec);
}

void InkPreferencesDelegate::yesPressed()
{
    // The prompt goes first: the choice takes effect with no modal window
    // left over the program.
    if (m_inkPreferencesWindow != nullptr)
        m_inkPreferencesWindow->close();
    if (m_choose)
        m_choose(true);
}

void InkPreferencesDelegate::noPressed()
{
    if (m_inkPreferencesWindow != nullptr)
        m_inkPreferencesWindow->close();
    if (m_choose)
        m_choose(false);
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
