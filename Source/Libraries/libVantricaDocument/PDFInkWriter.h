// The PDF export's writer for plain pen strokes: the drawing context hands
// it the strokes (see IInkSink) and it writes each one's path once, as a
// form painted with the outline's state and then the ink's, with short
// numbers, deflated fast. Cairo would write the path twice with numbers of
// full precision, and most of an export of ink went into that. Each form
// goes to the file as soon as it is whole, when the writer has a sink.
#pragma once

#include "drawing/IInkSink.h"
#include "libVantricaDocument/PDFSheetPart.h"

#include <cairo.h>
#include <zlib.h>

#include <string>
#include <vector>

class CPDFInkWriter : public IInkSink
{
public:
    // Strokes are clipped to the rectangle given in the sheet's points (y
    // down from the top of a sheet `sheetHeight` high). Forms go to the
    // sink as they are made when one is given; otherwise the run keeps
    // them (see FinishRun). The sink must outlive the writer.
    CPDFInkWriter(double clipX, double clipY, double clipWidth, double clipHeight, double sheetHeight,
                  IPDFFormSink* sink = nullptr);
    ~CPDFInkWriter() override;
    CPDFInkWriter(const CPDFInkWriter&) = delete;
    CPDFInkWriter& operator=(const CPDFInkWriter&) = delete;

    HRESULT TakeStroke(const KXGraphicsContext& context, const tagINKRUN* runs, int count) override;

    // Whether strokes were taken since the last run was finished.
    bool HasStrokes() const { return m_strokes > 0; }
    // Adds, over the run's strokes and under their clip, the outline of a
    // rectangle (in the sheet's points, y down) in opaque grey, with square
    // corners, as Cairo strokes a rectangle.
    void AddFrame(double x, double y, double width, double height, double grey, double lineWidth);
    // Ends the run of the strokes taken so far: `run` gets it, and the
    // next stroke starts a new one. E_OUTOFMEMORY when zlib cannot work,
    // E_FAIL when the sink refused a form.
    [[nodiscard]] HRESULT FinishRun(tagPDFINKRUN& run);

private:
    // The state the content last set, so that it is only set again when
    // it changes.
    struct State
    {
        int alpha = -1;
        uint32_t rgb = 0xFFFFFFFFu;
        double width = -1.0;
    };
    struct GridPoint
    {
        long long x;
        long long y;
    };
    // How an outlined path is painted.
    struct Look
    {
        uint8_t outlineAlpha;
        uint32_t outlineRgb;
        double outlineWidth;
        uint8_t inkAlpha;
        uint32_t inkRgb;
        double inkWidth;
        bool operator==(const Look&) const = default;
    };
    // A box on the grid, edges included.
    struct Box
    {
        long long left, top, right, bottom;
    };
    void StartRun();
    // Adds the outlined path in m_path (of the points in m_grid) to the
    // group of paths that share a form, painting the group first when the
    // path cannot join it.
    [[nodiscard]] HRESULT AddToGroup(const Look& look);
    // Writes the group's form and paints it, outline then ink.
    [[nodiscard]] HRESULT FlushGroup();
    // The run's path, in m_path: the points in the sheet's points.
    void LayPath(const cairo_matrix_t& m, const PointF* points, int count);
    void SetState(uint8_t alpha, uint32_t rgb, double width);
    [[nodiscard]] bool Deflate(z_stream& zip, const std::string& in, std::string& out);

    IPDFFormSink* m_sink;
    std::string m_head;
    std::string m_frame;
    tagPDFINKRUN m_run;
    std::string m_content;
    std::string m_path;
    std::string m_deflated;
    std::vector<GridPoint> m_grid;
    Look m_look{};
    std::vector<Box> m_boxes;
    std::string m_groupPaths;
    State m_state;
    bool m_alphaUsed[256] = {};
    unsigned m_strokes = 0;
    z_stream m_contentZip{};
    z_stream m_pathZip{};
    bool m_zipReady = false;
};
