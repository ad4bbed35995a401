/*
 * Implements the document prompts with Qt widgets: plain-text alerts and sheets, save and open
 * panels whose filters come from document type names, a startup open panel with an added New
 * button, and the print dialog. Alerts and the print dialog are window-modal over a given window
 * and application-modal otherwise, while the sheet never blocks its caller.
 */
#include "docwindow/document/DocumentPrompts.h"

#include "docwindow/document/DocumentTypeNames.h"
#include "shell/Localization.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace {

// Title and message of an alert, both shown as they stand: a file name or a
// link in them is never read as markup.
void SetTexts(QMessageBox& box, const QString& title, const QString& message)
{
    box.setTextFormat(Qt::PlainText);
    box.setText(title);
    box.setInformativeText(message);
    // setTextFormat covers only the main text, so the informative label is looked up by its Qt
    // object name; if it is not found, that text keeps the label's default format.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
}

// The filter text of a type in the panels: its name and its extensions.
QString FilterForType(const QString& typeName)
{
    // A type name equal to kPWLFile gets *.pwl; every other name, known or not, gets *.vantrica.
    if (typeName == DocumentTypes::kPWLFile)
        return typeName + QStringLiteral(" (*.pwl)");
    return typeName + QStringLiteral(" (*.vantrica)");
}

QString TypeForFilter(const QStringList& typeNames, const QString& filter)
{
    for (const QString& name : typeNames)
        if (FilterForType(name) == filter)
            return name;
    // A filter that matches no type falls back to the first type; with no types, the result is an
    // empty string.
    return typeNames.isEmpty() ? QString() : typeNames.first();
}

// The open panels' filters: the documents first (the current and the older
// formats), then the gallery files that go into a document, then every file.
QStringList OpenFilters()
{
    return {GetTranslatedNSString("Documents") + QStringLiteral(" (*.vantrica *.pwl *.zrk)"),
            GetTranslatedNSString("Gallery Files") + QStringLiteral(" (*.gallery *.galleryitem *.pwc *.pwg *.pwt *.zip)"),
            GetTranslatedNSString("All Files") + QStringLiteral(" (*)")};
}

} // namespace

int CQtDocumentPrompts::RunAlert(QWidget* window, const QString& title, const QString& message,
                                 const QStringList& buttons)
{
    if (buttons.isEmpty())
        return -1;
    QMessageBox box(window);
    box.setWindowModality(window != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    SetTexts(box, title, message);
    QList<QAbstractButton*> made;
    for (int i = 0; i < buttons.size(); i++)
    {
        // The first button accepts and is the default, and each later one rejects; for example,
        // Yes, No and Yes to All give one accept and two rejects.
        QPushButton* button = box.addButton(buttons[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        made.append(button);
        if (i == 0)
            box.setDefaultButton(button);
    }
    box.exec();
    // The button's position in made matches the caller's list; a clicked button not found there
    // gives -1.
    return static_cast<int>(made.indexOf(box.clickedButton()));
}

void CQtDocumentPrompts::ShowSheet(QWidget* window, const QString& title, const QString& message)
{
    // The sheet lives on the heap and deletes itself when closed, and open() returns at once, so
    // the caller never waits for OK.
    auto* box = new QMessageBox(window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    SetTexts(*box, title, message);
    box->addButton(GetTranslatedNSString("OK"), QMessageBox::AcceptRole);
    box->open();
}

QString CQtDocumentPrompts::ChooseSaveFile(QWidget* window, const QString& suggestedPath, const QStringList& typeNames,
                                           QString& typeName)
{
    QStringList filters;
    for (const QString& name : typeNames)
        filters.append(FilterForType(name));
    QString selected = FilterForType(typeName);
    const QString path =
        QFileDialog::getSaveFileName(window, QString(), suggestedPath, filters.join(QStringLiteral(";;")), &selected);
    // On cancel the path is empty and typeName keeps the value passed in; otherwise it becomes the
    // type of the chosen filter.
    if (!path.isEmpty())
        typeName = TypeForFilter(typeNames, selected);
    return path;
}

QStringList CQtDocumentPrompts::ChooseOpenFiles()
{
    return QFileDialog::getOpenFileNames(nullptr, QString(), QString(), OpenFilters().join(QStringLiteral(";;")));
}

tagSTARTUP_PANEL CQtDocumentPrompts::RunStartupOpenPanel()
{
    // The toolkit's own panel, not the desktop's: only its button row can
    // take the "New" choice.
    QFileDialog panel(nullptr, GetTranslatedNSString("Open"));
    panel.setObjectName(QStringLiteral("StartupOpenPanel"));
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    panel.setFileMode(QFileDialog::ExistingFiles);
    panel.setNameFilters(OpenFilters());
    bool chosenNew = false;
    // If no button box is found, the panel runs without a New button and chosenNew stays false.
    if (auto* buttons = panel.findChild<QDialogButtonBox*>()) {
        QPushButton* button = buttons->addButton(GetTranslatedNSString("New"), QDialogButtonBox::ActionRole);
        button->setObjectName(QStringLiteral("StartupNewButton"));
        // The File menu's key for New.
        button->setShortcut(QKeySequence::New);
        // New rejects the panel and sets the flag, which is the only way a rejected run is told
        // apart from Cancel.
        QObject::connect(button, &QPushButton::clicked, &panel, [&] {
            chosenNew = true;
            panel.reject();
        });
    }
    tagSTARTUP_PANEL result;
    if (panel.exec() == QDialog::Accepted) {
        result.files = panel.selectedFiles();
        // An accepted panel with no file chosen still counts as Cancel; a plain rejection keeps
        // the result's default choice.
        result.choice = result.files.isEmpty() ? eStartupChoice::Cancel : eStartupChoice::Open;
    } else if (chosenNew) {
        result.choice = eStartupChoice::New;
    }
    return result;
}

bool CQtDocumentPrompts::RunPrintPanel(QWidget* window, QPrinter& printer)
{
    QPrintDialog dialog(&printer, window);
    dialog.setWindowModality(window != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    return dialog.exec() == QDialog::Accepted;
}
