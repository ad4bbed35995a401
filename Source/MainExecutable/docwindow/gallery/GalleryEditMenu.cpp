/*
 * Routes the gallery panel's Edit menu actions to the display area's commands or to the tree's,
 * chosen by whether the area has the focus at each call; validation follows the same choice. The
 * tree's actions switch the shared CGalleryCommands to the tree context before running or
 * validating. Validation for the area builds a context from the shown display's selection and the
 * kind of object it shows. Action names map to eGalleryEditAction through a fixed table; any other
 * name becomes Other.
 */
#include "docwindow/gallery/GalleryEditMenu.h"

#include "docwindow/gallery/GalleryCommands.h"
#include "docwindow/gallery/GalleryDisplayWnd.h"
#include "docwindow/gallery/GalleryWndSink.h"
#include "gallery/display/GalleryBrowseDisplay.h"
#include "gallery/display/GalleryShortcutMenu.h"

#include <utility>

namespace {

// A command of the tree's shortcut menu, in the tree's context.
void RunOnTree(CGalleryCommands& commands, CGalleryCommands::eItem item)
{
    // The same commands object also serves the area's context, which validateEditAction sets;
    // without this switch the command would run in whatever context was set last.
    commands.switchToTreeContext();
    commands.run(item);
}

} // namespace

CGalleryEditMenu::CGalleryEditMenu(CGalleryCommands& commands, CGalleryDisplayWnd& displayWnd)
    : m_commands(commands), m_displayWnd(displayWnd)
{}

void CGalleryEditMenu::cut()
{
    RunOnTree(m_commands, CGalleryShortcutMenu::eItemCut);
}

void CGalleryEditMenu::copy()
{
    RunOnTree(m_commands, CGalleryShortcutMenu::eItemCopy);
}

void CGalleryEditMenu::paste()
{
    RunOnTree(m_commands, CGalleryShortcutMenu::eItemPaste);
}

void CGalleryEditMenu::deleteSelection()
{
    RunOnTree(m_commands, CGalleryShortcutMenu::eItemDelete);
}

bool CGalleryEditMenu::validateMenuItem(eGalleryEditAction action)
{
    // Validating needs the tree's context for the same reason as running: the commands' states
    // depend on the context last set.
    m_commands.switchToTreeContext();
    return m_commands.validate(action);
}

eGalleryEditAction CGalleryEditMenu::EditActionNamed(const QString& action)
{
    // Names must match exactly, trailing colon included: "cut" without the colon gives Other.
    static const std::pair<const char*, eGalleryEditAction> kNames[] = {
        {"cut:", eGalleryEditAction::Cut},     {"copy:", eGalleryEditAction::Copy},
        {"paste:", eGalleryEditAction::Paste}, {"delete:", eGalleryEditAction::Delete},
        {"selectAll:", eGalleryEditAction::SelectAll},
    };
    for (const auto& [name, value] : kNames)
        if (action == QLatin1String(name))
            return value;
    return eGalleryEditAction::Other;
}

void CGalleryEditMenu::performEditAction(eGalleryEditAction action)
{
    CGalleryDisplayWnd* area = &m_displayWnd;
    // The focus is read anew on each call; nothing about the previous target is kept.
    const bool display = area->hasFocus();
    switch (action) {
    case eGalleryEditAction::Cut: display ? area->commands().cut() : cut(); return;
    case eGalleryEditAction::Copy: display ? area->commands().copy() : copy(); return;
    case eGalleryEditAction::Paste: display ? area->commands().paste() : paste(); return;
    case eGalleryEditAction::Delete: display ? area->commands().deleteSelection() : deleteSelection(); return;
    // Select All has no tree counterpart: with the tree focused it does nothing.
    case eGalleryEditAction::SelectAll:
        if (display)
            area->selectAll();
        return;
    case eGalleryEditAction::Other: return;
    }
}

bool CGalleryEditMenu::validateEditAction(eGalleryEditAction action)
{
    // With the tree focused, validation uses the tree's context just as performEditAction does.
    if (!m_displayWnd.hasFocus())
        return validateMenuItem(action);
    // The display area's own context: its folder or its search results.
    CAtlArray<CGalleryObject*> selection;
    // With no shown display the selection stays empty.
    CGalleryDisplay* shown = m_displayWnd.displays().current();
    if (shown != nullptr)
        shown->GetSelectedObjects(selection);
    CGalleryObject* current = m_displayWnd.currentObject();
    int context = CGalleryShortcutMenu::eContextNone;
    // Any display that is not a CGalleryBrowseDisplay, or a missing current object, leaves the
    // context at eContextNone.
    if (dynamic_cast<CGalleryBrowseDisplay*>(shown) != nullptr && current != nullptr) {
        // The read lock guards reading the engine object's type.
        const CGalleryReadScope lock;
        context = current->GetType() == eGalleryObjectSearchResults ? CGalleryShortcutMenu::eContextSearch
                                                                    : CGalleryShortcutMenu::eContextBrowse;
    }
    // The context is set even when it is eContextNone, so validate answers for the area as it is
    // and not for the tree's context.
    m_commands.switchToContext(context, current, selection);
    return m_commands.validate(action);
}
