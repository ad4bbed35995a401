#include "shell/LocalizedWindow.h"

#include "shell/Localization.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPicture>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

bool IsString(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

void TranslateActions(const QList<QAction*>& actions)
{
    for (QAction* action : actions) {
        if (QMenu* submenu = action->menu<QMenu*>())
            LocalizedWindow::translateMenu(submenu);
        LocalizedWindow::translateSingleObject(action);
    }
}

// A label that shows a picture (or a movie) is an image view: its text, if
// any, is not what the user sees.
bool ShowsPicture(const QLabel* label)
{
    return !label->pixmap().isNull() || !label->picture().isNull() || label->movie() != nullptr;
}

// Widgets whose own children are parts that their kind's handler covers (a
// tab widget's pages, a combo box's list, an item view's viewport and
// headers), or that have nothing to translate (a spin box's editor). Menus
// are translated through their owners.
bool IsWalkedInto(const QWidget* widget)
{
    return !qobject_cast<const QTabWidget*>(widget) && !qobject_cast<const QComboBox*>(widget) &&
           !qobject_cast<const QAbstractItemView*>(widget) && !qobject_cast<const QAbstractSpinBox*>(widget) &&
           !qobject_cast<const QMenu*>(widget) && !qobject_cast<const QMenuBar*>(widget);
}

bool HasChildWidgets(const QWidget* widget)
{
    for (const QObject* child : widget->children()) {
        if (child->isWidgetType())
            return true;
    }
    return false;
}

QMenu* ButtonMenu(QWidget* widget)
{
    if (auto* button = qobject_cast<QPushButton*>(widget))
        return button->menu();
    if (auto* button = qobject_cast<QToolButton*>(widget))
        return button->menu();
    return nullptr;
}

void TranslateByKind(QWidget* widget)
{
    if (auto* tabView = qobject_cast<QTabWidget*>(widget)) {
        LocalizedWindow::translateTabView(tabView);
    } else if (auto* comboBox = qobject_cast<QComboBox*>(widget)) {
        LocalizedWindow::translateComboBox(comboBox);
    } else if (auto* itemView = qobject_cast<QAbstractItemView*>(widget)) {
        LocalizedWindow::translateTableView(itemView);
    } else if (qobject_cast<QMenu*>(widget) || qobject_cast<QMenuBar*>(widget)) {
        // Translated through their owners.
    } else {
        if (QMenu* menu = ButtonMenu(widget))
            LocalizedWindow::translateMenu(menu);
        LocalizedWindow::translateSingleObject(widget);
    }
}

} // namespace

void LocalizedWindow::translateView(QWidget* view)
{
    if (!view)
        return;
    // The count is taken again on every step, so that a child that a
    // translation adds or removes is walked as the list then stands.
    for (int i = 0; i < view->children().size(); ++i) {
        auto* child = qobject_cast<QWidget*>(view->children().at(i));
        if (!child)
            continue;
        if (IsWalkedInto(child) && HasChildWidgets(child))
            translateView(child);
        TranslateByKind(child);
    }
}

void LocalizedWindow::translateTableView(QAbstractItemView* view)
{
    QAbstractItemModel* model = view ? view->model() : nullptr;
    if (!model)
        return;
    for (int section = 0; section < model->columnCount(); ++section) {
        // A header without a title of its own shows its number: not text.
        const QVariant title = model->headerData(section, Qt::Horizontal, Qt::DisplayRole);
        if (IsString(title))
            model->setHeaderData(section, Qt::Horizontal, translateString(title.toString()), Qt::DisplayRole);
    }
}

void LocalizedWindow::translateTabView(QTabWidget* tabView)
{
    if (!tabView)
        return;
    for (int i = 0; i < tabView->count(); ++i) {
        translateView(tabView->widget(i));
        tabView->setTabText(i, translateString(tabView->tabText(i)));
    }
}

void LocalizedWindow::translateComboBox(QComboBox* comboBox)
{
    if (!comboBox)
        return;
    for (int i = 0; i < comboBox->count(); ++i) {
        const QVariant value = comboBox->itemData(i, Qt::DisplayRole);
        if (IsString(value))
            comboBox->setItemText(i, translateString(value.toString()));
    }
}

void LocalizedWindow::translateMenu(QMenu* menu)
{
    if (menu)
        TranslateActions(menu->actions());
}

void LocalizedWindow::translateMenu(QMenuBar* menuBar)
{
    if (menuBar)
        TranslateActions(menuBar->actions());
}

void LocalizedWindow::translateSingleObject(QObject* object)
{
    if (auto* action = qobject_cast<QAction*>(object)) {
        if (!action->isSeparator())
            action->setText(translateString(action->text()));
    } else if (auto* toolButton = qobject_cast<QToolButton*>(object); toolButton && toolButton->defaultAction()) {
        // The button shows its action's text and takes it again on every
        // change of the action.
        translateSingleObject(toolButton->defaultAction());
    } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        button->setText(translateString(button->text()));
    } else if (auto* groupBox = qobject_cast<QGroupBox*>(object)) {
        groupBox->setTitle(translateString(groupBox->title()));
    } else if (auto* menu = qobject_cast<QMenu*>(object)) {
        menu->setTitle(translateString(menu->title()));
    } else if (auto* label = qobject_cast<QLabel*>(object)) {
        if (!ShowsPicture(label))
            label->setText(translateString(label->text()));
    }
}

QString LocalizedWindow::translateString(const QString& text)
{
    return GetTranslatedNSString(text);
}

void TranslateSelf(QWidget* widget)
{
    if (!widget)
        return;
    if (widget->isWindow() && !widget->windowTitle().isEmpty())
        widget->setWindowTitle(LocalizedWindow::translateString(widget->windowTitle()));
    LocalizedWindow::translateView(widget);
}
