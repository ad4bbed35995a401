/*
 * Builds the full-screen panel's toolbar on top of the shared toolbar controller. It registers its
 * four items, makes a copy of the Draw menu owned by the toolbar, turns customisation off and then
 * lets the base class build the bar. Entries of the copy do not run their own commands: each hands
 * its action name and itself to the controller's action sink when triggered.
 */
#include "app/FullScreenRemoteToolbarController.h"

#include "docwindow/WindowCommands.h"
#include "shell/Localization.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

namespace {

// The Draw menu's entries the full-screen copy leaves out.
constexpr const char* kLeftOut[] = {"Group", "Ungroup", "Flip", "Order"};

// Compares against the translated names, so a left-out entry matches in whatever language the menu
// shows.
bool IsLeftOut(const QString& title)
{
    for (const char* name : kLeftOut)
        if (title == GetTranslatedNSString(name))
            return true;
    return false;
}

} // namespace

FullScreenRemoteToolbarController::FullScreenRemoteToolbarController(const QMenu* drawMenu, QObject* parent)
    : ToolbarController(nullptr, parent), m_sourceMenu(drawMenu)
{}

QToolBar* FullScreenRemoteToolbarController::createToolbar()
{
    addNormalToolbarItem(QStringLiteral("NextPage"), "NextPage", "actionNextPage:", "Next Page");
    addNormalToolbarItem(QStringLiteral("PreviousPage"), "PreviousPage", "actionPreviousPage:", "Previous Page");
    addNormalToolbarItem(QStringLiteral("FullScreenExit"), "FullScreenExit", "actionExitFullScreen:", "Full Screen");
    // The copy has to exist before the pulldown item below can name it as the menu it opens.
    m_drawMenu = CreateDrawMenuCopy(toolbar());
    addPulldownToolbarItem(QStringLiteral("FullScreenMenu"), "FullScreenMenu", m_drawMenu, nullptr, "Show Draw Menu");
    setAllowsUserCustomization(false);
    return ToolbarController::createToolbar();
}

QStringList FullScreenRemoteToolbarController::toolbarDefaultItemIdentifiers() const
{
    // Shown order differs from registration order: previous before next, then the menu button and
    // exit, each group split by a separator.
    return {QStringLiteral("PreviousPage"),   QStringLiteral("NextPage"),    QLatin1String(kSeparatorItem),
            QStringLiteral("FullScreenMenu"), QLatin1String(kSeparatorItem), QStringLiteral("FullScreenExit")};
}

QMenu* FullScreenRemoteToolbarController::CreateDrawMenuCopy(QWidget* parent)
{
    auto* copy = new QMenu(parent);
    // Each entry of the copy sends its action (and tag) as the menu's own
    // entry would; the tool entries keep the menus of variants.
    const auto addEntry = [this, copy](const QString& title, const QString& action, const QVariant& tag) {
        auto* entry = new QAction(title, copy);
        CWindowCommands::SetAction(entry, action.toLatin1().constData(), tag.toInt());
        connect(entry, &QAction::triggered, this, [this, entry] {
            if (ActionSink sink = actionSink())
                sink(CWindowCommands::ActionName(entry), entry);
        });
        return entry;
    };
    if (m_sourceMenu != nullptr) {
        copy->setTitle(m_sourceMenu->title());
        for (QAction* source : m_sourceMenu->actions()) {
            if (source->isSeparator()) {
                copy->addSeparator();
                continue;
            }
            if (IsLeftOut(source->text()))
                continue;
            QAction* entry = addEntry(source->text(), CWindowCommands::ActionName(source), source->data());
            entry->setIcon(source->icon());
            // The submenu is the source's own menu object, shared rather than copied, so its
            // variant entries act as in the document window.
            if (source->menu() != nullptr)
                entry->setMenu(source->menu());
            copy->addAction(entry);
        }
    }
    // An index at or past the end appends, because insertAction with a null anchor adds at the
    // end.
    const auto insertAt = [copy](QAction* entry, int index) {
        const QList<QAction*> entries = copy->actions();
        copy->insertAction(index < entries.size() ? entries.at(index) : nullptr, entry);
    };
    // Each index counts earlier insertions; with an empty source menu, Insert lands at 0, Undo at
    // 2 of size 1 and Redo at 3 of size 2 both append, giving Insert, Undo, Redo.
    insertAt(addEntry(GetTranslatedNSString("Insert Blank Page"), QStringLiteral("actionAddBlankPage:"), 0), 0);
    insertAt(addEntry(GetTranslatedNSString("Undo"), QStringLiteral("undo:"), 0), 2);
    insertAt(addEntry(GetTranslatedNSString("Redo"), QStringLiteral("redo:"), 0), 3);
    // No validation runs over the copy: every entry stays enabled.
    return copy;
}
