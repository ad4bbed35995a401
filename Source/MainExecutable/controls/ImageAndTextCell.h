// ImageAndTextCell: the rows of the gallery's and the attachments' lists.
// A picture (the row's decoration) in front of the text, 3 points from the
// left edge and centred in the row's height, and optionally a context-menu
// button at the row's right end; a click there tells the cell's target,
// with the row, after the view's own handling of the click.
#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QPointer>
#include <QStyledItemDelegate>

class ImageAndTextCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The room before the picture, and the context button's side.
    static constexpr int kImageGap = 3;
    static constexpr int kContextButtonSide = 16;

    explicit ImageAndTextCell(QObject* parent = nullptr);

    void setDisplayDropDown(bool dropDown) { m_dropDown = dropDown; }
    bool displayDropDown() const { return m_dropDown; }
    // The button's message: target's method of that name taking the row's
    // QModelIndex, invokable through Qt's meta-object system. A target that
    // has no such method receives nothing.
    void setMenuAction(const char* method, QObject* target);
    static QSize contextButtonSize() { return QSize(kContextButtonSide, kContextButtonSide); }

    // The row's picture: its decoration as a pixmap (an icon at the view's
    // decoration size); null when it has none.
    static QPixmap imageOf(const QModelIndex& index, const QSize& iconSize);
    // Where the parts of a row of frame lie, for a picture of imageSize
    // (empty: none).
    static QRect imageFrame(const QRect& frame, const QSize& imageSize);
    QRect buttonFrame(const QRect& frame, const QSize& imageSize) const;
    QRect textFrame(const QRect& frame, const QSize& imageSize) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

protected:
    // The text as the standard cell draws it, without the picture.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    // Whether the row shows the context button: every row while the
    // drop-down is on. A view that shows it on some rows only (the
    // selected one) answers row by row.
    virtual bool displaysDropDownAt(const QModelIndex& index) const;

private:
    // The strip before the text: the gap and the picture.
    static int ImageStripWidth(const QSize& imageSize) { return kImageGap + imageSize.width(); }
    static QRect ButtonFrame(const QRect& frame, const QSize& imageSize);
    static QRect TextFrame(const QRect& frame, const QSize& imageSize, bool dropDown);

    bool m_dropDown = false;
    QPointer<QObject> m_contextTarget;
    QByteArray m_contextAction;
    // Where the press that began the click was.
    QPoint m_pressAt;
};
