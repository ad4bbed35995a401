/*
 * Keeps an editable combo box's searchability in step with its text and reports each change to its
 * owner. m_bPreviousSearchability holds the last reported state, and every path that changes the
 * text calls onSearchabilityChanged when empty() equals that flag, meaning the state has flipped.
 * Programmatic text changes run under QSignalBlocker, so editTextChanged does not fire and each
 * path reports once itself. Return or Enter reaches performKeyEquivalent from both keyPressEvent
 * and the line edit's event filter. A mouse click that gives the box focus selects all its text
 * once that click is released.
 */
#include "controls/SearchComboBox.h"

#include "gallery/model/Gallery.h"
#include "gallery/model/GallerySearchHistory.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QSignalBlocker>
#include <QStringList>

namespace {

QString DefaultSearchPrompt()
{
    return GetTranslatedNSString("Type to search");
}

} // namespace

CSearchComboBox::CSearchComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // The list holds the engine's history only; nothing is completed or
    // added as the user types.
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    lineEdit()->setMaxLength(kMaxSearchTextLength);
    lineEdit()->installEventFilter(this);
    // The prompt is set before the signals are connected, and the flag is reset afterward, so
    // construction reports nothing and the box starts as not searchable.
    setPrompt(QString());
    {
        const QSignalBlocker quiet(this);
        setEditText(QString());
    }
    m_bPreviousSearchability = false;
    connect(this, &QComboBox::editTextChanged, this, [this] { textDidChange(); });
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] { textDidEndEditing(); });
}

void CSearchComboBox::setPrompt(const QString& prompt)
{
    const bool wasEmpty = empty();
    m_promptString = prompt.isEmpty() ? DefaultSearchPrompt() : prompt;
    setToolTip(m_promptString);
    lineEdit()->setPlaceholderText(m_promptString);
    if (wasEmpty) {
        // A box that showed the old prompt (or typed it) shows the new one.
        const QSignalBlocker quiet(this);
        setEditText(QString());
    }
    // The flag means searchable and empty() means not searchable, so equality means the state
    // changed. Example: the flag is false and the new prompt makes the text "cat" no longer match,
    // so empty() is false and the change is reported.
    if (empty() == m_bPreviousSearchability)
        onSearchabilityChanged();
}

QString CSearchComboBox::trimmedText() const
{
    return lineEdit()->text().trimmed();
}

bool CSearchComboBox::empty() const
{
    const QString text = trimmedText();
    return text.isEmpty() || text == m_promptString;
}

QString CSearchComboBox::stringValue() const
{
    return empty() ? QString() : boundedSearchText(trimmedText());
}

QString CSearchComboBox::boundedSearchText(const QString& text)
{
    if (text.size() <= kMaxSearchTextLength)
        return text;
    qsizetype length = kMaxSearchTextLength;
    // Example: a 300-unit text whose unit at index 255 is a high surrogate is cut to 255 units,
    // not 256, so the pair is not split.
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

void CSearchComboBox::setStringValue(const QString& text)
{
    // The text is trimmed again after the cut, because the cut can leave a blank at the end.
    const QString trimmed = boundedSearchText(text.trimmed()).trimmed();
    if (trimmed.isEmpty() || trimmed == m_promptString) {
        {
            const QSignalBlocker quiet(this);
            setEditText(QString());
        }
        if (m_bPreviousSearchability)
            onSearchabilityChanged();
        return;
    }
    {
        const QSignalBlocker quiet(this);
        setEditText(trimmed);
    }
    if (!m_bPreviousSearchability)
        onSearchabilityChanged();
}

void CSearchComboBox::onSearchabilityChanged()
{
    m_bPreviousSearchability = !empty();
    // A typed prompt is greyed like the prompt itself.
    QPalette colours = lineEdit()->palette();
    // The active Text colour is used when searchable and the disabled one otherwise; the line edit
    // gets its own palette so the combo box's palette is left as it is.
    colours.setColor(QPalette::Text,
                     palette().color(m_bPreviousSearchability ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    lineEdit()->setPalette(colours);
    if (m_galleryWnd != nullptr)
        m_galleryWnd->searchComboBoxEnableSearch(this, m_bPreviousSearchability);
}

void CSearchComboBox::textDidChange()
{
    if (empty() == m_bPreviousSearchability)
        onSearchabilityChanged();
}

void CSearchComboBox::textDidEndEditing()
{
    if (!empty())
        return;
    // Blanks are dropped so that the prompt shows.
    if (!lineEdit()->text().isEmpty() && trimmedText() != m_promptString) {
        const QSignalBlocker quiet(this);
        setEditText(QString());
    }
}

bool CSearchComboBox::performKeyEquivalent(const QKeyEvent* event)
{
    if (event == nullptr || event->type() != QEvent::KeyPress || !shouldEnableSearchButton())
        return false;
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    performSearch();
    return true;
}

void CSearchComboBox::keyPressEvent(QKeyEvent* event)
{
    if (performKeyEquivalent(event)) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

bool CSearchComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit()) {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (performKeyEquivalent(static_cast<QKeyEvent*>(event)))
                return true;
            break;
        case QEvent::MouseButtonRelease:
            if (m_bSelectAllOnRelease) {
                m_bSelectAllOnRelease = false;
                // Once the line edit has ended the click and placed its
                // cursor.
                static_cast<QObject*>(lineEdit())->event(event);
                lineEdit()->selectAll();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void CSearchComboBox::focusInEvent(QFocusEvent* event)
{
    // The window gives the focus before the click reaches the box.
    if (event->reason() == Qt::MouseFocusReason)
        m_bSelectAllOnRelease = true;
    QComboBox::focusInEvent(event);
}

void CSearchComboBox::focusOutEvent(QFocusEvent* event)
{
    m_bSelectAllOnRelease = false;
    QComboBox::focusOutEvent(event);
}

void CSearchComboBox::updateSearchHistory()
{
    QStringList texts;
    if (const CGallerySearchHistory* history = CGallery::GetSearchHistory()) {
        CGalleryStringEnumerator entries = history->GetEnumerator();
        while (entries.MoveNext())
            texts.append(QStringFromAtl(CAtlString(entries.GetCurrent())));
    }
    const QString typed = lineEdit()->text();
    {
        const QSignalBlocker quiet(this);
        clear();
        addItems(texts);
        // An index of -1 keeps the first history entry from replacing the typed text, which is
        // restored just after clearing and refilling under the blocker.
        setCurrentIndex(-1);
        setEditText(typed);
    }
    if (empty() == m_bPreviousSearchability)
        onSearchabilityChanged();
}

void CSearchComboBox::performSearch()
{
    if (empty())
        return;
    const QString text = stringValue();
    // The text is stored in the history before the owner searches, and the owner receives the
    // bounded, trimmed, non-empty text. Without a history, only the owner is told.
    if (CGallerySearchHistory* history = CGallery::GetSearchHistory())
        history->Add(AtlStringFromQ(text).GetString());
    if (m_galleryWnd != nullptr)
        m_galleryWnd->searchComboBoxPerformSearch(this, text);
}
