// CRichEditSpelling: the spelling checks of one in-place editing session:
// the underlining of misspelled words as the text is typed (which can be
// switched off), moving the selection to the next misspelled word, and the
// panel of guesses for the selected word, made at its first use over the
// page's window and freed with the session.
#pragma once

#include "pageview/SpellChecker.h"
#include "pageview/SpellingPanel.h"

#include <QPointer>

class CVantricaRichEditCtrl;
class QWidget;

class CRichEditSpelling
{
public:
    CRichEditSpelling() = default;
    CRichEditSpelling(const CRichEditSpelling&) = delete;
    CRichEditSpelling& operator=(const CRichEditSpelling&) = delete;

    // Underlines the misspelled words of the control's text from now on.
    void Attach(CVantricaRichEditCtrl* control);
    // Shows the guesses for the control's selected word in the panel, over
    // the window.
    void ShowSpellingSuggestions(CVantricaRichEditCtrl* text, QWidget* window);
    // Selects the next misspelled word after the selection, else the first
    // one of the text; a text without any keeps its selection.
    static void CheckSpelling(CVantricaRichEditCtrl* text);
    void ToggleContinuousSpellChecking();
    bool continuousSpellChecking() const;
    // Hides the panel of guesses when it shows.
    void ClosePanel();
    // Frees the panel of guesses.
    void DeletePanel();

    CSpellingPanel* spellingPanel() const { return m_pSpellingPanel; }

private:
    QPointer<CSpellingHighlighter> m_pHighlighter;
    QPointer<CSpellingPanel> m_pSpellingPanel;
};
