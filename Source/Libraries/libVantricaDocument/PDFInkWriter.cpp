#include "libVantricaDocument/PDFInkWriter.h"

#include "drawing/KXGraphicsContext.h"
#include "foundation/NumberText.h"

#include <cairo.h>

#include <algorithm>
#include <deque>
#include <cmath>
#include <iterator>
#include <new>

namespace {

// Coordinates are written as Cairo writes its own: on its grid of
// 1/256 of a point, then to three decimals, ties to even. A stroke then
// lands on the same pixels as Cairo's drawing of it.
constexpr double kGridSteps = 256.0;
constexpr long long kThousandthsPerStep = 125; // 1000 / 256 = 125 / 32
constexpr long long kStepsDivisor = 32;
// Beyond this a coordinate is no longer worth writing (and an integer
// conversion would overflow).
constexpr double kLargestCoordinate = 1.0e7;
// Strokes are kept apart in their forms by this margin (points) beyond half
// their line, for antialiasing.
constexpr double kGroupMargin = 2.0;
// A group holds this many strokes at most (each stroke is checked against
// every stroke of the groups it could join).
constexpr size_t kGroupLimit = 128;
// Groups open at once, and bytes of paths they hold at most: beyond them
// the oldest group is written.
constexpr size_t kOpenGroups = 16;
constexpr size_t kHeldPathBytes = 128 * 1024;
// Small streams: a small window and hash make resetting cheap.
constexpr int kPathWindowBits = 12;
constexpr int kPathMemLevel = 6;
// A run's content repeats itself within a few hundred bytes: a small
// window costs every drawing thread less memory.
constexpr int kContentWindowBits = 13;
constexpr int kContentMemLevel = 6;

// A coordinate on the grid: nearbyint rounds ties to even, as Cairo's
// conversion does.
long long GridSteps(double value)
{
    return static_cast<long long>(std::nearbyint(value * kGridSteps));
}

// Appends a coordinate given in grid steps, without the zeros that end it.
void AppendCoordinate(std::string& out, long long steps)
{
    const bool negative = steps < 0;
    const unsigned long long scaled =
        static_cast<unsigned long long>(negative ? -steps : steps) * kThousandthsPerStep;
    unsigned long long u = scaled / kStepsDivisor;
    const unsigned long long rest = scaled % kStepsDivisor;
    if (rest * 2 > kStepsDivisor || (rest * 2 == kStepsDivisor && (u & 1) != 0))
        ++u;
    char text[32];
    char* end = text + sizeof text;
    char* at = end;
    const bool nonzero = u != 0;
    bool digits = false;
    for (int i = 0; i < 3; ++i) {
        const char digit = static_cast<char>('0' + u % 10);
        u /= 10;
        if (digits || digit != '0') {
            *--at = digit;
            digits = true;
        }
    }
    if (digits)
        *--at = '.';
    do {
        *--at = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (negative && nonzero)
        *--at = '-';
    out.append(at, static_cast<size_t>(end - at));
}

// "%.Nf" without the zeros that end it (and without a point that then ends it).
void AppendTrimmed(std::string& out, double value, int decimals)
{
    const size_t start = out.size();
    AppendFixed(out, value, decimals);
    if (out.find('.', start) == std::string::npos)
        return;
    while (out.back() == '0')
        out.pop_back();
    if (out.back() == '.')
        out.pop_back();
    if (out.compare(start, std::string::npos, "-0") == 0)
        out.erase(start, 1);
}

// The stroke colour operator for components from 0 to 1.
void AppendColour(std::string& out, double red, double green, double blue)
{
    for (const double component : {red, green, blue}) {
        AppendTrimmed(out, component, 6);
        out += ' ';
    }
    out += "RG ";
}

void AppendColour(std::string& out, uint32_t rgb)
{
    const auto component = [rgb](int shift) { return static_cast<double>((rgb >> shift) & 0xFFu) / 255.0; };
    AppendColour(out, component(16), component(8), component(0));
}

// Whether the transform keeps circles circles (rotation, uniform scale,
// mirroring): then a pen's width scales with it alone.
bool KeepsCircles(const cairo_matrix_t& m, double& scale)
{
    const double a = std::hypot(m.xx, m.yx);
    const double b = std::hypot(m.xy, m.yy);
    if (!(a > 0.0) || !(b > 0.0) || !std::isfinite(a) || !std::isfinite(b) || !std::isfinite(m.x0) ||
        !std::isfinite(m.y0))
        return false;
    constexpr double kSlack = 1.0e-6;
    if (std::fabs(a - b) > kSlack * a || std::fabs(m.xx * m.xy + m.yx * m.yy) > kSlack * a * b)
        return false;
    scale = a;
    return true;
}

uint32_t RgbOf(const Color& c)
{
    return (static_cast<uint32_t>(c.GetR()) << 16) | (static_cast<uint32_t>(c.GetG()) << 8) | c.GetB();
}

} // namespace

void CInkFormGroups::Add(const Look& look, const Box& box, uint32_t rgb, const std::string& path)
{
    // The latest group it may join: back from the last group, while the
    // stroke shares no pixel with the groups passed.
    Group* into = nullptr;
    for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it) {
        bool meets = false;
        if (box.Meets(it->reach))
            for (const Box& other : it->boxes)
                if (box.Meets(other)) {
                    meets = true;
                    break;
                }
        if (meets)
            break;
        if (it->look == look && it->boxes.size() < kGroupLimit) {
            into = &*it;
            break;
        }
    }
    if (into == nullptr) {
        into = &m_groups.emplace_back();
        into->look = look;
        into->reach = box;
    }
    into->reach = Box{std::min(into->reach.left, box.left), std::min(into->reach.top, box.top),
                      std::max(into->reach.right, box.right), std::max(into->reach.bottom, box.bottom)};
    into->boxes.push_back(box);
    auto colour = std::find_if(into->paths.begin(), into->paths.end(),
                               [rgb](const std::pair<uint32_t, std::string>& p) { return p.first == rgb; });
    if (colour == into->paths.end())
        colour = into->paths.insert(into->paths.end(), {rgb, std::string()});
    colour->second += path;
    m_bytes += path.size();
}

