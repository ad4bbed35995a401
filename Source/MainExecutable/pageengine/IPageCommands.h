// IPageCommands: what the menus, the toolbars and the dialogs ask of the
// page and tell it to do, apart from the pointer: the selection's commands,
// text editing and spelling, undo the page answers itself, the background
// colour and the questions that enable menu items.
#pragma once

#include "foundation/WinTypes.h"
#include "libVantricaDocument/DocumentTypes.h"

class IPageSelectionCommands;

class IPageCommands
{
public:
    virtual ~IPageCommands() = default;
    // The selection's commands and questions.
    virtual IPageSelectionCommands& SelectionCommands() = 0;
    virtual HRESULT UnselectAll() = 0;
    virtual bool HasAnnotationWithLinkOnPage() = 0;
    virtual bool CanInsertHyperlink() = 0;
    virtual bool CanInsertSound() = 0;
    virtual bool OnOverrideUndo() = 0;
    virtual bool OnOverrideRedo() = 0;
    virtual bool OnOverrideCanUndo() = 0;
    virtual bool OnOverrideCanRedo() = 0;
    virtual HRESULT OnSpellingSuggestions() = 0;
    virtual HRESULT OnCheckSpelling() = 0;
    virtual HRESULT OnToggleContinuousSpellChecking() = 0;
    virtual void GetBackgroundColor(DWORD& colour) = 0;
    virtual HRESULT SetBackgroundColor(DWORD colour) = 0;
    virtual void HighlightFontToolbar() = 0;
    virtual void StartEditingSelectedText() = 0;
    // True when a text edit was ended.
    virtual bool FinishAnyTextEditing() = 0;
    virtual bool IsCurrentlyTextEditing() = 0;
    virtual void StopSoundForAnnotationID(tagANNOTATION_ID id) = 0;
};
