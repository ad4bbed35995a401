// The in-place text editor: Qt's text item with the list rules, the
// paragraph keys, the alignment shortcuts and its own context menu.
#include "pageview/VantricaRichEditCtrl.h"

#include "foundation/OrvelResourceManager.h"
#include "pageview/RichEditClipboard.h"
#include "pageview/RichEditListRules.h"
#include "pageview/RichTextStorage.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace {

// This stays null until SetSharedToolBar is called. While it is null, the format actions do
// nothing and validateMenuItem disables the format items.
IRichEditToolBar* g_pSharedToolBarInterface = nullptr;

// The keys that Qt's own text editing would turn into text: printable
// characters, tabs and format characters, but nothing typed with Ctrl.
bool IsTypedText(const QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    // Format characters, such as zero-width joiners, count as typed text before any modifier
    // check, so they pass even with Ctrl held.
    if (c.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Only exactly Ctrl or Ctrl+Shift is turned away. Ctrl with Alt still passes, so characters
    // typed that way are inserted.
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    // A high surrogate alone is not printable. A character outside the basic plane is accepted
    // only when both of its halves arrive in the one event.
    return c.isPrint() || c.category() == QChar::Other_PrivateUse || c == QChar(u'\t') ||
           (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

// The selection of the cursor as a range, whichever way it was made.
CRichTextRange RangeOf(const QTextCursor& cursor)
{
    // For example, an anchor at 7 and a position at 3 give {3, 4}.
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

// The cursor moved to cover range, keeping the direction it was made in.
void Select(QTextCursor& cursor, CRichTextRange range)
{
    // Keeping the direction lets Shift+arrow keep moving the same end. For example, anchor 2,
    // position 8 and range {3, 4} become anchor 3, position 7.
    const bool forward = cursor.anchor() <= cursor.position();
    cursor.setPosition(forward ? range.location : range.End());
    cursor.setPosition(forward ? range.End() : range.location, QTextCursor::KeepAnchor);
}

using AlignmentAction = void (CVantricaRichEditCtrl::*)();

// Ctrl+Shift+[, ] and \ on the US layout, where Shift turns the keys into
// {, } and |.
const struct
{
    QKeySequence keys;
    AlignmentAction action;
} kAlignmentKeys[] = {
    {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketLeft), &CVantricaRichEditCtrl::alignLeft},
    {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BraceLeft), &CVantricaRichEditCtrl::alignLeft},
    {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketRight), &CVantricaRichEditCtrl::alignRight},
    {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BraceRight), &CVantricaRichEditCtrl::alignRight},
    {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backslash), &CVantricaRichEditCtrl::alignCenter},
    {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Bar), &CVantricaRichEditCtrl::alignCenter},
};

AlignmentAction AlignmentActionFor(const QKeyEvent* event)
{
    // The keypad flag is dropped, so keypad versions of the keys match the table as well.
    const QKeySequence pressed(QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key())));
    for (const auto& entry : kAlignmentKeys) {
        if (pressed == entry.keys)
            return entry.action;
    }
    return nullptr;
}

bool IsParagraphKey(const QKeyEvent* event)
{
    // Home or End with no modifier or only Shift; Ctrl+Home and Ctrl+End are left to Qt.
    return (event->key() == Qt::Key_Home || event->key() == Qt::Key_End) &&
           !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

} // namespace

IRichEditToolBar* IRichEditToolBar::SharedToolBar()
{
    return g_pSharedToolBarInterface;
}

void IRichEditToolBar::SetSharedToolBar(IRichEditToolBar* toolBar)
{
    g_pSharedToolBarInterface = toolBar;
}

// One menu, built on first use, is shared by every control.
QMenu* CVantricaRichEditCtrl::g_pCustomMenu = nullptr;
// This points to the control that opened the menu last. Being weak, it makes the menu's actions do
// nothing once that control is destroyed.
QPointer<CVantricaRichEditCtrl> CVantricaRichEditCtrl::s_menuTarget;

CVantricaRichEditCtrl::CVantricaRichEditCtrl(const QRectF& frame, QGraphicsItem* parent) : QGraphicsTextItem(parent)
{
    setPos(frame.topLeft());
    // The width is fixed by the frame; the height grows with the text.
    setTextWidth(frame.width());
    setTextInteractionFlags(Qt::TextEditorInteraction);
}

