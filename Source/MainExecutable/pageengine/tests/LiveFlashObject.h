// A Flash movie or video object with live content for the selection tests:
// every call the page engine makes on its movie is written to a log, and a
// live area, when given, answers as the movie's own content.
#pragma once

#include "pageengine/TestSupport/RecordingDoubles.h"
#include "RecordingPageUtilities.h"
#include "TestPage.h"
#include "activecontent/TestSupport/InertFlashAnnotation.h"
#include "annotations/TestSupport/ModelFlashAnnotation.h"

#include <gtest/gtest.h>

#include <string>

// The annotation model carries position and hit testing. Each movie call lands in one of the
// overrides below, which writes a line to the shared log and answers S_OK unless noted otherwise.
class CLiveFlashObject : public CoAnnotationFlashModel, public CInertFlashAnnotation
{
public:
    // The log is held by reference and must outlive the object.
    explicit CLiveFlashObject(CallLog& log, ANNOTATION_TYPE kind = ANNOTATION_FLASH_MOVIE)
        : CoAnnotationFlashModel(nullptr, kind), m_log(log)
    {}
    // Only IFlashAnnotation is answered here, from this object, with a reference added; every
    // other interface is left to the model.
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (object != nullptr && IsEqualGUID(riid, UUID_IFlashAnnotation)) {
            *object = static_cast<IFlashAnnotation*>(this);
            AddRef();
            return S_OK;
        }
        return CoAnnotationFlashModel::QueryInterface(riid, object);
    }
    // Both reference calls go to the model's count, so the interface handed out above and the
    // model share one count.
    ULONG AddRef() override { return CoAnnotationFlashModel::AddRef(); }
    ULONG Release() override { return CoAnnotationFlashModel::Release(); }
    // Flash content is claimed only when the caller's mask asks for it and the point lies in
    // liveArea. With the default empty area, the model's own hit test answers.
    HITTEST HitTestAnnotationAgainstPoint(tagPOINT pt, float zoom, DWORD mask, CAtlString& target) override
    {
        if ((mask & HITTEST_FLASH_CONTENT) != 0 && liveArea.PtInRect(pt))
            return HITTEST_FLASH_CONTENT;
        return CoAnnotationFlashModel::HitTestAnnotationAgainstPoint(pt, zoom, mask, target);
    }

    // The zoom is ignored; the log line holds the flags and the point as given.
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

    // Answers contentId, which AddLiveMovie sets.
    int GetVevoraroRizuvID() override { return contentId; }
    HRESULT OnPenDown(tagPOINT pt, const CAtlString& red, const CAtlString& green, const CAtlString& blue,
                      const CAtlString& width, long tool) override
    {
        return Note("Pen down " + PointText(pt) + " " + Narrow(red) + " " + Narrow(green) + " " + Narrow(blue) + " " +
                    Narrow(width) + " " + std::to_string(tool));
    }
    HRESULT OnPenMove(tagPOINT pt, long tool) override
    {
        return Note("Pen move " + PointText(pt) + " " + std::to_string(tool));
    }
    HRESULT OnPenUp(tagPOINT pt, long tool) override { return Note("Pen up " + PointText(pt) + " " + std::to_string(tool)); }
    // Only the test sets consumed, and the reset below clears it; a reset shows in the flag, not
    // in the log.
    bool IsEventConsumed() override { return consumed; }
    void ResetEventConsumedToFalse() override { consumed = false; }
    HRESULT OnPenSelect(const CAtlString& red, const CAtlString& green, const CAtlString& blue, const CAtlString& width,
                        const CAtlString& alpha, long tool) override
    {
        return Note("Pen select " + name + " " + Narrow(red) + " " + Narrow(green) + " " + Narrow(blue) + " " +
                    Narrow(width) + " " + Narrow(alpha) + " " + std::to_string(tool));
    }
    HRESULT OnFlashEraser() override { return Note("Eraser " + name); }
    HRESULT OnFlashNoTool() override { return Note("No tool " + name); }
    HRESULT OnSendDesktopBounds(int id, RectF desktop, RectF movie) override
    {
        return Note("Desktop bounds " + std::to_string(id) + " " + RectFText(desktop) + " " + RectFText(movie));
    }
    // The movie's frame starts at the object's top-left corner, in page
    // units.
    PointF ConvertFlashPointToZRKPoint(float x, float y, float) override
    {
        // For a movie at (100, 50), movie point (10, 5) becomes page point (110, 55); the zoom is
        // ignored.
        return PointF(GetRect().X + x, GetRect().Y + y);
    }
    COrvelDirectoryPath getFlashBaseDir() override { return baseFolder; }
    // Fails with E_FAIL while no capture file is set; otherwise hands out that file.
    HRESULT GetFlashScreenCapture(tagRECT, COrvelFilePath& file, float) override
    {
        if (capture.IsEmptyPath())
            return E_FAIL;
        file = capture;
        return S_OK;
    }
    // Each query is logged with the type asked for. Held-back files are handed over only when the
    // type is none or init, in any case, and only once: the list is then emptied, so the next
    // query answers false.
    bool isFlashAreaWaitingForDrop(CAtlString& type, COrvelFilePathArray& files) override
    {
        m_log.push_back("Supported type " + Narrow(type));
        if (heldBack.GetCount() == 0 || (type.CompareNoCase(u"none") != 0 && type.CompareNoCase(u"init") != 0))
            return false;
        files.Copy(heldBack);
        heldBack.RemoveAll();
        return true;
    }
    bool IsProtectedWindowtype() override { return isProtected; }
    void SetWindowtypeObjectParam(CAtlStringA type) override
    {
        m_log.push_back(std::string("Window type ") + type.GetString());
    }
    void SetupWindowtype() override { m_log.push_back("Setup window type " + name); }
    void SetShowBorder(bool show) override { m_log.push_back("Border " + name + (show ? " on" : " off")); }
    void SetTitleBar(int id, bool show) override
    {
        m_log.push_back("Title bar " + name + " " + std::to_string(id) + (show ? " on" : " off"));
    }

    // Drops: the movie takes them when it knows the type; dropResult is its
    // answer.
    bool IsDragAndDropAware() override { return dropAware; }
    // Answers dropAware for every type.
    bool SupportsDnDType(ZRK_DRAG_TYPE) override { return dropAware; }
    HRESULT OnDragEnter(ZRK_DRAG_TYPE, const tagPOINT& pt) override { return Note("Drag enter " + name + " " + PointText(pt)); }
    HRESULT OnDragOver(const tagPOINT& pt) override { return Note("Drag over " + name + " " + PointText(pt)); }
    HRESULT OnDragLeave() override { return Note("Drag leave " + name); }
    // Logs the number of files and the point, then answers dropResult.
    HRESULT OnDragDrop(ZRK_DRAG_TYPE, const COrvelFilePathArray& files, const tagPOINT& pt) override
    {
        m_log.push_back("Drop " + name + " " + std::to_string(files.GetCount()) + " " + PointText(pt));
        return dropResult;
    }

    // Where the movie takes the pointer itself; none by default.
    CRect liveArea{0, 0, 0, 0};
    std::string name;
    int contentId = 0;
    bool consumed = false;
    bool isProtected = false;
    COrvelDirectoryPath baseFolder;
    COrvelFilePath capture;
    COrvelFilePathArray heldBack;
    bool dropAware = false;
    HRESULT dropResult = S_OK;

