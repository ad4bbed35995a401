/*
 * Draws and sizes list rows made of the row's decoration picture, its text and, when the drop-down
 * is on, a context button at the right end, and turns a click on that button into a call on a
 * target object. imageOf turns the decoration into a pixmap, and imageFrame, ButtonFrame and
 * TextFrame split the row's rectangle using that picture's size. paint, sizeHint and
 * updateEditorGeometry all measure from the same picture strip, so picture, text and editor line
 * up. The standard delegate still draws the text, because initStyleOption removes the decoration.
 * editorEvent remembers where a press landed and, on the release, calls the method set by
 * setMenuAction when that press fell in the button strip.
 */
#include "controls/ImageAndTextCell.h"

#include "controls/ControlDrawing.h"
#include "drawing/KXGraphicsContext.h"

#include <QApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// A picture's size in points; none for no picture.
QSize SizeOf(const QPixmap& image)
{
    // The size is in device-independent points, so a 32 by 32 pixmap with a device pixel ratio of
    // 2 counts as 16 by 16.
    return image.isNull() ? QSize(0, 0) : image.deviceIndependentSize().toSize();
}

} // namespace

ImageAndTextCell::ImageAndTextCell(QObject* parent) : QStyledItemDelegate(parent)
{}

void ImageAndTextCell::setMenuAction(const char* method, QObject* target)
{
    // A null method is stored as an empty name. The target is held through a QPointer, so it reads
    // as null once that object is destroyed, and editorEvent then calls nothing.
    m_contextAction = method != nullptr ? QByteArray(method) : QByteArray();
    m_contextTarget = target;
}

QPixmap ImageAndTextCell::imageOf(const QModelIndex& index, const QSize& iconSize)
{
    // Only pixmaps, images and icons give a picture, and only icons are scaled, to iconSize. Any
    // other decoration, such as a colour, gives a null pixmap, and the row then has no picture
    // strip beyond the gap.
    const QVariant decoration = index.data(Qt::DecorationRole);
    switch (decoration.typeId()) {
    case QMetaType::QPixmap:
        return decoration.value<QPixmap>();
    case QMetaType::QImage:
        return QPixmap::fromImage(decoration.value<QImage>());
    case QMetaType::QIcon:
        return decoration.value<QIcon>().pixmap(iconSize);
    default:
        return QPixmap();
    }
}

// Example: a row 20 high with a picture 15 high gives (20 - 15) / 2 = 2.5, which ceil raises to 3,
// so the picture's top is frame.y() + 3 and its left is frame.x() + 3.
QRect ImageAndTextCell::imageFrame(const QRect& frame, const QSize& imageSize)
{
    // Centred in the row, rounded down the row.
    const int top = frame.y() + static_cast<int>(std::ceil((frame.height() - imageSize.height()) / 2.0));
    return QRect(QPoint(frame.x() + kImageGap, top), imageSize);
}

QRect ImageAndTextCell::buttonFrame(const QRect& frame, const QSize& imageSize) const
{
    return m_dropDown ? ButtonFrame(frame, imageSize) : QRect();
}

QRect ImageAndTextCell::textFrame(const QRect& frame, const QSize& imageSize) const
{
    return TextFrame(frame, imageSize, m_dropDown);
}

bool ImageAndTextCell::displaysDropDownAt(const QModelIndex&) const
{
    return m_dropDown;
}

QRect ImageAndTextCell::ButtonFrame(const QRect& frame, const QSize& imageSize)
{
    // The button is 16 by 16, flush with the row's right edge and aligned to the row's top, not
    // centred. Example: with frame x 0, width 200 and a 16-wide picture, rest is x 19, width 181,
    // stripLeft is 181, so the button spans x 184 to 199.
    const QRect rest = frame.adjusted(ImageStripWidth(imageSize), 0, 0, 0);
    const int stripLeft = rest.x() + rest.width() - (kImageGap + kContextButtonSide);
    return QRect(stripLeft + kImageGap, rest.y(), kContextButtonSide, kContextButtonSide);
}

