// CTitledPullDown: a titled box holding one pull-down whose choices are
// texts (the font panel's family and size). It remembers which choice is
// current and shows it on the pull-down's face; a text that is none of
// its choices leaves the face as it was.
#pragma once

#include <QString>

#include <functional>

class QAction;
class QMenu;
class QObject;
class QRect;
class QToolButton;
class QWidget;
class TitledBox;

class CTitledPullDown
{
public:
    // The height of the pull-down along the bottom of the box.
    static constexpr int kPullDownHeight = 26;

    // Makes the box titled label with frame (Qt's geometry) in parent.
    void build(QWidget* parent, const QString& label, const QRect& frame);
    // Adds a choice; picking it calls picked with the item, in context.
    QAction* addChoice(const QString& title, QObject* context, const std::function<void(QObject*)>& picked);
    // Makes the choice of text current; false when there is none.
    bool select(const QString& text);
    // The index of sender when it is a choice other than the current one;
    // -1 for the current one, the face and anything else.
    int newChoice(QObject* sender) const;
    // Makes choice index current.
    void take(int index);

    // The menu item of the current choice; item 1 until one is chosen.
    int current() const { return m_current; }
    TitledBox* box() const { return m_box; }
    QToolButton* button() const { return m_button; }
    QMenu* menu() const { return m_menu; }

private:
    // Item 0 takes the title and the button shows it.
    void setFace(const QString& title);

    TitledBox* m_box = nullptr;
    QToolButton* m_button = nullptr;
    QMenu* m_menu = nullptr;
    int m_current = 1;
};