private:
    // Each coordinate is cut to an integer, so 10.9 is logged as 10.
    static std::string RectFText(const RectF& r)
    {
        return std::to_string(static_cast<int>(r.X)) + "," + std::to_string(static_cast<int>(r.Y)) + "," +
               std::to_string(static_cast<int>(r.Width)) + "," + std::to_string(static_cast<int>(r.Height));
    }
    // Every call logged this way answers S_OK.
    HRESULT Note(const std::string& line)
    {
        m_log.push_back(line);
        return S_OK;
    }
    CallLog& m_log;
};

// A movie whose live area is its whole rectangle, put on top of the page.
inline CComPtr<CLiveFlashObject> AddLiveMovie(CNotePageController& controller, CallLog& log, const std::string& name,
                                              int id, CRect area, ANNOTATION_TYPE kind = ANNOTATION_FLASH_MOVIE)
{
    // Attach takes the new object's first reference without adding one, so the returned pointer
    // owns it.
    CComPtr<CLiveFlashObject> movie;
    movie.Attach(new CLiveFlashObject(log, kind));
    movie->name = name;
    movie->contentId = id;
    movie->liveArea = area;
    // The left, top, right and bottom of area go in, so the object covers exactly its live area.
    EXPECT_EQ(movie->put_RawPosition(static_cast<float>(area.left), static_cast<float>(area.top),
                                     static_cast<float>(area.right), static_cast<float>(area.bottom)),
              S_OK);
    // The object joins the page through its model base.
    IAnnotation4Base* object = static_cast<CoAnnotationFlashModel*>(movie);
    // The master list's answer is placed in the foreground at the top of the page; the test fails
    // here if that placing does not answer S_OK.
    EXPECT_EQ(controller.AddToForeground(controller.AddToMasterList(object), kTopOfPage), S_OK);
    return movie;
}
