// CSearchComboBox: the gallery window's search box, an editable combo box
// whose list holds the recent search texts (newest first, from the
// engine's search history). While it holds no searchable text it shows its
// prompt in grey (the line edit's placeholder); a text of blanks only, or
// one equal to the prompt, counts as empty. Each change between empty and
// searchable is reported once to the owner, which enables or disables its
// Search button; Return or Enter in a searchable box records the text in
// the search history and asks the owner to search for it.
//
// Texts are bounded: the line edit takes at most kMaxSearchTextLength
// units, so that a pasted megabyte is neither searched nor stored.
#pragma once

#include <QComboBox>
#include <QString>

class CSearchComboBox;
class QKeyEvent;

// What the box asks of the window that owns it.
class ISearchComboBoxOwner
{
public:
    virtual ~ISearchComboBoxOwner() = default;
    virtual void searchComboBoxEnableSearch(CSearchComboBox* box, bool enable) = 0;
    // The text is never empty.
    virtual void searchComboBoxPerformSearch(CSearchComboBox* box, const QString& text) = 0;
};

class CSearchComboBox : public QComboBox
{
    Q_OBJECT

public:
    // The longest search text, in UTF-16 units.
    static constexpr int kMaxSearchTextLength = 256;

    // Not searchable, with the default prompt and no text.
    explicit CSearchComboBox(QWidget* parent = nullptr);

    void setOwner(ISearchComboBoxOwner* owner) { m_galleryWnd = owner; }

    QString prompt() const { return m_promptString; }
    // An empty prompt stands for the default one; the prompt is also the
    // tool tip.
    void setPrompt(const QString& prompt);

    // The text trimmed of white space at both ends, or the empty string
    // when the box is empty.
    QString stringValue() const;
    void setStringValue(const QString& text);
    bool empty() const;
    bool shouldEnableSearchButton() const { return !empty(); }
    // The searchability last reported to the owner.
    bool previousSearchability() const { return m_bPreviousSearchability; }

    // Records the new searchability, colours the text and tells the owner.
    void onSearchabilityChanged();
    // Ending an edit: an empty box shows its prompt again.
    void textDidEndEditing();
    // Return or Enter in a searchable box searches: true when it did.
    bool performKeyEquivalent(const QKeyEvent* event);
    // Refills the list from the engine's search history, keeping the text.
    void updateSearchHistory();
    // Records the text in the search history and asks the owner to search.
    void performSearch();

    // A text cut to the longest search text (never inside a pair of
    // surrogates).
    static QString boundedSearchText(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void textDidChange();
    // The text of the line edit trimmed of white space at both ends.
    QString trimmedText() const;

    QString m_promptString;
    bool m_bPreviousSearchability = false;
    ISearchComboBoxOwner* m_galleryWnd = nullptr;
    // A click that gave the box the focus selects all its text.
    bool m_bSelectAllOnRelease = false;
};