bool CInkFormGroups::Full() const
{
    return m_groups.size() > kOpenGroups || (m_groups.size() > 1 && m_bytes > kHeldPathBytes);
}

void CInkFormGroups::DropOldest()
{
    for (const auto& colour : m_groups.front().paths)
        m_bytes -= colour.second.size();
    m_groups.pop_front();
}

void CInkFormGroups::Clear()
{
    m_groups.clear();
    m_bytes = 0;
}

CPDFInkWriter::CPDFInkWriter(double clipX, double clipY, double clipWidth, double clipHeight, double sheetHeight,
                             IPDFFormSink* sink)
    : m_sink(sink)
{
    // From the sheet's PDF coordinates (y up) to Cairo's (y down), then the
    // clip, then the caps and joins every stroke shares.
    m_head = "q 1 0 0 -1 0 ";
    AppendTrimmed(m_head, sheetHeight, 3);
    m_head += " cm ";
    for (const double v : {clipX, clipY, clipWidth, clipHeight}) {
        AppendTrimmed(m_head, v, 3);
        m_head += ' ';
    }
    m_head += "re W n 1 J 1 j\n";
    m_zipReady = deflateInit2(&m_contentZip, Z_BEST_SPEED, Z_DEFLATED, kContentWindowBits, kContentMemLevel,
                              Z_DEFAULT_STRATEGY) == Z_OK;
    if (m_zipReady &&
        deflateInit2(&m_pathZip, Z_BEST_SPEED, Z_DEFLATED, kPathWindowBits, kPathMemLevel, Z_DEFAULT_STRATEGY) !=
            Z_OK) {
        deflateEnd(&m_contentZip);
        m_zipReady = false;
    }
    StartRun();
}

CPDFInkWriter::~CPDFInkWriter()
{
    if (m_zipReady) {
        deflateEnd(&m_contentZip);
        deflateEnd(&m_pathZip);
    }
}

void CPDFInkWriter::StartRun()
{
    m_run = tagPDFINKRUN();
    m_groups.Clear();
    m_content = m_head;
    m_state = State();
    std::fill(std::begin(m_alphaUsed), std::end(m_alphaUsed), false);
    m_strokes = 0;
}

