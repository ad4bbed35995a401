/*
 * Keeps a tool window beside an edit control that shows the word to correct and the dictionary's
 * suggestions for it. showGuessesFor remembers the control, picks the word (the selection, or else
 * the next misspelt word from the caret, which it then selects) and fills the list. change, run
 * from the Change button or a double click, writes the chosen guess over the control's current
 * selection and selects it. The control is held weakly, so the panel does nothing once the control
 * is gone.
 */
#include "pageview/SpellingPanel.h"

#include "pageview/RichTextStorage.h"
#include "pageview/SpellChecker.h"
#include "pageview/VantricaRichEditCtrl.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

CSpellingPanel::CSpellingPanel(const CSpellChecker& checker, QWidget* parent)
    : QDialog(parent, Qt::Tool), m_checker(checker), m_label(new QLabel(this)), m_list(new QListWidget(this))
{
    setWindowTitle(QStringFromAtl(GetTranslatedString("Spelling")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* changeButton = buttons->addButton(QStringFromAtl(GetTranslatedString("Change")),
                                                   QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    // With no row chosen, the button does nothing.
    connect(changeButton, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem* item = m_list->currentItem())
            change(item->text());
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { change(item->text()); });
    // The Close button reports rejection, which here only hides the window.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
}

void CSpellingPanel::showGuessesFor(CVantricaRichEditCtrl* control)
{
    m_control = control;
    m_word.clear();
    m_list->clear();
    // A null control leaves the label and list empty, but the panel is still shown.
    if (control != nullptr) {
        CRichTextStorage storage(control->document());
        CRichTextRange range = control->GetSelectedRange();
        // Without a selection, the whole text is searched from the caret. When nothing is found,
        // the range becomes (text length, 0), so the word and the list stay empty.
        if (range.length == 0) {
            const QString text = storage.GetString({0, storage.GetLength()});
            const auto [start, length] = m_checker.FindMisspelledWord(text, range.location);
            range = {start, length};
            if (length > 0)
                control->SetSelectedRange(range);
        }
        m_word = storage.GetString(range);
        if (!m_word.isEmpty())
            m_list->addItems(m_checker.Suggestions(m_word));
    }
    // The label shows the word the guesses are for; it is blank when there is none.
    m_label->setText(m_word);
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    show();
    raise();
}

QStringList CSpellingPanel::guesses() const
{
    QStringList all;
    for (int i = 0; i < m_list->count(); ++i)
        all << m_list->item(i)->text();
    return all;
}

void CSpellingPanel::change(const QString& guess)
{
    // A word must have been found by showGuessesFor, and the control must still exist.
    if (m_control == nullptr || m_word.isEmpty())
        return;
    const CRichTextRange range = m_control->GetSelectedRange();
    // The selection may have changed since the guesses were shown; whatever is selected now is
    // replaced, as long as something is.
    if (range.length == 0)
        return;
    // The edit goes straight into the document through a cursor of its own.
    QTextCursor cursor(m_control->document());
    cursor.setPosition(range.location);
    cursor.setPosition(range.End(), QTextCursor::KeepAnchor);
    cursor.insertText(guess);
    // The new word is selected (its length counted in UTF-16 units), so a second change replaces
    // it in turn.
    m_control->SetSelectedRange({range.location, static_cast<int32_t>(guess.size())});
    m_word = guess;
}
