// CGalleryTools: the two questions the gallery panel asks the user for the
// engine's gallery commands: a folder (an open panel that chooses one
// folder) and a choice between up to three buttons (an alert). Both go
// through the gallery's prompts, an interface so that the commands are
// tested with scripted answers; CQtGalleryPrompts is the program's own, on
// QMessageBox and the non-native QFileDialog. Main thread only.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/OrvelDirectoryPath.h"

#include <QString>
#include <QStringList>

class QWidget;

enum class eGalleryAlertStyle
{
    Informational,
    Warning,
    Critical,
};

// One alert: the window title (may be empty), the bold headline, the text
// below it and the button titles in order (none: the alert's own "OK").
struct tagGALLERY_ALERT
{
    eGalleryAlertStyle style = eGalleryAlertStyle::Informational;
    QString title;
    QString message;
    QString informative;
    QStringList buttons;
};

class IGalleryPrompts
{
public:
    virtual ~IGalleryPrompts() = default;
    // The index of the button pressed (0 for the first, and for the
    // default button of an alert without titles); -1 when none was.
    virtual int RunAlert(QWidget* window, const tagGALLERY_ALERT& alert) = 0;
    // A notice on the window with the one button "OK"; the message is shown
    // as it stands.
    virtual void ShowSheet(QWidget* window, const QString& title, const QString& message) = 0;
    // One folder (new ones may be made in the panel); empty when cancelled.
    virtual QString ChooseFolder(const QString& title) = 0;
    // Several files of the extensions (without dots); none when cancelled.
    virtual QStringList ChooseOpenFiles(const QStringList& extensions) = 0;
    // A new file of one of the extensions; empty when cancelled.
    virtual QString ChooseSaveFile(const QStringList& extensions) = 0;
};

class CQtGalleryPrompts : public IGalleryPrompts
{
public:
    int RunAlert(QWidget* window, const tagGALLERY_ALERT& alert) override;
    void ShowSheet(QWidget* window, const QString& title, const QString& message) override;
    QString ChooseFolder(const QString& title) override;
    QStringList ChooseOpenFiles(const QStringList& extensions) override;
    QString ChooseSaveFile(const QStringList& extensions) override;
};

class CGalleryTools
{
public:
    // The picture of a decision: 3 warning, 4 critical, any other value
    // informational.
    enum PromptForDecisionIcon : int
    {
        eDecisionIconNone = 0,
        eDecisionIconInformation = 1,
        eDecisionIconQuestion = 2,
        eDecisionIconWarning = 3,
        eDecisionIconCritical = 4,
    };

    // Asks for a folder (the title set when not empty). False, with the path
    // untouched, when the panel was cancelled. The second text is not used.
    static bool PromptForDirectoryPath(COrvelDirectoryPath& path, const CAtlString& title, const CAtlString& unused);
    // 1, 2 or 3 for the button pressed; 0 otherwise. Texts are shown as
    // they stand (callers translate them).
    static int PromptForDecision(const char16_t* first, const char16_t* second, PromptForDecisionIcon icon,
                                 const char16_t* button1, const char16_t* button2, const char16_t* button3);
    // The alert a decision shows: an empty first text becomes "Title", an
    // empty second one "Message"; the buttons end at the first missing title.
    static tagGALLERY_ALERT DecisionAlert(const char16_t* first, const char16_t* second, PromptForDecisionIcon icon,
                                          const char16_t* button1, const char16_t* button2, const char16_t* button3);

    // The prompts every gallery question goes through; null restores the
    // program's own.
    static IGalleryPrompts* Prompts();
    static void SetPrompts(IGalleryPrompts* prompts);
};