// IRichTextView ---------------------------------------------------------------

CRichTextRange CVantricaRichEditCtrl::GetSelectedRange() const
{
    return RangeOf(textCursor());
}

void CVantricaRichEditCtrl::SetSelectedRange(CRichTextRange range)
{
    const CRichTextRange before = GetSelectedRange();
    // Out-of-range values are clamped first, so callers may pass any range.
    range = CRichTextStorage(document()).Clamp(range);
    QTextCursor cursor = textCursor();
    cursor.setPosition(range.location);
    cursor.setPosition(range.End(), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    // The signal is sent only when the clamped range differs from the previous one.
    if (range != before)
        emit didChangeSelection();
}

QTextCharFormat CVantricaRichEditCtrl::GetTypingAttributes() const
{
    const QTextCursor cursor = textCursor();
    // Typing over a selection takes the attributes of its first character.
    if (cursor.hasSelection())
        return CRichTextStorage(document()).AttributesAt(cursor.selectionStart());
    return cursor.charFormat();
}

void CVantricaRichEditCtrl::SetTypingAttributes(const QTextCharFormat& attributes)
{
    QTextCursor cursor = textCursor();
    // With a selection, the cursor is left unchanged, yet listeners are still told.
    if (!cursor.hasSelection()) {
        // Without a selection this sets what the next typed text gets.
        cursor.setCharFormat(attributes);
        setTextCursor(cursor);
    }
    emit didChangeTypingAttributes();
}

Qt::Alignment CVantricaRichEditCtrl::GetAlignment() const
{
    // This reads the document's default text option, not the format of the paragraph at the caret.
    return document()->defaultTextOption().alignment();
}

bool CVantricaRichEditCtrl::ShouldChangeTextInRange(CRichTextRange range, const QString* replacement)
{
    // A control that is not editable refuses every change, including format-only ones.
    if (!IsEditable())
        return false;
    // A null replacement marks a format-only change, which the list rules do not examine.
    if (!m_bHandleBulletOnEdit || !replacement)
        return true;
    // An empty replacement is a deletion. When the list rules return true, the plain edit is
    // refused.
    if (replacement->isEmpty())
        return !CRichEditListRules::DeleteWithListMarkers(this, range);
    return !CRichEditListRules::InsertWithListMarkers(this, range, *replacement);
}

void CVantricaRichEditCtrl::DidChangeText()
{
    emit textDidChange();
}

// Actions ---------------------------------------------------------------------

void CVantricaRichEditCtrl::actionFormatBold()
{
    // The triggering action goes to the toolbar as the sender.
    if (IRichEditToolBar* toolBar = IRichEditToolBar::SharedToolBar())
        toolBar->ToggleBold(sender());
}

void CVantricaRichEditCtrl::actionFormatItalic()
{
    if (IRichEditToolBar* toolBar = IRichEditToolBar::SharedToolBar())
        toolBar->ToggleItalic(sender());
}

void CVantricaRichEditCtrl::actionFormatUnderline()
{
    if (IRichEditToolBar* toolBar = IRichEditToolBar::SharedToolBar())
        toolBar->ToggleUnderline(sender());
}

void CVantricaRichEditCtrl::alignLeft()
{
    // With the absolute flag, left stays left in right-to-left text instead of flipping.
    SetParagraphAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
}

void CVantricaRichEditCtrl::alignRight()
{
    SetParagraphAlignment(Qt::AlignRight | Qt::AlignAbsolute);
}

void CVantricaRichEditCtrl::alignCenter()
{
    SetParagraphAlignment(Qt::AlignHCenter);
}

void CVantricaRichEditCtrl::cut()
{
    const CRichTextRange selection = GetSelectedRange();
    // An empty selection does nothing, so the clipboard is left alone.
    if (selection.length == 0)
        return;
    // The copy happens first; if the list rules then refuse the deletion, the text stays in place
    // but is already on the clipboard.
    copy();
    DeleteText(selection);
}

void CVantricaRichEditCtrl::copy()
{
    const CRichTextRange selection = GetSelectedRange();
    if (selection.length > 0)
        QGuiApplication::clipboard()->setMimeData(CRichEditClipboard::CreateMimeData(document(), selection));
}

void CVantricaRichEditCtrl::paste()
{
    // Reads the main clipboard, not the X11 selection (the middle-click paste handles that one).
    InsertMimeData(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard));
}

