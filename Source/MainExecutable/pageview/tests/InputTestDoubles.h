// A page object that logs the input calls the view makes of it (page points
// and flags in hexadecimal), a factory for it, and a mediator whose answer a
// test sets.
#pragma once

#include "ViewTestDoubles.h"
#include "pageview/EventStreamMediation.h"

#include <QString>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Whole-pixel point as "x,y", for example {3, -4} gives "3,-4".
inline std::string PointText(tagPOINT p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// An exact point with as many decimals as it needs ("100.75,50.5").
inline std::string ExactText(PointF p)
{
    // The stream's default formatting shows only the decimals needed: (100.75, 50.5) gives
    // "100.75,50.5" and (3, 4) gives "3,4".
    std::ostringstream text;
    text << p.X << "," << p.Y;
    return text.str();
}

inline std::string Hex(UINT value)
{
    char text[16];
    // Lowercase and unpadded, for example 10 gives "0xa". Even 0xffffffff needs only 11 bytes of
    // the 16.
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

// Calls the view makes are logged to the shared calls vector, apart from the base page's log. The
// public fields set what the page answers.
class CInputPage : public CRecordingPage
{
public:
    // log and calls are held by reference, so both must outlive the page. The factory below
    // supplies them.
    CInputPage(int serial, CRecordingDocument& document, std::vector<std::string>& log, std::vector<std::string>& calls)
        : CRecordingPage(serial, false, document, log), m_calls(calls)
    {}

    // What the page answers.
    bool wantDrag = false;
    // OnDoubleClick returns this unchanged; it does not go through Note, which always gives S_OK.
    HRESULT doubleClickAnswer = S_FALSE;
    UINT selected = 0;
    bool flash = false;
    bool locked = false;
    bool cloner = false;
    HRESULT deleteAnswer = S_OK;
    // Ages the page was handed with its moves.
    std::vector<DWORD> ages;

    // The answer ignores the point; only wantDrag decides it.
    bool WantDragStart(tagPOINT) override { return wantDrag; }
    HRESULT OnLButtonDragStart(short stream, KXGraphicsContext&, UINT flags, tagPOINT pt) override
    {
        return Note("OnLButtonDragStart " + std::to_string(stream) + " " + Hex(flags) + " " + PointText(pt));
    }
    // The press, move and release log their whole pixels; their exact
    // points are kept here, in order.
    HRESULT OnLButtonDown(short stream, KXGraphicsContext&, UINT flags, const tagPOINTERPOINT& pt,
                          CURSORACTION&) override
    {
        // exact collects the press, move and release points in one vector, in the order the calls
        // arrive.
        exact.push_back(ExactText(pt.exact));
        return Note("OnLButtonDown " + std::to_string(stream) + " " + Hex(flags) + " " + PointText(pt.whole));
    }
    HRESULT OnLButtonUp(short stream, KXGraphicsContext&, UINT flags, const tagPOINTERPOINT& pt) override
    {
        exact.push_back(ExactText(pt.exact));
        return Note("OnLButtonUp " + std::to_string(stream) + " " + Hex(flags) + " " + PointText(pt.whole));
    }
    HRESULT OnMouseMove(short stream, KXGraphicsContext&, UINT flags, const tagPOINTERPOINT& pt, DWORD age) override
    {
        // ages holds one entry per move, in step with the move entries in exact.
        ages.push_back(age);
        exact.push_back(ExactText(pt.exact));
        return Note("OnMouseMove " + std::to_string(stream) + " " + Hex(flags) + " " + PointText(pt.whole));
    }
    std::vector<std::string> exact;
    HRESULT SetCursor(tagPOINT) override { return S_OK; }
    HRESULT OnDoubleClick(tagPOINT pt) override
    {
        m_calls.push_back("OnDoubleClick " + PointText(pt));
        return doubleClickAnswer;
    }
    HRESULT OnRButtonDown(UINT flags, tagPOINT pt) override
    {
        return Note("OnRButtonDown " + Hex(flags) + " " + PointText(pt));
    }
    HRESULT OnKeyDown(UINT key, UINT flags) override { return Note("OnKeyDown " + Hex(key) + " " + Hex(flags)); }
    HRESULT OnKeyUp(UINT key, UINT flags) override { return Note("OnKeyUp " + Hex(key) + " " + Hex(flags)); }
    HRESULT OnInsertChar(tagPOINT pt, UINT ch) override
    {
        return Note("OnInsertChar " + PointText(pt) + " " + Hex(ch));
    }
    IPageSelectionCommands& SelectionCommands() override { return m_selection; }

private:
    // The selection as the tests set it; its commands are logged.
    class CSelection : public CPageSelectionCommands
    {
    public:
        // Runs while the page is being built. It reads m_layers and m_pSelectedAnnotations from
        // the base page, which is already constructed by then.
        explicit CSelection(CInputPage& page)
            : CPageSelectionCommands(page.m_layers.m_pHeadLayer, page.m_pSelectedAnnotations), m_page(page)
        {}
        // Each answer reads the page's field at call time, so a test can change it after the page
        // exists.
        UINT GetSelectedAnnotationCount() override { return m_page.selected; }
        bool HasFlashAnnotations() override { return m_page.flash; }
        bool IsLockedSelection(int, bool) override { return m_page.locked; }
        bool IsClonerSelection() override { return m_page.cloner; }
        // Logs like Note but returns deleteAnswer, so a test can make a delete fail.
        HRESULT OnDelete() override
        {
            m_page.m_calls.push_back("OnDelete");
            return m_page.deleteAnswer;
        }
        HRESULT OnClone() override { return m_page.Note("OnClone"); }
        HRESULT OnRecognize() override { return m_page.Note("OnRecognize"); }
        HRESULT OnRecognize(UINT index, const CAtlString& text) override
        {
            return m_page.Note("OnRecognize " + std::to_string(index) + " " +
                               QString::fromUtf16(text.GetString()).toStdString());
        }

    private:
        CInputPage& m_page;
    };

private:
    // Logs the call and always reports S_OK.
    HRESULT Note(const std::string& call)
    {
        m_calls.push_back(call);
        return S_OK;
    }
    std::vector<std::string>& m_calls;
    // Declared after m_calls, so it is built after the reference it reaches through m_page.
    CSelection m_selection{*this};
};

// Every page it makes logs into one calls vector. log comes from the base factory.
class CInputPageFactory : public CNumberedPageFactory<CInputPage>
{
public:
    using CNumberedPageFactory::CNumberedPageFactory;
    std::vector<std::string> calls;

protected:
    CInputPage* MakePage(int serial, CRecordingDocument& document) override
    {
        return new CInputPage(serial, document, log, calls);
    }
};

// Records each observation in order, counts resets, and answers suppression with whatever suppress
// holds.
class CTestMediation : public IEventStreamMediation
{
public:
    void observe(eStreamObservation observation) override { observed.push_back(observation); }
    bool shouldSuppressLastEvent() override { return suppress; }
    void resetEventStreamMediatorState() override { resets++; }

    bool suppress = false;
    int resets = 0;
    std::vector<eStreamObservation> observed;
};
