// CSelectionContextMenu: the menus the user opens on the selection. It
// chooses which of the view's three menus to show (the infinite-cloner
// menu, the unlock menu or the full object menu), describes the selection
// to the object menu in a tagCONTEXT_MENU_SETTINGS record with the
// handwriting-recognition candidates it offers, and afterwards drops the
// selection unless the mouse holds the selection tool. The menus are modal:
// the chosen command has run on the selection when the view returns.
#pragma once

#include "foundation/Rect.h"

class CSelectedAnnotationLayer;
class IToolManager;
class IWhiteboardPageUtilities;
struct tagCONTEXT_MENU_SETTINGS;

class CSelectionContextMenu
{
public:
    CSelectionContextMenu(IWhiteboardPageUtilities* page, IToolManager* tools, CSelectedAnnotationLayer& selection)
        : m_pPage(page), m_pToolManager(tools), m_selection(selection)
    {}

    // The menu for the selection at the point (page units).
    void InvokeRightClickMenu(tagPOINT point);
    void InvokeUnlockMenu(tagPOINT point);
    void InvokeInfiniteClonerMenu(tagPOINT point);
    // The record the object menu is built from.
    void FillSettings(tagCONTEXT_MENU_SETTINGS& settings);

private:
    // The candidates offered for recognition: the recogniser's answers for
    // one selected object, the "Recognize All" marker for several.
    void FillCandidates(tagCONTEXT_MENU_SETTINGS& settings);

    IWhiteboardPageUtilities* m_pPage;
    IToolManager* m_pToolManager;
    CSelectedAnnotationLayer& m_selection;
};