QMenu* CVantricaRichEditCtrl::defaultMenu()
{
    if (g_pCustomMenu)
        return g_pCustomMenu;
    // The menu has no parent and is never destroyed, so it lives as long as the program.
    g_pCustomMenu = new QMenu(GetTranslatedNSString("Text"));
    const struct
    {
        const char* title;
        void (CVantricaRichEditCtrl::*action)();
    } items[] = {{"Cut", &CVantricaRichEditCtrl::cut},
                 {"Copy", &CVantricaRichEditCtrl::copy},
                 {"Paste", &CVantricaRichEditCtrl::paste}};
    for (const auto& item : items) {
        QAction* action = g_pCustomMenu->addAction(GetTranslatedNSString(item.title));
        // Each action calls its method on whichever control opened the menu last, not on the
        // control that first built the menu.
        QObject::connect(action, &QAction::triggered, [method = item.action] {
            if (s_menuTarget)
                (s_menuTarget->*method)();
        });
    }
    return g_pCustomMenu;
}

// Items are matched by object name. The three format items become checkable and follow the
// toolbar's state; any other item is enabled.
bool CVantricaRichEditCtrl::validateMenuItem(QAction* item) const
{
    const struct
    {
        const char* name;
        bool (IRichEditToolBar::*isOn)() const;
        bool (IRichEditToolBar::*can)() const;
    } formats[] = {{"actionFormatBold", &IRichEditToolBar::IsBold, &IRichEditToolBar::CanBold},
                   {"actionFormatItalic", &IRichEditToolBar::IsItalic, &IRichEditToolBar::CanItalic},
                   {"actionFormatUnderline", &IRichEditToolBar::IsUnderline, &IRichEditToolBar::CanUnderline}};
    const IRichEditToolBar* toolBar = IRichEditToolBar::SharedToolBar();
    for (const auto& format : formats) {
        if (item->objectName() != QLatin1String(format.name))
            continue;
        // An item without a toolbar is shown unchecked and disabled.
        const bool enabled = toolBar && (toolBar->*format.can)();
        item->setCheckable(true);
        item->setChecked(toolBar && (toolBar->*format.isOn)());
        item->setEnabled(enabled);
        return enabled;
    }
    item->setEnabled(true);
    return true;
}

// Events ----------------------------------------------------------------------

bool CVantricaRichEditCtrl::sceneEvent(QEvent* event)
{
    // The control's own keys come to it even where a window shortcut has them.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // These are the alignment keys, Escape, and Home/End with at most Shift; every other key
        // may still be taken by a window shortcut.
        if (AlignmentActionFor(key) || key->key() == Qt::Key_Escape || IsParagraphKey(key)) {
            event->accept();
            return true;
        }
    }
    return QGraphicsTextItem::sceneEvent(event);
}

void CVantricaRichEditCtrl::keyPressEvent(QKeyEvent* event)
{
    // The selection is saved before the key, so AdjustSelection can compare against it afterwards.
    const CRichTextRange before = GetSelectedRange();
    // The order matters: alignment shortcuts first, then paragraph moves, then edits. A key taken
    // by one of these never reaches Qt's own handling.
    if (PerformKeyEquivalent(event) || MoveToParagraphEdge(event) || EditForKey(event)) {
        event->accept();
    } else if (event->key() == Qt::Key_Escape) {
        // Escape alone is used up, so that it does not reach the page view.
        if (event->modifiers() & Qt::ShiftModifier)
            emit OnEscapeTextEditing(this);
        event->accept();
    } else {
        QGraphicsTextItem::keyPressEvent(event);
    }
    // This runs after every key, including Qt's own, so the caret is always moved out of list
    // markers.
    AdjustSelection(before, false);
}

