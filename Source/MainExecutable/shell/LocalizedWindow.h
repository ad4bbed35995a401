// The translation of whole windows, views and menus as they are built: each
// kind of control has its texts looked up by their English text
// (GetTranslatedNSString) and replaced in place. A window or view is
// translated once, when it is made; nothing is cached.
//
// The kinds, in the order a widget is tested:
//   tab widget    every page's widgets, then every tab label
//   combo box     every item whose displayed value is text
//   item view     the column headers (a table's or a tree's), never the cells
//   anything else one object (translateSingleObject)
// One object: a button's text, a group box's or menu's title, an action's
// text, a label's text unless the label shows a picture. Menus are reached
// through their owners (menu bars, buttons, TranslatedMainMenu), never as
// child widgets, so that no menu is translated twice.
#pragma once

#include <QString>

class QAbstractItemView;
class QComboBox;
class QMenu;
class QMenuBar;
class QObject;
class QTabWidget;
class QWidget;

class LocalizedWindow
{
public:
    LocalizedWindow() = delete;

    // Every widget below view (not view itself); nothing for null.
    static void translateView(QWidget* view);
    static void translateTableView(QAbstractItemView* view);
    static void translateTabView(QTabWidget* tabView);
    static void translateComboBox(QComboBox* comboBox);
    // Every action in order, the submenu of an action before the action.
    static void translateMenu(QMenu* menu);
    static void translateMenu(QMenuBar* menuBar);
    static void translateSingleObject(QObject* object);
    static QString translateString(const QString& text);
};

// A window's title and everything in it; for a widget that is not a window,
// translateView.
void TranslateSelf(QWidget* widget);