void CPDFInkWriter::AddFrame(double x, double y, double width, double height, double grey, double lineWidth)
{
    // Opaque, whatever the last stroke left set.
    m_frame = "/a255 gs ";
    m_alphaUsed[255] = true;
    AppendColour(m_frame, grey, grey, grey);
    AppendTrimmed(m_frame, lineWidth, 6);
    m_frame += " w 0 J 0 j 10 M ";
    // Corners on the grid, the sides between them, as Cairo keeps them.
    const long long left = GridSteps(x), top = GridSteps(y);
    for (const long long v : {left, top, GridSteps(x + width) - left, GridSteps(y + height) - top}) {
        AppendCoordinate(m_frame, v);
        m_frame += ' ';
    }
    m_frame += "re S\n";
}

void CPDFInkWriter::SetState(uint8_t alpha, const uint32_t* rgb, double width)
{
    if (m_state.alpha != alpha) {
        m_content += "/a";
        AppendInteger(m_content, alpha);
        m_content += " gs ";
        m_state.alpha = alpha;
        m_alphaUsed[alpha] = true;
    }
    if (rgb != nullptr && m_state.rgb != *rgb) {
        AppendColour(m_content, *rgb);
        m_state.rgb = *rgb;
    }
    if (m_state.width != width) {
        // As Cairo writes a width: to six decimals.
        AppendTrimmed(m_content, width, 6);
        m_content += " w ";
        m_state.width = width;
    }
}

void CPDFInkWriter::LayPath(const cairo_matrix_t& m, const PointF* points, int count)
{
    // The path as Cairo keeps it: a point where the path already is, and
    // one that goes on straight in the same direction, replace the last
    // one (see cairo_line_to).
    m_grid.clear();
    for (int i = 0; i < count; ++i) {
        const double x = m.xx * points[i].X + m.xy * points[i].Y + m.x0;
        const double y = m.yx * points[i].X + m.yy * points[i].Y + m.y0;
        const GridPoint p{GridSteps(x), GridSteps(y)};
        if (m_grid.size() >= 2) {
            const GridPoint& current = m_grid.back();
            if (p.x == current.x && p.y == current.y)
                continue;
            const GridPoint& before = m_grid[m_grid.size() - 2];
            const long long dx1 = current.x - before.x, dy1 = current.y - before.y;
            const long long dx2 = p.x - current.x, dy2 = p.y - current.y;
            if ((dx1 == 0 && dy1 == 0) || (dx1 * dy2 == dx2 * dy1 && dx1 * dx2 + dy1 * dy2 >= 0))
                m_grid.pop_back();
        }
        m_grid.push_back(p);
    }
    m_path.clear();
    for (size_t i = 0; i < m_grid.size(); ++i) {
        AppendCoordinate(m_path, m_grid[i].x);
        m_path += ' ';
        AppendCoordinate(m_path, m_grid[i].y);
        m_path += i == 0 ? " m " : " l ";
    }
}

CInkFormGroups::Box CPDFInkWriter::PathBox(double lineWidth) const
{
    const long long reach = static_cast<long long>(std::ceil((lineWidth / 2.0 + kGroupMargin) * kGridSteps));
    CInkFormGroups::Box box{m_grid.front().x, m_grid.front().y, m_grid.front().x, m_grid.front().y};
    for (const GridPoint& p : m_grid) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return CInkFormGroups::Box{box.left - reach, box.top - reach, box.right + reach, box.bottom + reach};
}

HRESULT CPDFInkWriter::FlushOldest()
{
    const CInkFormGroups::Group& group = m_groups.Oldest();
    const CInkFormGroups::Look& look = group.look;
    m_form.clear();
    for (const auto& [rgb, paths] : group.paths) {
        if (rgb != CInkFormGroups::kLookColour)
            AppendColour(m_form, rgb);
        m_form += paths;
        m_form += "S\n";
    }
    tagPDFINKFORM& form = m_run.forms.emplace_back();
    if (!Deflate(m_pathZip, m_form, form.stream))
        return E_OUTOFMEMORY;
    if (m_sink != nullptr) {
        form.object = m_sink->WriteForm(form.stream);
        std::string().swap(form.stream);
        if (form.object == 0)
            return E_FAIL;
    }
    std::string name = "/p";
    AppendInteger(name, static_cast<long long>(m_run.forms.size() - 1));
    if (look.outline) {
        SetState(look.outlineAlpha, look.setsColours ? &look.outlineRgb : nullptr, look.outlineWidth);
        m_content += name;
        m_content += " Do ";
    }
    SetState(look.inkAlpha, look.setsColours ? &look.inkRgb : nullptr, look.inkWidth);
    m_content += name;
    m_content += " Do\n";
    m_groups.DropOldest();
    return S_OK;
}

