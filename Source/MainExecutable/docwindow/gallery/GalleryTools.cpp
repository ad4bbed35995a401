/*
 * Puts the gallery's questions to the user. CQtGalleryPrompts turns a tagGALLERY_ALERT into a
 * QMessageBox, or runs a non-native QFileDialog. CGalleryTools turns the engine's raw texts into
 * an alert or a folder path and sends them through Prompts(). Prompts() hands out whatever
 * SetPrompts last installed, or a function-static CQtGalleryPrompts when none is, so tests can
 * script the answers. The box's 0-based button index becomes the engine's 1-based answer, and 0
 * means no answer.
 */
#include "docwindow/gallery/GalleryTools.h"

#include "foundation/Check.h"
#include "shell/QtText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Set only by SetPrompts; null means the built-in prompts are used.
IGalleryPrompts* g_galleryPrompts = nullptr;

// Null and empty texts count alike as missing.
bool IsMissingText(const char16_t* text)
{
    return text == nullptr || *text == u'\0';
}

QString GalleryToolsText(const char16_t* text)
{
    return IsMissingText(text) ? QString() : QString::fromUtf16(text);
}

QString GalleryFileFilter(const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    // Example: {"png", "jpg"} gives "(*.png *.jpg)", and no extensions give an empty string.
    return patterns.isEmpty() ? QString() : QStringLiteral("(") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")");
}

} // namespace

// ----------------------------------------------------------- the Qt prompts

int CQtGalleryPrompts::RunAlert(QWidget* window, const tagGALLERY_ALERT& alert)
{
    QMessageBox box(window);
    switch (alert.style) {
    case eGalleryAlertStyle::Warning: box.setIcon(QMessageBox::Warning); break;
    case eGalleryAlertStyle::Critical: box.setIcon(QMessageBox::Critical); break;
    case eGalleryAlertStyle::Informational: box.setIcon(QMessageBox::Information); break;
    }
    box.setWindowTitle(alert.title);
    box.setText(alert.message);
    box.setInformativeText(alert.informative);
    // Texts that hold paths stay text.
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton*> buttons;
    // Only the first title gets AcceptRole and the rest get RejectRole, so the returned index, not
    // the role, tells which button was pressed.
    for (const QString& title : alert.buttons)
        buttons << box.addButton(title, buttons.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
    if (buttons.isEmpty())
        buttons << box.addButton(QMessageBox::Ok);
    // The first button is the default, so Return picks it.
    box.setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
    box.exec();
    // indexOf gives -1 when the box closed with no button clicked, which is the interface's
    // "none".
    return static_cast<int>(buttons.indexOf(box.clickedButton()));
}

void CQtGalleryPrompts::ShowSheet(QWidget* window, const QString& title, const QString& message)
{
    tagGALLERY_ALERT alert;
    alert.style = eGalleryAlertStyle::Warning;
    alert.title = title;
    alert.message = message;
    alert.buttons << QStringLiteral("OK");
    IgnoreResult(RunAlert(window, alert), "a notice has one answer");
}

QString CQtGalleryPrompts::ChooseFolder(const QString& title)
{
    QFileDialog panel;
    panel.setOption(QFileDialog::DontUseNativeDialog);
    if (!title.isEmpty())
        panel.setWindowTitle(title);
    panel.setFileMode(QFileDialog::Directory);
    panel.setOption(QFileDialog::ShowDirsOnly);
    // A cancelled panel and an accepted panel with nothing selected both give an empty path.
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return QString();
    return panel.selectedFiles().first();
}

QStringList CQtGalleryPrompts::ChooseOpenFiles(const QStringList& extensions)
{
    QFileDialog panel;
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setFileMode(QFileDialog::ExistingFiles);
    panel.setNameFilter(GalleryFileFilter(extensions));
    if (panel.exec() != QDialog::Accepted)
        return QStringList();
    return panel.selectedFiles();
}

QString CQtGalleryPrompts::ChooseSaveFile(const QStringList& extensions)
{
    QFileDialog panel;
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setNameFilter(GalleryFileFilter(extensions));
    // With {"png"}, a name typed without a suffix is saved with ".png" added.
    if (!extensions.isEmpty())
        panel.setDefaultSuffix(extensions.first());
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return QString();
    return panel.selectedFiles().first();
}

// -------------------------------------------------------------- the tools

IGalleryPrompts* CGalleryTools::Prompts()
{
    // Built on the first call and kept for the program's life, so the returned pointer stays
    // valid.
    static CQtGalleryPrompts own;
    return g_galleryPrompts != nullptr ? g_galleryPrompts : &own;
}

void CGalleryTools::SetPrompts(IGalleryPrompts* prompts)
{
    g_galleryPrompts = prompts;
}

bool CGalleryTools::PromptForDirectoryPath(COrvelDirectoryPath& path, const CAtlString& title, const CAtlString& unused)
{
    IgnoreResult(unused, "the panel shows one title only");
    const QString chosen = Prompts()->ChooseFolder(QStringFromAtl(title));
    if (chosen.isEmpty())
        return false;
    // The path is assigned only after a folder was chosen, so it is untouched on cancel.
    path = COrvelDirectoryPath::CreateDirectoryPath(AtlStringFromQ(chosen));
    return true;
}

tagGALLERY_ALERT CGalleryTools::DecisionAlert(const char16_t* first, const char16_t* second,
                                              PromptForDecisionIcon icon, const char16_t* button1,
                                              const char16_t* button2, const char16_t* button3)
{
    tagGALLERY_ALERT alert;
    alert.style = icon == eDecisionIconWarning    ? eGalleryAlertStyle::Warning
                  : icon == eDecisionIconCritical ? eGalleryAlertStyle::Critical
                                                  : eGalleryAlertStyle::Informational;
    // The first text fills the informative line and the second fills the bold headline;
    // placeholders stand in for missing ones.
    alert.informative = IsMissingText(first) ? QStringLiteral("Title") : GalleryToolsText(first);
    alert.message = IsMissingText(second) ? QStringLiteral("Message") : GalleryToolsText(second);
    // Stops at the first missing title. With button1 "Save", button2 empty and button3 "Cancel",
    // only "Save" is shown.
    for (const char16_t* title : {button1, button2, button3}) {
        if (IsMissingText(title))
            break;
        alert.buttons << GalleryToolsText(title);
    }
    return alert;
}

int CGalleryTools::PromptForDecision(const char16_t* first, const char16_t* second, PromptForDecisionIcon icon,
                                     const char16_t* button1, const char16_t* button2, const char16_t* button3)
{
    const tagGALLERY_ALERT alert = DecisionAlert(first, second, icon, button1, button2, button3);
    const int pressed = Prompts()->RunAlert(QApplication::activeWindow(), alert);
    // An alert without titles shows its own default button, the first.
    const qsizetype shown = alert.buttons.isEmpty() ? 1 : alert.buttons.size();
    // Example: with three titles, pressing the second gives index 1 and answer 2. With no titles,
    // pressing the box's own OK gives index 0 and answer 1. An index of -1, or one past the shown
    // buttons, gives 0.
    if (pressed < 0 || pressed >= shown)
        return 0;
    return pressed + 1;
}