void CVantricaRichEditCtrl::inputMethodEvent(QInputMethodEvent* event)
{
    // With nothing committed, the event only changes the composition, which Qt shows as it is.
    if (!IsEditable() || event->commitString().isEmpty()) {
        QGraphicsTextItem::inputMethodEvent(event);
        return;
    }
    const CRichTextRange before = GetSelectedRange();
    CRichTextRange range = before;
    // Replacement is measured from the caret. For example, caret 10, start -3 and length 3 replace
    // {7, 3}.
    if (event->replacementLength() > 0)
        range = {textCursor().position() + event->replacementStart(), event->replacementLength()};
    InsertText(CRichTextStorage(document()).Clamp(range), {{event->commitString(), GetTypingAttributes()}});
    // What is still being composed is Qt's to show.
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    QGraphicsTextItem::inputMethodEvent(&composing);
    event->accept();
    AdjustSelection(before, false);
}

void CVantricaRichEditCtrl::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // The press is used up, so Qt does not move the caret; the paste happens on release.
    if (PastesSelectionOnMiddleClick(event)) {
        event->accept();
        return;
    }
    WithMouseSelectionRules([this, event] { QGraphicsTextItem::mousePressEvent(event); });
}

void CVantricaRichEditCtrl::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    WithMouseSelectionRules([this, event] { QGraphicsTextItem::mouseMoveEvent(event); });
}

void CVantricaRichEditCtrl::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (PastesSelectionOnMiddleClick(event)) {
        // The X11 selection, pasted where the middle button was let go.
        SetSelectedRange({PositionAt(event->pos()), 0});
        InsertMimeData(QGuiApplication::clipboard()->mimeData(QClipboard::Selection));
        event->accept();
        return;
    }
    WithMouseSelectionRules([this, event] { QGraphicsTextItem::mouseReleaseEvent(event); });
}

void CVantricaRichEditCtrl::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    WithMouseSelectionRules([this, event] { QGraphicsTextItem::mouseDoubleClickEvent(event); });
}

void CVantricaRichEditCtrl::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    // This must be set before the popup, so the menu's actions act on this control.
    s_menuTarget = this;
    defaultMenu()->popup(event->screenPos());
    event->accept();
}

void CVantricaRichEditCtrl::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    // A control that is not editable, or a drop without data, is left to Qt.
    if (!IsEditable() || !event->mimeData()) {
        QGraphicsTextItem::dropEvent(event);
        return;
    }
    // Qt's drop would clear the caret it shows while dragging; leaving does too.
    QGraphicsSceneDragDropEvent leave(QEvent::GraphicsSceneDragLeave);
    QGraphicsTextItem::dragLeaveEvent(&leave);
    // A document cursor follows later edits, so removing the dragged text earlier in the document
    // still leaves it at the same drop point.
    QTextCursor drop(document());
    drop.setPosition(PositionAt(event->pos()));
    QTextCursor change(document());
    // The deletion and insertion form one edit block, so a single undo reverses the whole move.
    change.beginEditBlock();
    // Text dragged within the control moves: it leaves its place first.
    if (event->dropAction() == Qt::MoveAction && event->source() && event->source() == event->widget())
        DeleteText(GetSelectedRange());
    SetSelectedRange({drop.position(), 0});
    InsertMimeData(event->mimeData());
    change.endEditBlock();
    event->acceptProposedAction();
}

// Keys ------------------------------------------------------------------------

bool CVantricaRichEditCtrl::PerformKeyEquivalent(const QKeyEvent* event)
{
    const AlignmentAction action = AlignmentActionFor(event);
    if (!action)
        return false;
    (this->*action)();
    return true;
}

bool CVantricaRichEditCtrl::MoveToParagraphEdge(const QKeyEvent* event)
{
    if (!IsParagraphKey(event))
        return false;
    // Both keys return true even when nothing moves, so Qt never applies its own line-based
    // Home/End.
    const CRichTextStorage storage(document());
    const CRichTextRange selection = GetSelectedRange();
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    QTextCursor cursor = textCursor();
    if (event->key() == Qt::Key_Home) {
        const int32_t start = storage.ParagraphAt(selection.location).start;
        // The selection already starts the paragraph, so the key is used up with no change.
        if (start >= selection.location)
            return true;
        // With Shift, the anchor stays at the selection's far end. For example, {5, 3} in a
        // paragraph starting at 2 becomes anchor 8, position 2.
        cursor.setPosition(extend ? selection.End() : start);
        cursor.setPosition(start, QTextCursor::KeepAnchor);
    } else {
        // The paragraph's end before its break, taken at the selection's end.
        const int32_t end = storage.ParagraphAt(selection.End()).contentsEnd;
        if (end <= selection.location)
            return true;
        cursor.setPosition(extend ? selection.location : end);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
    }
    setTextCursor(cursor);
    return true;
}

