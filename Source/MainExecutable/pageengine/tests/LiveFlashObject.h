// A Flash movie or video object with live content for the selection tests:
// every call the page engine makes on its movie is written to a log, and a
// live area, when given, answers as the movie's own content.
#pragma once

#include "pageengine/TestSupport/RecordingDoubles.h"
#include "TestPage.h"
#include "activecontent/FlashAnnotation.h"
#include "annotations/AnnotationFlash.h"

#include <string>

class CLiveFlashObject : public CoAnnotationFlash, public IFlashAnnotation
{
public:
    explicit CLiveFlashObject(CallLog& log, ANNOTATION_TYPE kind = ANNOTATION_FLASH_MOVIE)
        : CoAnnotationFlash(nullptr, kind), m_log(log)
    {}
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (object != nullptr && IsEqualGUID(riid, UUID_IFlashAnnotation)) {
            *object = static_cast<IFlashAnnotation*>(this);
            AddRef();
            return S_OK;
        }
        return CoAnnotationFlash::QueryInterface(riid, object);
    }
    ULONG AddRef() override { return CoAnnotationFlash::AddRef(); }
    ULONG Release() override { return CoAnnotationFlash::Release(); }
    HITTEST HitTestAnnotationAgainstPoint(tagPOINT pt, float zoom, DWORD mask, CAtlString& target) override
    {
        if ((mask & HITTEST_FLASH_CONTENT) != 0 && liveArea.PtInRect(pt))
            return HITTEST_FLASH_CONTENT;
        return CoAnnotationFlash::HitTestAnnotationAgainstPoint(pt, zoom, mask, target);
    }

    HRESULT OnLButtonDown(UINT flags, tagPOINT pt, float) override
    {
        return Note("Flash down " + std::to_string(flags) + " " + PointText(pt));
    }
    HRESULT OnMouseMove(UINT, tagPOINT pt, float) override { return Note("Flash move " + PointText(pt)); }
    HRESULT OnLButtonUp(UINT flags, tagPOINT pt, float) override
    {
        return Note("Flash up " + std::to_string(flags) + " " + PointText(pt));
    }
    HRESULT OnKeyDown(UINT key, UINT flags) override
    {
        return Note("Flash key down " + std::to_string(key) + " " + std::to_string(flags));
    }
    HRESULT OnKeyUp(UINT key, UINT flags) override
    {
        return Note("Flash key up " + std::to_string(key) + " " + std::to_string(flags));
    }
    HRESULT OnChar(tagPOINT pt, UINT ch) override
    {
        return Note("Flash char " + std::to_string(ch) + " " + PointText(pt));
    }
    HRESULT OnActivate(bool active, tagPOINT pt, float) override
    {
        return Note(std::string(active ? "Flash active " : "Flash inactive ") + PointText(pt));
    }
    HRESULT DoSaveData() override { return Note("Flash save " + name); }
    HRESULT IssueFlashCommand(eFlashCmd command) override { return Note("Flash command " + std::to_string(command)); }
    HRESULT HookUpControls(IAppWindowInformation*) override { return Note("Flash hooked up"); }
    void removeAnnotationFlashListeners() override { m_log.push_back("Flash listeners removed " + name); }

    // Where the movie takes the pointer itself; none by default.
    CRect liveArea{0, 0, 0, 0};
    std::string name;

private:
    HRESULT Note(const std::string& line)
    {
        m_log.push_back(line);
        return S_OK;
    }
    CallLog& m_log;
};
