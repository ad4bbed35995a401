/*
 * Shows the edit control inside its own scene, in a graphics view placed over the page, and keeps
 * the view's size and the text's layout in step. The view's width, divided by the scale, sets the
 * control's text width. Every change in the document's size calls fitHeightToText, which resizes
 * the view to the scaled text height or the minimum height, whichever is larger. Each resize or
 * move emits frameChanged. takeControl breaks the layout connection and takes the item out of the
 * scene, after which the size queries return zero and fitting does nothing.
 */
#include "pageview/RichEditHostView.h"

#include "pageview/VantricaRichEditCtrl.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsScene>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

// A scale of zero or less becomes 0.01, because the text width and the scene transform depend on
// it and a zero would divide by zero.
CRichEditHostView::CRichEditHostView(QWidget* parent, CVantricaRichEditCtrl* control, const QRect& frame,
                                     float scale)
    : QGraphicsView(parent), m_scene(new QGraphicsScene(this)), m_control(control), m_scale(scale > 0.0f ? scale : 0.01f)
{
    setFrameShape(QFrame::NoFrame);
    // Both scroll bars stay off because the view grows to fit its text instead of scrolling.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundBrush(m_background);
    setScene(m_scene);
    m_control->setPos(0.0, 0.0);
    // The text starts at the frame's edge, as the model lays it out.
    m_control->document()->setDocumentMargin(0.0);
    m_control->setScale(m_scale);
    m_scene->addItem(m_control);
    // The document layout calls fitHeightToText on each size change, so typing a new line makes
    // the view taller straight away.
    connect(m_control->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { fitHeightToText(); });
    setGeometry(frame);
    // The text width is in the text's own units. For example, a frame 300 wide at scale 1.5 wraps
    // text at 200.
    m_control->setTextWidth(frame.width() / m_scale);
    fitHeightToText();
}

// Disconnects the document layout from this host before the host goes away, so a later size change
// of the document does not reach it.
CRichEditHostView::~CRichEditHostView()
{
    // The layout's signal must not reach a host being destroyed.
    if (m_control != nullptr)
        m_control->document()->documentLayout()->disconnect(this);
}

void CRichEditHostView::setMinimumTextHeight(int height)
{
    m_minimumHeight = height;
    fitHeightToText();
}

int CRichEditHostView::textHeight() const
{
    if (m_control == nullptr)
        return 0;
    // The document height is in text units and is scaled to page-view pixels, then rounded up so
    // the last line is not clipped. For example, 100.2 at scale 1.5 gives 150.3, which becomes
    // 151.
    return static_cast<int>(std::ceil(m_control->document()->size().height() * m_scale));
}

float CRichEditHostView::usedTextWidth() const
{
    if (m_control == nullptr)
        return 0.0f;
    qreal used = 0.0;
    // Takes the widest natural line width over every block. A block that has not been laid out yet
    // has no layout and is skipped.
    for (QTextBlock block = m_control->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (layout == nullptr)
            continue;
        for (int i = 0; i < layout->lineCount(); ++i)
            used = std::max(used, layout->lineAt(i).naturalTextWidth());
    }
    return static_cast<float>(used);
}

CVantricaRichEditCtrl* CRichEditHostView::takeControl()
{
    CVantricaRichEditCtrl* control = m_control;
    if (control != nullptr) {
        control->document()->documentLayout()->disconnect(this);
        m_scene->removeItem(control);
        m_control = nullptr;
    }
    return control;
}

void CRichEditHostView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    m_scene->setSceneRect(0.0, 0.0, width(), height());
    // Only a change of width rewraps the text. The height changes that fitHeightToText makes leave
    // the text width alone.
    if (m_control != nullptr && event->size().width() != event->oldSize().width())
        m_control->setTextWidth(width() / m_scale);
    emit frameChanged();
}

void CRichEditHostView::moveEvent(QMoveEvent* event)
{
    QGraphicsView::moveEvent(event);
    emit frameChanged();
}

void CRichEditHostView::fitHeightToText()
{
    // The flag blocks a nested fit that starts from the resize below; a host without a control has
    // no height to follow.
    if (m_fitting || m_control == nullptr)
        return;
    m_fitting = true;
    const int wanted = std::max(textHeight(), m_minimumHeight);
    if (wanted != height())
        resize(width(), wanted);
    m_fitting = false;
}