bool CPDFInkWriter::Deflate(z_stream& zip, const std::string& in, std::string& out)
{
    if (!m_zipReady || deflateReset(&zip) != Z_OK)
        return false;
    // Deflated into a buffer of the writer's, then copied at its size.
    m_deflated.resize(deflateBound(&zip, static_cast<uLong>(in.size())));
    zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zip.avail_in = static_cast<uInt>(in.size());
    zip.next_out = reinterpret_cast<Bytef*>(m_deflated.data());
    zip.avail_out = static_cast<uInt>(m_deflated.size());
    if (deflate(&zip, Z_FINISH) != Z_STREAM_END)
        return false;
    out.assign(m_deflated.data(), zip.total_out);
    return true;
}

HRESULT CPDFInkWriter::TakeStroke(const KXGraphicsContext& context, const tagINKRUN* runs, int count)
{
    cairo_t* cr = context.GetHDC();
    if (cr == nullptr || runs == nullptr || count < 0 || !m_zipReady)
        return S_FALSE;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double scale = 1.0;
    if (!KeepsCircles(m, scale))
        return S_FALSE;
    // Every point must be one that can be written before any is.
    for (int r = 0; r < count; ++r)
        for (int i = 0; i < runs[r].count; ++i) {
            const double x = m.xx * runs[r].points[i].X + m.xy * runs[r].points[i].Y + m.x0;
            const double y = m.yx * runs[r].points[i].X + m.yy * runs[r].points[i].Y + m.y0;
            if (!(std::fabs(x) < kLargestCoordinate) || !(std::fabs(y) < kLargestCoordinate))
                return S_FALSE;
        }
    try {
        for (int r = 0; r < count; ++r) {
            const tagINKRUN& run = runs[r];
            if (run.count < 2)
                continue;
            // Two points in one place draw nothing, as a line of no length.
            if (run.count == 2 && std::fabs(run.points[0].X - run.points[1].X) < 0.0001f &&
                std::fabs(run.points[0].Y - run.points[1].Y) < 0.0001f)
                continue;
            LayPath(m, run.points, run.count);
            CInkFormGroups::Look look;
            look.outline = run.outline;
            look.inkAlpha = run.inkColour.GetA();
            look.inkWidth = run.inkWidth * scale;
            const uint32_t rgb = RgbOf(run.inkColour);
            double reach = look.inkWidth;
            if (run.outline) {
                look.outlineAlpha = run.outlineColour.GetA();
                look.outlineWidth = run.outlineWidth * scale;
                look.setsColours = RgbOf(run.outlineColour) != rgb;
                look.outlineRgb = look.setsColours ? RgbOf(run.outlineColour) : 0;
                reach = std::max(reach, look.outlineWidth);
            }
            look.inkRgb = look.setsColours ? rgb : 0;
            m_groups.Add(look, PathBox(reach), look.setsColours ? CInkFormGroups::kLookColour : rgb, m_path);
            while (m_groups.Full())
                if (const HRESULT hr = FlushOldest(); FAILED(hr))
                    return hr;
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    ++m_strokes;
    return S_OK;
}

HRESULT CPDFInkWriter::FinishRun(tagPDFINKRUN& run)
{
    HRESULT hr = S_OK;
    try {
        while (!m_groups.Empty() && SUCCEEDED(hr))
            hr = FlushOldest();
        m_content += m_frame;
        m_frame.clear();
        m_content += "Q\n";
        if (!Deflate(m_contentZip, m_content, m_run.content) && SUCCEEDED(hr))
            hr = E_OUTOFMEMORY;
        for (int alpha = 0; alpha < 256; ++alpha)
            if (m_alphaUsed[alpha])
                m_run.alphas.push_back(static_cast<uint8_t>(alpha));
        run = std::move(m_run);
        StartRun();
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    return hr;
}
