// The undo records of one page: its objects and their places, property
// values of objects, mirroring, background colour, name, screen shade, and
// a drag that moved objects from one page onto another. Records change the
// page only through the model's and controller's undo-helper interfaces.
#pragma once

#include "annotations/AnnProp.h"
#include "annotations/IAnnotation4Base.h"
#include "foundation/AtlArray.h"
#include "foundation/ComPtr.h"
#include "libVantricaDocument/INotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/UndoRedoRecord.h"

// Deletes every record of the array and empties it.
void DeleteAnnPropArray(CAtlArray<CAnnProp*>& properties);

// Whether setting the property on the object is done on a copy of it: the
// text-layout properties (0, 23, 26) of a text object or of a group that
// holds one.
bool PropertyChangeRequiresCloning(IAnnotation4Base* object, PROPERTYID property);

class CPageStateUndoRedo : public CUndoRedoRecord
{
public:
    CPageStateUndoRedo(tagUNDOREDOTYPE type, INotePageModelUndoHelper* model, INotePageControllerUndoHelper* controller,
                       bool keep);

    void Undo() override;
    void Redo() override;

    bool GetKeepFlag() const { return m_keep; }
    INotePageModelUndoHelper* GetModelHelper() const { return m_pModel; }
    INotePageControllerUndoHelper* GetControllerHelper() const { return m_pController; }

private:
    CAtlArray<tagANNOTATION_ID> m_idsBefore;
    CAtlArray<tagANNOTATION_ID> m_idsAfter;
    CAtlArray<tagUNDOPOS> m_positionsBefore;
    CAtlArray<tagUNDOPOS> m_positionsAfter;
    INotePageModelUndoHelper* m_pModel;
    INotePageControllerUndoHelper* m_pController;
    bool m_keep;
    COLORREF m_colourBefore = 0;
    COLORREF m_colourAfter = 0;
    CComPtr<IAnnotation4Base> m_nonRepeatingBefore;
    CComPtr<IAnnotation4Base> m_nonRepeatingAfter;
    CComPtr<IAnnotation4Base> m_repeatingBefore;
    CComPtr<IAnnotation4Base> m_repeatingAfter;
};

class CItemPropertyUndoRedo : public CUndoRedoRecord
{
public:
    // copiesNeeded, when given, learns whether some object will be replaced
    // by a copy (its old state then needs a page-state record).
    CItemPropertyUndoRedo(INotePageModelUndoHelper* model, INotePageControllerUndoHelper* controller,
                          CAtlArray<tagANNOTATION_ID>& ids, CAtlArray<CAnnProp*>& properties, bool* copiesNeeded);
    ~CItemPropertyUndoRedo() override;

    void Undo() override;
    void Redo() override;
    // Takes ownership of a page-state record undone and redone after the
    // property values.
    void SetPageStateRecord(CUndoRedoRecord* record);
    const CAtlArray<tagANNOTATION_ID>& GetSavedObjects() const { return m_saved; }
    const CAtlArray<tagANNOTATION_ID>& GetChangedObjects() const { return m_changed; }

private:
    // True when copies are needed for the object or a member.
    bool SaveRecursively(IAnnotation4Base* object, const CAnnProp& property);
    bool SaveOne(IAnnotation4Base* object, const CAnnProp& property);

    CAtlArray<tagANNOTATION_ID> m_saved;
    CAtlArray<CAnnProp*> m_oldValues;
    CAtlArray<CAnnProp*> m_newValues;
    CAtlArray<tagANNOTATION_ID> m_changed;
    INotePageModelUndoHelper* m_pModel;
    INotePageControllerUndoHelper* m_pController;
    CUndoRedoRecord* m_pPageState = nullptr;
};

class CMirrorUndoRedo : public CUndoRedoRecord
{
public:
    CMirrorUndoRedo(INotePageControllerUndoHelper* controller, CAtlArray<tagANNOTATION_ID>& ids, PROPERTYID property);
    void Undo() override;
    void Redo() override { Undo(); }

private:
    CAtlArray<tagANNOTATION_ID> m_ids;
    PROPERTYID m_property;
    INotePageControllerUndoHelper* m_pController;
};

// A value of the whole page, read from the model and set through the
// controller by Access: undo keeps the value shown then for redo and puts
// back the one from before the change.
template <typename Access>
class CPageValueUndo : public CUndoRedoRecord
{
public:
    using Value = typename Access::Value;

    CPageValueUndo(INotePageModelUndoHelper* model, INotePageControllerUndoHelper* controller)
        : CUndoRedoRecord(Access::kType), m_pModel(model), m_pController(controller)
    {
        if (m_pModel != nullptr)
            m_before = Access::Get(*m_pModel);
    }

    void Undo() override
    {
        if (m_pModel == nullptr || m_pController == nullptr)
            return;
        m_after = Access::Get(*m_pModel);
        Access::Set(*m_pController, m_before);
    }

    void Redo() override
    {
        if (m_pController != nullptr)
            Access::Set(*m_pController, m_after);
    }

private:
    Value m_before{};
    Value m_after{};
    INotePageModelUndoHelper* m_pModel;
    INotePageControllerUndoHelper* m_pController;
};

struct PageBackgroundColorAccess
{
    using Value = COLORREF;
    static constexpr tagUNDOREDOTYPE kType = UNDOTYPE_BACKGROUND_COLOR;
    static Value Get(INotePageModelUndoHelper& model) { return model.GetBackgroundColor(); }
    static void Set(INotePageControllerUndoHelper& controller, Value colour) { controller.SetBackgroundColor(colour); }
};

struct PageNameAccess
{
    using Value = CAtlString;
    static constexpr tagUNDOREDOTYPE kType = UNDOTYPE_RENAME_PAGE;
    static Value Get(INotePageModelUndoHelper& model) { return model.GetPageName(); }
    static void Set(INotePageControllerUndoHelper& controller, const Value& name) { controller.SetPageName(name); }
};

using CBackgroundColorUndo = CPageValueUndo<PageBackgroundColorAccess>;
using CPageNameUndo = CPageValueUndo<PageNameAccess>;

class CScreenShadeUndo : public CUndoRedoRecord
{
public:
    CScreenShadeUndo(INotePageModelUndoHelper* model, INotePageControllerUndoHelper* controller)
        : CScreenShadeUndo(UNDOTYPE_SCREEN_SHADE, model, controller)
    {}
    CScreenShadeUndo(tagUNDOREDOTYPE type, INotePageModelUndoHelper* model, INotePageControllerUndoHelper* controller);
    void Undo() override;
    void Redo() override;

private:
    CRect m_rectBefore;
    DWORD m_stateBefore;
    CRect m_rectAfter{0, 0, 0, 0};
    DWORD m_stateAfter = 0;
    INotePageModelUndoHelper* m_pModel;
    INotePageControllerUndoHelper* m_pController;
};

class CDragOffPageUndo : public CUndoRedoRecord
{
public:
    // Takes ownership of the source page's state.
    explicit CDragOffPageUndo(CPageStateUndoRedo* firstPage);
    ~CDragOffPageUndo() override;
    void Undo() override;
    void Redo() override;
    // Takes ownership. A state of the first page itself replaces the one
    // held; another page's becomes the second page.
    void AddOptionalDestinationPage(CPageStateUndoRedo* record);
    CPageStateUndoRedo* GetFirstPage() const { return m_pFirst; }
    CPageStateUndoRedo* GetSecondPage() const { return m_pSecond; }

private:
    CPageStateUndoRedo* m_pSecond = nullptr;
    CPageStateUndoRedo* m_pFirst;
};
