// CVantricaRichEditCtrl: the editor in which a text object of the page is
// edited in place. It is a QGraphicsTextItem, so that the editing session
// can scale it with the page's zoom, and it is the text view of the rich-
// text conversion (IRichTextView).
//
// On top of Qt's text editing it keeps list markers whole (see
// CRichEditListRules): Qt has no veto before a change, so typed text,
// Backspace, Delete, Return, cut, paste and drops are taken here and made
// through a QTextCursor after ShouldChangeTextInRange agrees; the caret and
// selection rules run after every move. Home and End go to the ends of the
// paragraph, Shift+Escape asks to end editing, Ctrl+Shift+[, ] and \ align
// left, right and centre, and its context menu is its own.
#pragma once

#include "pageview/RichTextView.h"

#include <QGraphicsTextItem>
#include <QPointer>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMimeData;
struct CRichEditTextRun;

// What the edit control asks of the shared format panel: its Format menu
// commands go through the panel, and the panel knows their state.
class IRichEditToolBar
{
public:
    virtual ~IRichEditToolBar() = default;
    virtual void ToggleBold(QObject* sender) = 0;
    virtual void ToggleItalic(QObject* sender) = 0;
    virtual void ToggleUnderline(QObject* sender) = 0;
    virtual bool IsBold() const = 0;
    virtual bool CanBold() const = 0;
    virtual bool IsItalic() const = 0;
    virtual bool CanItalic() const = 0;
    virtual bool IsUnderline() const = 0;
    virtual bool CanUnderline() const = 0;

    // The one panel of the application, or null before it exists.
    static IRichEditToolBar* SharedToolBar();
    static void SetSharedToolBar(IRichEditToolBar* toolBar);
};

class CVantricaRichEditCtrl : public QGraphicsTextItem, public IRichTextView
{
    Q_OBJECT

public:
    // An editable control at the frame's place, laying text out at its width.
    explicit CVantricaRichEditCtrl(const QRectF& frame, QGraphicsItem* parent = nullptr);

    // Whether edits follow the list rules; the conversion turns them off
    // while it changes markers itself.
    bool handleBulletOnEdit() const { return m_bHandleBulletOnEdit; }
    void setHandleBulletOnEdit(bool handle) { m_bHandleBulletOnEdit = handle; }

    // The context menu of every edit control, made on first use and kept.
    static QMenu* defaultMenu();
    // Sets the state of a menu item for this control and answers whether it
    // is enabled. The Format items are known by their object names
    // "actionFormatBold", "actionFormatItalic" and "actionFormatUnderline".
    bool validateMenuItem(QAction* item) const;

    // IRichTextView
    QTextDocument* GetTextDocument() const override { return document(); }
    CRichTextRange GetSelectedRange() const override;
    void SetSelectedRange(CRichTextRange range) override;
    QTextCharFormat GetTypingAttributes() const override;
    void SetTypingAttributes(const QTextCharFormat& attributes) override;
    std::optional<QFont> GetFont() const override { return font(); }
    std::optional<QColor> GetTextColor() const override { return defaultTextColor(); }
    Qt::Alignment GetAlignment() const override;
    [[nodiscard]] bool ShouldChangeTextInRange(CRichTextRange range, const QString* replacement) override;
    void DidChangeText() override;

public slots:
    void actionFormatBold();
    void actionFormatItalic();
    void actionFormatUnderline();
    void alignLeft();
    void alignRight();
    void alignCenter();
    void cut();
    void copy();
    void paste();

signals:
    // Shift+Escape: the page view ends text editing.
    void OnEscapeTextEditing(CVantricaRichEditCtrl* sender);
    void didChangeSelection();
    void didChangeTypingAttributes();
    void textDidChange();

protected:
    bool sceneEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;

private:
    bool IsEditable() const;
    bool PerformKeyEquivalent(const QKeyEvent* event);
    bool MoveToParagraphEdge(const QKeyEvent* event);
    bool EditForKey(const QKeyEvent* event);
    std::optional<CRichTextRange> RangeToDelete(const QKeyEvent* event) const;
    // Edits as the user makes them: asked first, made here when agreed.
    void DeleteText(CRichTextRange range);
    void InsertText(CRichTextRange range, const std::vector<CRichEditTextRun>& runs);
    void InsertMimeData(const QMimeData* data);
    void SetParagraphAlignment(Qt::Alignment alignment);
    // The selection rules after the caret or selection moved from before.
    void AdjustSelection(CRichTextRange before, bool byMouse);
    // Qt's own handler of a mouse event, then the selection rules on what
    // it changed.
    void WithMouseSelectionRules(const std::function<void()>& qtHandler);
    int32_t PositionAt(const QPointF& point) const;
    bool PastesSelectionOnMiddleClick(const QGraphicsSceneMouseEvent* event) const;

    bool m_bHandleBulletOnEdit = true;
    bool m_bAdjustingSelection = false;

    static QMenu* g_pCustomMenu;
    // The control whose context menu is open.
    static QPointer<CVantricaRichEditCtrl> s_menuTarget;
};
