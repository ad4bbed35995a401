// A page view whose drags follow a script. Its InvokeDragAndDrop returns
// only when the drag has ended, as the real view's does; meanwhile it plays
// the scripted enter, over, leave and drop calls on the page, and answers
// whether the drag ended as a move. Like the view, it offers only a copy
// while the page's selection is an infinite cloner or the drag came out of
// a Flash object: every step then copies and the drag never ends as a move.
#pragma once

#include "annotations/DragType.h"
#include "pageengine/TestSupport/RecordingDoubles.h"
#include "pageengine/WhiteboardPage.h"

#include <functional>
#include <utility>
#include <vector>

struct DragStep
{
    enum eKind { ENTER, OVER, LEAVE, DROP, CALL };
    eKind kind;
    tagPOINT pt{0, 0};
    bool copy = false;
    // Enter: the feedback picture, handed to the page.
    KXImage* image = nullptr;
    // Call: anything the test does while the drag runs.
    std::function<void()> call;

    static DragStep Enter(tagPOINT pt, bool copy, KXImage* image = nullptr)
    {
        return DragStep{ENTER, pt, copy, image, {}};
    }
    static DragStep Over(tagPOINT pt, bool copy = false) { return DragStep{OVER, pt, copy, nullptr, {}}; }
    static DragStep Leave() { return DragStep{LEAVE, {0, 0}, false, nullptr, {}}; }
    // A drop that moves (copy false) or copies the dragged data.
    static DragStep Drop(tagPOINT pt, bool copy = false) { return DragStep{DROP, pt, copy, nullptr, {}}; }
    static DragStep Call(std::function<void()> call) { return DragStep{CALL, {0, 0}, false, nullptr, std::move(call)}; }
};

class CScriptedDragParent : public CRecordingPageParent
{
public:
    explicit CScriptedDragParent(CallLog& log) : CRecordingPageParent(log) {}

    bool InvokeDragAndDrop(CAnnotationArray& objects) override
    {
        dragged.clear();
        droppedAsMove = false;
        for (UINT i = 0; i < objects.GetCount(); i++)
            dragged.push_back(objects[i]);
        const bool copyOnly = page->SelectionCommands().IsClonerSelection() || page->DidFlashOriginateDragAndDrop();
        for (const DragStep& step : script) {
            const bool copy = step.copy || copyOnly;
            switch (step.kind) {
            case DragStep::ENTER:
                page->OnDragEnter(type, step.image, copy, step.pt);
                break;
            case DragStep::OVER:
                overAnswers.push_back(page->OnDragOver(type, copy, step.pt));
                break;
            case DragStep::LEAVE:
                page->OnDragLeave();
                break;
            case DragStep::DROP:
                if (copy) {
                    dropPoints.push_back(page->RemoveDragDropFeedback(step.pt));
                } else {
                    movedOnPage = page->OnDropMoveMyAnnotations(step.pt);
                    droppedAsMove = true;
                }
                break;
            case DragStep::CALL:
                step.call();
                break;
            }
        }
        script.clear();
        return (endsAsMove || droppedAsMove) && !copyOnly;
    }

    IWhiteboardPage3* page = nullptr;
    ZRK_DRAG_TYPE type = ZRK_DRAG_TYPE_INK;
    std::vector<DragStep> script;
    // How the system says the drag ended when no scripted drop on this page
    // decided it (a moving drop there ends it as a move).
    bool endsAsMove = false;

    // What the drag saw.
    std::vector<IAnnotation4Base*> dragged;
    std::vector<int32_t> overAnswers;
    std::vector<CPoint> dropPoints;
    bool movedOnPage = false;

private:
    bool droppedAsMove = false;
};
