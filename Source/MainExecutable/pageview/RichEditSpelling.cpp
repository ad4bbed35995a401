/*
 * Carries out the spelling checks of one editing session. A highlighter on the control's document
 * underlines misspelled words, CheckSpelling searches the whole text through the shared checker,
 * and the panel of guesses is made on first use and freed by DeletePanel. Toggling does nothing
 * until Attach has run, and continuousSpellChecking reports false until then.
 */
#include "pageview/RichEditSpelling.h"

#include "pageview/RichTextStorage.h"
#include "pageview/VantricaRichEditCtrl.h"

#include <QTextDocument>

#include <tuple>

void CRichEditSpelling::Attach(CVantricaRichEditCtrl* control)
{
    m_pHighlighter = new CSpellingHighlighter(control->document(), CSpellChecker::Shared());
    m_pHighlighter->rehighlight(); // the loaded text, before the first paint
}

bool CRichEditSpelling::continuousSpellChecking() const
{
    return m_pHighlighter != nullptr && m_pHighlighter->isEnabled();
}

void CRichEditSpelling::ShowSpellingSuggestions(CVantricaRichEditCtrl* text, QWidget* window)
{
    if (text == nullptr)
        return;
    if (m_pSpellingPanel == nullptr)
        m_pSpellingPanel = new CSpellingPanel(CSpellChecker::Shared(), window);
    m_pSpellingPanel->showGuessesFor(text);
    // Above the format panel when both show.
    m_pSpellingPanel->raise();
}

void CRichEditSpelling::CheckSpelling(CVantricaRichEditCtrl* text)
{
    if (text == nullptr)
        return;
    CRichTextStorage storage(text->document());
    const QString all = storage.GetString({0, storage.GetLength()});
    // The search starts at the selection's end, so a misspelled word that is already selected is
    // passed over and the next one is found.
    auto [start, length] = CSpellChecker::Shared().FindMisspelledWord(all, text->GetSelectedRange().End());
    // A length of zero means no misspelled word was found after that point, so the search wraps to
    // the start exactly once.
    if (length == 0)
        std::tie(start, length) = CSpellChecker::Shared().FindMisspelledWord(all, 0); // from the top once
    if (length > 0)
        text->SetSelectedRange({start, length});
}

void CRichEditSpelling::ToggleContinuousSpellChecking()
{
    if (m_pHighlighter != nullptr)
        m_pHighlighter->setEnabled(!m_pHighlighter->isEnabled());
}

void CRichEditSpelling::ClosePanel()
{
    // Only a visible panel is closed; a panel never made is null here.
    if (m_pSpellingPanel != nullptr && m_pSpellingPanel->isVisible())
        m_pSpellingPanel->close();
}

void CRichEditSpelling::DeletePanel()
{
    // Deleting a null pointer does nothing, so this call has no effect when the panel was never
    // made.
    delete m_pSpellingPanel;
}
