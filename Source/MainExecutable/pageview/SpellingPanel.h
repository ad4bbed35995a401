// CSpellingPanel: the small window that offers the dictionary's guesses for
// a misspelt word of the edited text and changes the word to the chosen one.
#pragma once

#include <QDialog>
#include <QPointer>

class CSpellChecker;
class CVantricaRichEditCtrl;
class QLabel;
class QListWidget;

class CSpellingPanel : public QDialog
{
    Q_OBJECT

public:
    CSpellingPanel(const CSpellChecker& checker, QWidget* parent = nullptr);

    // Shows the guesses for the word the control has selected (or the
    // first misspelt word from its caret, which it then selects).
    void showGuessesFor(CVantricaRichEditCtrl* control);
    QString word() const { return m_word; }
    QStringList guesses() const;
    // Replaces the selected word of the control by the guess.
    void change(const QString& guess);

private:
    const CSpellChecker& m_checker;
    QPointer<CVantricaRichEditCtrl> m_control;
    QString m_word;
    QLabel* m_label;
    QListWidget* m_list;
};
