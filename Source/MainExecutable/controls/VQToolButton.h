// VQToolButton: the button of a toolbar item that opens a menu when held
// (the tool buttons). It draws its picture in the square at its left, as
// high as the button, darkened while the button is highlighted (its tool
// is the current one), with a small triangle at the right of the picture
// when it has a menu. A press shorter than the hold delay only sends the
// button's action.
//
// VQToolbarBottomBox: what holds the toolbar when it sits at the bottom of
// the window, painted with the toolbar's gradient.
#pragma once

#include "controls/TimedPopUpMenuButton.h"

#include <QFrame>
#include <QImage>

#include <functional>

class VQToolButton : public TimedPopUpMenuButtonCell
{
    Q_OBJECT

public:
    explicit VQToolButton(QWidget* parent = nullptr);

    // A null picture leaves the button without one; the button still works.
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    // The picture's rectangle: origin (0, 0) and the picture's size.
    QRect itemRect() const { return m_itemRect; }

    // With a menu the button draws the menu triangle; none changes nothing.
    void setPopUpMenu(QMenu* menu);
    bool hasPopupMenu() const { return m_hasPopupMenu; }

    void highlight();
    void unhighlight();
    bool isHighlighted() const { return m_isHighlighted; }

    // Where a held button's menu is shown; by default the menu pops up at
    // the press. Tests record it instead.
    using MenuPresenter = std::function<void(QMenu* menu, const QPoint& global)>;
    void setMenuPresenter(MenuPresenter presenter) { m_presenter = std::move(presenter); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void popUpContextMenu(QMenu* menu, const QPoint& global) override;

private:
    QImage m_image;
    QRect m_itemRect;
    bool m_isHighlighted = false;
    bool m_hasPopupMenu = false;
    MenuPresenter m_presenter;
};

class VQToolbarBottomBox : public QFrame
{
    Q_OBJECT

public:
    explicit VQToolbarBottomBox(QWidget* parent = nullptr);
    const QImage& background() const { return m_background; }
    void setBackground(const QImage& background);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_background;
};
