/*
 * Builds the importing window and the failure window on first use, and holds them in QPointers, so
 * a window deleted elsewhere is built again on next use. A conversion drives the importing window
 * as a session. showDialog opens it and sets m_bSession, and updateProgress or showCurrentProgress
 * moves the bar. endDialog closes it. The Cancel button goes through doneConversion, which closes
 * it too and emits sessionEnded only when a session was open. The shared instance is a plain
 * global pointer that the destructor clears when that instance goes.
 */
#include "docwindow/document/FileConverterController.h"

#include "docwindow/ToolWindow.h"
#include "shell/LocalizedWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Not owned: setSharedFileConverter only records it, and the destructor clears it, so
// sharedFileConverter does not answer a controller that has been deleted.
FileConverterController* g_sharedFileConverter_G = nullptr;

// The progress numbers a transcoder prints.
constexpr int32_t kProgressTotal = 100;

} // namespace

FileConverterController::FileConverterController(std::function<QWidget*()> parentWindow, QObject* parent)
    : QObject(parent), m_parentWindowOf(std::move(parentWindow))
{
}

FileConverterController::~FileConverterController()
{
    if (g_sharedFileConverter_G == this)
        g_sharedFileConverter_G = nullptr;
    // data() gives null for a window that is already deleted, and deleting null does nothing.
    delete m_importingProcessDialog.data();
    delete m_errorDialog.data();
}

FileConverterController* FileConverterController::sharedFileConverter()
{
    return g_sharedFileConverter_G;
}

void FileConverterController::setSharedFileConverter(FileConverterController* controller)
{
    g_sharedFileConverter_G = controller;
}

void FileConverterController::setParentWindow(QWidget* window)
{
    m_parentWindow = window;
}

QWidget* FileConverterController::importingDialog()
{
    // Built once; later calls answer the same window while it lives.
    if (m_importingProcessDialog != nullptr)
        return m_importingProcessDialog;
    QWidget* dialog = NewToolWindow(QStringLiteral("importingProcessDialog"), QStringLiteral("Importing"));
    auto* text = new QLabel(QStringLiteral("Converting media files for the page..."), dialog);
    QProgressBar* bar = NewNamedBar(QStringLiteral("progressIndicator"), dialog);
    // A range of 0 to 0 is QProgressBar's busy state, in which the bar moves by itself.
    bar->setRange(0, 0);
    QPushButton* cancel = NewNamedButton(QStringLiteral("Cancel"), QStringLiteral("cancelButton"), dialog);
    // A click goes through doneConversion, so it ends the session and emits sessionEnded.
    connect(cancel, &QPushButton::clicked, this, &FileConverterController::doneConversion);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(text);
    layout->addWidget(bar);
    layout->addLayout(NewButtonRow(cancel));
    m_importingProcessDialog = dialog;
    m_progressIndicator = bar;
    return dialog;
}

QProgressBar* FileConverterController::progressIndicator()
{
    // Called for its side effect: it builds the dialog, and so sets m_progressIndicator, when that
    // has not happened yet.
    importingDialog();
    return m_progressIndicator;
}

QWidget* FileConverterController::errorDialog()
{
    if (m_errorDialog != nullptr)
        return m_errorDialog;
    QWidget* dialog = NewToolWindow(QStringLiteral("errorDialog"), QStringLiteral("ORVEL Vantrica"));
    auto* icon = new QLabel(dialog);
    icon->setObjectName(QStringLiteral("errorIcon"));
    auto* message = new QLabel(dialog);
    message->setObjectName(QStringLiteral("errorMessage"));
    message->setWordWrap(true);
    // Plain text, so a message is shown exactly as written and is never read as markup.
    message->setTextFormat(Qt::PlainText);
    QPushButton* ok = NewNamedButton(QStringLiteral("OK"), QStringLiteral("okButton"), dialog);
    connect(ok, &QPushButton::clicked, this, &FileConverterController::closeFailedDialog);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(message, 1);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(top);
    layout->addLayout(NewButtonRow(ok));
    m_errorDialog = dialog;
    m_errorIcon = icon;
    m_errorMessage = message;
    return dialog;
}

QLabel* FileConverterController::errorMessage()
{
    // Builds the failure window first when needed, which sets m_errorMessage.
    errorDialog();
    return m_errorMessage;
}

void FileConverterController::showDialog()
{
    QWidget* dialog = importingDialog();
    TranslateSelf(dialog);
    // Both windows go through TranslateSelf at the start of each session, so the failure window
    // exists by then.
    TranslateSelf(errorDialog());
    // Each session starts with a moving bar, whatever position the previous one reached.
    m_progressIndicator->setRange(0, 0);
    m_bSession = true;
    // The parent comes from the function given to the constructor, not from setParentWindow.
    // Without that function the window has no parent.
    ShowModalToolWindow(dialog, m_parentWindowOf ? m_parentWindowOf() : nullptr);
    emit progressShown();
}

void FileConverterController::showCurrentProgress(int current, int total)
{
    QProgressBar* bar = progressIndicator();
    // 30 of 100 sets the range to 0 to 100 with the value at 30; 100 of 100 returns the bar to its
    // busy state.
    if (current >= total)
        bar->setRange(0, 0);
    else {
        bar->setRange(0, total);
        bar->setValue(current);
    }
    RepaintNow(bar);
    emit progressShown();
}

void FileConverterController::endDialog()
{
    m_bSession = false;
    HideToolWindow(m_importingProcessDialog);
}

void FileConverterController::doneConversion()
{
    // Read before endDialog clears it, so a click after the session has ended sends no signal.
    const bool open = m_bSession;
    endDialog();
    if (open)
        emit sessionEnded();
}

void FileConverterController::showFailedDialog(const QString& text)
{
    QWidget* dialog = errorDialog();
    m_errorMessage->setText(text);
    // Uses the application's icon when one is set, and otherwise the style's warning icon, drawn
    // at 48 by 48.
    const QIcon icon = QApplication::windowIcon().isNull()
                           ? dialog->style()->standardIcon(QStyle::SP_MessageBoxWarning)
                           : QApplication::windowIcon();
    m_errorIcon->setPixmap(icon.pixmap(48, 48));
    CentreOnScreen(dialog);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void FileConverterController::closeFailedDialog()
{
    if (m_errorDialog != nullptr)
        m_errorDialog->hide();
}

void FileConverterController::updateProgress(int32_t value)
{
    // Values outside 1 to 100, such as 0 or 150, leave the bar as it is. A value of 100 arrives as
    // 100 of 100 and makes the bar busy again.
    if (value < 1 || value > kProgressTotal)
        return;
    showCurrentProgress(value, kProgressTotal);
}