bool CVantricaRichEditCtrl::EditForKey(const QKeyEvent* event)
{
    // When the control is not editable, Qt's own handling is left to do only what its flags allow.
    if (!IsEditable())
        return false;
    // Cut, paste and deletion go through the control's own methods, so the list rules can refuse
    // or reshape each edit.
    if (event->matches(QKeySequence::Cut)) {
        cut();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (const std::optional<CRichTextRange> range = RangeToDelete(event)) {
        DeleteText(*range);
    } else if (event->matches(QKeySequence::InsertParagraphSeparator) ||
               event->matches(QKeySequence::InsertLineSeparator)) {
        // A line break inside a paragraph has no place in a text object: both are paragraph breaks.
        InsertText(GetSelectedRange(), {{QStringLiteral("\n"), GetTypingAttributes()}});
    } else if (IsTypedText(event)) {
        InsertText(GetSelectedRange(), {{event->text(), GetTypingAttributes()}});
    } else {
        // Anything else, such as arrows, goes on to Qt.
        return false;
    }
    return true;
}

std::optional<CRichTextRange> CVantricaRichEditCtrl::RangeToDelete(const QKeyEvent* event) const
{
    // Backspace counts only with no modifier other than Shift.
    const bool backspace = event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier);
    const struct
    {
        QKeySequence::StandardKey key;
        QTextCursor::MoveOperation move;
    } deletions[] = {{QKeySequence::Delete, QTextCursor::NextCharacter},
                     {QKeySequence::DeleteStartOfWord, QTextCursor::PreviousWord},
                     {QKeySequence::DeleteEndOfWord, QTextCursor::NextWord},
                     {QKeySequence::DeleteEndOfLine, QTextCursor::EndOfBlock}};
    const auto deletion = std::find_if(std::begin(deletions), std::end(deletions),
                                       [&](const auto& entry) { return event->matches(entry.key); });
    if (!backspace && deletion == std::end(deletions))
        return std::nullopt;
    QTextCursor cursor = textCursor();
    // With a selection, any deletion key removes exactly that selection.
    if (cursor.hasSelection())
        return RangeOf(cursor);
    const CRichTextStorage storage(document());
    const int32_t at = cursor.position();
    if (backspace) {
        // One character back, both halves of a surrogate pair at once.
        const bool pair = at >= 2 && QChar::isLowSurrogate(storage.CharacterAt(at - 1)) &&
                          QChar::isHighSurrogate(storage.CharacterAt(at - 2));
        // At position 0 the length is 0 and nothing is deleted. For example, a pair ending at 5
        // gives {3, 2}.
        const int32_t length = std::min(at, pair ? 2 : 1);
        return CRichTextRange{at - length, length};
    }
    cursor.movePosition(deletion->move, QTextCursor::KeepAnchor);
    // At a paragraph's end, deleting to its end takes the break.
    if (deletion->key == QKeySequence::DeleteEndOfLine && !cursor.hasSelection())
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    return RangeOf(cursor);
}

// Edits -----------------------------------------------------------------------

bool CVantricaRichEditCtrl::IsEditable() const
{
    return textInteractionFlags() & Qt::TextEditable;
}

