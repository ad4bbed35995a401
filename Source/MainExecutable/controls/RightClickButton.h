// RightClickButton: the small button that opens a context menu where it is
// pressed, shown on the page sorter's current thumbnail. Its picture is the
// drawing library's context button in the style's button colour, sized to
// the smaller side.
#pragma once

#include <QAbstractButton>

class QMenu;

class RightClickButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit RightClickButton(const QRect& frame, QWidget* parent = nullptr);

    // The menu is not owned; it pops up under the button when pressed.
    void setMenu(QMenu* menu) { m_menu = menu; }
    QMenu* menu() const { return m_menu; }
    // The owner (not owned).
    void setParentObject(QObject* owner) { m_parent = owner; }
    QObject* parentObject() const { return m_parent; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Shows the menu at a global point; tests record it instead.
    virtual void popUpMenu(QPoint global);

private:
    QMenu* m_menu = nullptr;
    QObject* m_parent = nullptr;
};
