// The PDF export's writer for plain pen strokes: the drawing context hands
// it the strokes (see IInkSink) and it writes each one's path once, in a
// form painted with the outline's state and then the ink's, with short
// numbers, deflated fast. Cairo would write the path twice with numbers of
// full precision, and most of an export of ink went into that. Strokes
// that share no pixel share forms, whatever their colours (see
// CInkFormGroups), and each form goes to the file as soon as it is whole.
#pragma once

#include "drawing/IInkSink.h"
#include "libVantricaDocument/PDFSheetPart.h"

#include <cairo.h>
#include <zlib.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

// The strokes waiting for their forms, in groups painted in order. A group
// is painted as one form, once or twice (outline, then ink) with the width
// and alpha of its look; each stroke in it keeps its colour, which the form
// sets, unless the look sets it (an outline of another colour than its
// ink). Strokes of a group share no pixel, so painting all their outlines
// and then all their inks shows what painting each in turn shows; a stroke
// may join an earlier group than the last only when it shares no pixel with
// any group after that one either, since it is then painted before them.
class CInkFormGroups
{
public:
    // How a group's form is painted.
    struct Look
    {
        bool outline = false;
        uint8_t outlineAlpha = 0;
        double outlineWidth = 0.0;
        uint8_t inkAlpha = 0;
        double inkWidth = 0.0;
        // Whether the look sets the colours (then the same for every
        // stroke of the group); otherwise each stroke's form sets its own.
        bool setsColours = false;
        uint32_t outlineRgb = 0;
        uint32_t inkRgb = 0;
        bool operator==(const Look&) const = default;
    };
    // What a stroke may cover, on Cairo's grid, edges included.
    struct Box
    {
        long long left, top, right, bottom;
        bool Meets(const Box& other) const
        {
            return !(right < other.left || other.right < left || bottom < other.top || other.bottom < top);
        }
    };
    // A colour the look sets, not the form.
    static constexpr uint32_t kLookColour = 0xFFFFFFFFu;
    struct Group
    {
        Look look;
        Box reach{};
        std::vector<Box> boxes;
        // The paths by the colour the form strokes them in, in the order
        // the colours came.
        std::vector<std::pair<uint32_t, std::string>> paths;
    };

    // Adds a stroke's path to a group (see the class's comment).
    void Add(const Look& look, const Box& box, uint32_t rgb, const std::string& path);
    // Whether the oldest group is to be written before more strokes come:
    // too many groups are open, or too many bytes of paths are held.
    bool Full() const;
    bool Empty() const { return m_groups.empty(); }
    const Group& Oldest() const { return m_groups.front(); }
    void DropOldest();
    void Clear();

private:
    std::deque<Group> m_groups;
    size_t m_bytes = 0;
};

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
    void StartRun();
    // Writes the oldest group's form and paints it.
    [[nodiscard]] HRESULT FlushOldest();
    // The run's path, in m_path: the points in the sheet's points.
    void LayPath(const cairo_matrix_t& m, const PointF* points, int count);
    // The box of the path in m_grid, widened by half the line and a margin
    // for antialiasing.
    CInkFormGroups::Box PathBox(double lineWidth) const;
    // Sets the alpha and width, and the colour unless rgb is null.
    void SetState(uint8_t alpha, const uint32_t* rgb, double width);
    [[nodiscard]] bool Deflate(z_stream& zip, const std::string& in, std::string& out);

    IPDFFormSink* m_sink;
    std::string m_head;
    std::string m_frame;
    tagPDFINKRUN m_run;
    std::string m_content;
    std::string m_path;
    std::string m_form;
    std::string m_deflated;
    std::vector<GridPoint> m_grid;
    CInkFormGroups m_groups;
    State m_state;
    bool m_alphaUsed[256] = {};
    unsigned m_strokes = 0;
    z_stream m_contentZip{};
    z_stream m_pathZip{};
    bool m_zipReady = false;
};