QRect ImageAndTextCell::TextFrame(const QRect& frame, const QSize& imageSize, bool dropDown)
{
    // Example: with frame x 0, width 200, a 16-wide picture and the drop-down on, the text starts
    // at x 19 and loses 19 on the right, leaving a width of 162; with the drop-down off, its width
    // is 181.
    return frame.adjusted(ImageStripWidth(imageSize), 0, dropDown ? -(kImageGap + kContextButtonSide) : 0, 0);
}

void ImageAndTextCell::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // With no decoration in the option, QStyledItemDelegate::paint and sizeHint leave no room for
    // an icon, because this cell draws and counts the picture itself.
    option->features &= ~QStyleOptionViewItem::HasDecoration;
    option->icon = QIcon();
    option->decorationSize = QSize();
}

void ImageAndTextCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QWidget* view = option.widget;
    QStyle* style = view != nullptr ? view->style() : QApplication::style();
    const QPixmap image = imageOf(index, option.decorationSize);
    const QSize imageSize = SizeOf(image);

    // The row's background under the picture and the button too.
    QStyleOptionViewItem background(option);
    // The background spans the whole row, so the picture and the button sit on the selection or
    // hover colour that the style paints.
    initStyleOption(&background, index);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, view);
    if (!image.isNull())
        painter->drawPixmap(imageFrame(option.rect, imageSize), image);
    const bool dropDown = displaysDropDownAt(index);
    if (dropDown) {
        const QRect button = ButtonFrame(option.rect, imageSize);
        // The pixel ratio is taken from the painter's device so the button picture matches the
        // target's resolution; it is 1 when the painter has no device.
        const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawImage(button.topLeft(),
                           ControlDrawing::DrawPicture(button.size(), ratio, [&](KXGraphicsContext& context) {
                               ControlDrawing::DrawContextButtonPicture(context, option.palette, QPoint(0, 0),
                                                                        std::min(button.width(), button.height()));
                           }));
    }
    QStyleOptionViewItem text(option);
    // The base delegate paints the text into the narrowed rectangle only, between the picture
    // strip and the button.
    text.rect = TextFrame(option.rect, imageSize, dropDown);
    QStyledItemDelegate::paint(painter, text, index);
}

QSize ImageAndTextCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QPixmap image = imageOf(index, option.decorationSize);
    // The width grows by the same strip that paint leaves before the text: 3 plus the picture's
    // width.
    size.rwidth() += ImageStripWidth(SizeOf(image));
    // The button's side alone: its gap is not counted, as a table's cell
    // size leaves it out too.
    if (displaysDropDownAt(index))
        size.rwidth() += kContextButtonSide;
    return size;
}

void ImageAndTextCell::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    QStyleOptionViewItem rest(option);
    const QPixmap image = imageOf(index, option.decorationSize);
    // The editor starts after the picture strip and still reaches the row's right end, over the
    // button's place.
    rest.rect = option.rect.adjusted(ImageStripWidth(SizeOf(image)), 0, 0, 0);
    QStyledItemDelegate::updateEditorGeometry(editor, rest, index);
}

bool ImageAndTextCell::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonPress)
        m_pressAt = static_cast<QMouseEvent*>(event)->position().toPoint();
    const bool handled = QStyledItemDelegate::editorEvent(event, model, option, index);
    if (event->type() != QEvent::MouseButtonRelease || !displaysDropDownAt(index) || m_contextTarget == nullptr)
        return handled;
    // The press, not the release, picks the button: the right strip of the
    // row, its whole height.
    const QRect strip(option.rect.right() + 1 - (kImageGap + kContextButtonSide), option.rect.y(),
                      kImageGap + kContextButtonSide, option.rect.height());
    if (!strip.contains(m_pressAt))
        return handled;
    // The target must have a method named by the action and taking a QModelIndex; if the
    // meta-object system finds none, the click is left to the base delegate's handling.
    const QByteArray signature = QMetaObject::normalizedSignature(m_contextAction + "(QModelIndex)");
    if (m_contextTarget->metaObject()->indexOfMethod(signature.constData()) < 0)
        return handled;
    QMetaObject::invokeMethod(m_contextTarget, m_contextAction.constData(), Q_ARG(QModelIndex, index));
    // Taken: the click on a selected row's button starts no rename.
    return true;
}
