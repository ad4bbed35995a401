/*
 * Builds a borderless titled box with one text-only pull-down along its bottom, and keeps the
 * menu's item 0 as a face that shows the current choice's text; the choices are items 1 onward.
 * select and take make a choice current by text or by index, and newChoice turns a picked item
 * into an index only when it differs from the current one.
 */
#include "controls/TitledPullDown.h"

#include "controls/ControlDrawing.h"
#include "controls/PullDownButton.h"
#include "controls/TitledBox.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

void CTitledPullDown::build(QWidget* parent, const QString& label, const QRect& frame)
{
    m_box = new TitledBox(label, false, frame, parent);
    m_button = PullDownButton::Create(
        m_box, ControlDrawing::FrameFromBottomLeft(0, 0, m_box->width(), kPullDownHeight, m_box->height()), m_menu);
    m_button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    PullDownButton::CentreArrow(m_button);
}

QAction* CTitledPullDown::addChoice(const QString& title, QObject* context,
                                    const std::function<void(QObject*)>& picked)
{
    auto* item = new QAction(title, m_menu);
    item->setEnabled(true);
    // The connection lasts only while context lives; the lambda passes picked the item itself,
    // which newChoice can turn back into an index.
    QObject::connect(item, &QAction::triggered, context, [item, picked] { picked(item); });
    m_menu->addAction(item);
    return item;
}

bool CTitledPullDown::select(const QString& text)
{
    const QList<QAction*> items = m_menu->actions();
    // Starts at 1 so that the face, which carries the current choice's text, is never matched in
    // place of the choice.
    for (int i = 1; i < items.size(); ++i) {
        if (items[i]->text() == text) {
            take(i);
            return true;
        }
    }
    return false;
}

int CTitledPullDown::newChoice(QObject* sender) const
{
    const int k = PullDownButton::ChoiceIndex(m_menu, sender);
    // Picking the current choice again yields -1, so a caller can ignore it.
    return k == m_current ? -1 : k;
}

void CTitledPullDown::take(int index)
{
    m_current = index;
    // With items face, Arial, Times, take(2) puts Times on the face and on the button; setFace
    // uses m_button, so build must have run first.
    setFace(m_menu->actions().at(index)->text());
}

void CTitledPullDown::setFace(const QString& title)
{
    QAction* face = m_menu->actions().front();
    face->setText(title);
    face->setEnabled(true);
    m_button->setText(title);
}