void CVantricaRichEditCtrl::DeleteText(CRichTextRange range)
{
    // Clamping happens before the veto, so the list rules see the range actually removed.
    range = CRichTextStorage(document()).Clamp(range);
    // An empty replacement tells ShouldChangeTextInRange that this is a deletion.
    const QString nothing;
    if (range.length == 0 || !ShouldChangeTextInRange(range, &nothing))
        return;
    QTextCursor cursor(document());
    cursor.setPosition(range.location);
    cursor.setPosition(range.End(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    DidChangeText();
}

void CVantricaRichEditCtrl::InsertText(CRichTextRange range, const std::vector<CRichEditTextRun>& runs)
{
    QString text;
    for (const CRichEditTextRun& run : runs)
        text += run.text;
    // The joined text is what the list rules examine. Empty text inserts nothing and does not
    // delete the range either.
    if (text.isEmpty() || !ShouldChangeTextInRange(range, &text))
        return;
    QTextCursor cursor(document());
    cursor.setPosition(range.location);
    cursor.setPosition(range.End(), QTextCursor::KeepAnchor);
    // A single run typed at the caret stays outside an edit block, so that
    // Qt joins the characters of a word into one undo step.
    const bool group = range.length > 0 || runs.size() > 1;
    if (group)
        cursor.beginEditBlock();
    cursor.removeSelectedText();
    for (const CRichEditTextRun& run : runs)
        cursor.insertText(run.text, run.format);
    if (group)
        cursor.endEditBlock();
    // The caret ends up after the last inserted run.
    SetSelectedRange({cursor.position(), 0});
    DidChangeText();
}

void CVantricaRichEditCtrl::InsertMimeData(const QMimeData* data)
{
    // The pasted runs default to the current typing attributes.
    InsertText(GetSelectedRange(), CRichEditClipboard::ReadMimeData(data, GetTypingAttributes()));
}

void CVantricaRichEditCtrl::SetParagraphAlignment(Qt::Alignment alignment)
{
    const CRichTextStorage storage(document());
    const CRichTextRange selection = GetSelectedRange();
    // The range grows to whole paragraphs, from the start of the first one touched.
    const int32_t start = storage.ParagraphAt(selection.location).start;
    // End() - 1 is the last selected character, so the paragraph after a selection that stops
    // right at its start is left out. An empty selection uses its own location.
    const int32_t end = storage.ParagraphAt(std::max(selection.location, selection.End() - 1)).contentsEnd;
    // A null replacement marks this as a format-only change.
    if (!ShouldChangeTextInRange({start, end - start}, nullptr))
        return;
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    QTextBlockFormat paragraph;
    paragraph.setAlignment(alignment);
    // The block formats are merged, so other paragraph properties, such as indents, are kept.
    cursor.mergeBlockFormat(paragraph);
    DidChangeText();
}

void CVantricaRichEditCtrl::WithMouseSelectionRules(const std::function<void()>& qtHandler)
{
    const CRichTextRange before = GetSelectedRange();
    qtHandler();
    // Mouse handling gets both rules, so a drag or click cannot leave the selection inside a list
    // marker.
    AdjustSelection(before, true);
}

void CVantricaRichEditCtrl::AdjustSelection(CRichTextRange before, bool byMouse)
{
    // A nested call while an adjustment is running returns at once; the rollback clears the flag
    // however this call ends.
    if (m_bAdjustingSelection)
        return;
    const QScopedValueRollback guard(m_bAdjustingSelection, true);
    const CRichTextStorage storage(document());
    QTextCursor cursor = textCursor();
    const CRichTextRange proposed = RangeOf(cursor);
    // Only mouse selections are pushed out of markers as a whole. The caret rule then always
    // applies, using where the selection was before to tell which way it moved.
    CRichTextRange adjusted = byMouse ? CRichEditListRules::SelectionOutOfMarker(storage, proposed) : proposed;
    adjusted = CRichEditListRules::CaretOutOfMarker(storage, before, adjusted);
    if (adjusted != proposed) {
        Select(cursor, adjusted);
        setTextCursor(cursor);
    }
    // Listeners hear of the net change since before the event, not of each intermediate step.
    if (GetSelectedRange() != before)
        emit didChangeSelection();
}

int32_t CVantricaRichEditCtrl::PositionAt(const QPointF& point) const
{
    const int position = document()->documentLayout()->hitTest(point, Qt::FuzzyHit);
    // The hit is clamped to the text, so any point gives a valid position.
    return std::clamp(position, 0, CRichTextStorage(document()).GetLength());
}

bool CVantricaRichEditCtrl::PastesSelectionOnMiddleClick(const QGraphicsSceneMouseEvent* event) const
{
    // This applies only where the platform has a selection clipboard, such as X11; elsewhere the
    // middle button goes to Qt as usual.
    return event->button() == Qt::MiddleButton && IsEditable() && QGuiApplication::clipboard()->supportsSelection();
}
