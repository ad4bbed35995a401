#include "libVantricaDocument/PDFHelper.h"

#include "Base/AtomicFile.h"
#include "annotations/AnnProp.h"
#include "annotations/IAnnotation4Base.h"
#include "drawing/KXBrush.h"
#include "drawing/KXFont.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/Check.h"
#include "foundation/FilePathText.h"
#include "foundation/NumberText.h"
#include "foundation/ResultCodes.h"
#include "foundation/SystemCalls.h"
#include "libVantricaDocument/DrawPageHelper.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PDFInkWriter.h"
#include "libVantricaDocument/PDFPageJoiner.h"
#include "libVantricaDocument/PageListInterfaces.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>

namespace {

// Pages are drawn as the view draws them, translucent pen outlines included.
constexpr bool kStaticDrawing = false;
// Points of margin round the picture: at the sides, above, and below it
// (where the title line sits).
constexpr double kSideMargin = 15.0;
constexpr double kTopMargin = 15.0;
// The picture is always this many points high.
constexpr double kPictureHeight = 552.0;
// Height below which a page is shown as if it were this high.
constexpr int kStandardPageHeight = 600;
// The title's baseline, in points above the bottom of the sheet.
constexpr double kTitleBaseline = 25.0;
constexpr double kGrey = 0.75;
constexpr double kFrameWidth = 2.0;
constexpr const char* kTitleFont = "Tahoma 12";

cairo_status_t CollectPdfBytes(void* closure, const unsigned char* data, unsigned int length)
{
    try {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        return CAIRO_STATUS_NO_MEMORY;
    }
    return CAIRO_STATUS_SUCCESS;
}

void DrawTitle(cairo_t* pdf, const CAtlString& title, double x)
{
    const std::string utf8 = FilePathText::ToUtf8(title);
    PangoContext* context = KXCreateTextContext(true);
    pango_cairo_update_context(pdf, context);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* font = pango_font_description_from_string(kTitleFont);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    cairo_save(pdf);
    // The outline drawn round the letters is fully transparent: only the
    // fill shows.
    cairo_set_source_rgba(pdf, kGrey, kGrey, kGrey, 1.0);
    cairo_move_to(pdf, x, PDFHelper::kSheetHeight - kTitleBaseline);
    if (PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0); line != nullptr)
        pango_cairo_show_layout_line(pdf, line);
    cairo_restore(pdf);
    pango_font_description_free(font);
    g_object_unref(layout);
    g_object_unref(context);
}

void AddLinkArea(cairo_t* pdf, const std::string& attributes)
{
    cairo_save(pdf);
    // The area's rectangle is given in the sheet's own points.
    cairo_identity_matrix(pdf);
    cairo_tag_begin(pdf, CAIRO_TAG_LINK, attributes.c_str());
    cairo_tag_end(pdf, CAIRO_TAG_LINK);
    cairo_restore(pdf);
}

} // namespace

void PDFHelper::FreeUnwrittenObjects(std::string& pdf)
{
    const size_t mark = pdf.rfind("startxref");
    if (mark == std::string::npos)
        return;
    size_t table = 0;
    const char* first = pdf.data() + mark + 9;
    while (first < pdf.data() + pdf.size() && (*first == '\r' || *first == '\n' || *first == ' '))
        ++first;
    if (std::from_chars(first, pdf.data() + pdf.size(), table).ec != std::errc() || table >= pdf.size() ||
        pdf.compare(table, 4, "xref") != 0)
        return;
    // One subsection "0 <count>" follows, then 20-byte entries.
    size_t at = table + 4;
    while (at < pdf.size() && (pdf[at] == '\r' || pdf[at] == '\n'))
        ++at;
    size_t start = 0;
    size_t count = 0;
    auto parsed = std::from_chars(pdf.data() + at, pdf.data() + pdf.size(), start);
    if (parsed.ec != std::errc() || start != 0 || *parsed.ptr != ' ')
        return;
    parsed = std::from_chars(parsed.ptr + 1, pdf.data() + pdf.size(), count);
    if (parsed.ec != std::errc())
        return;
    at = static_cast<size_t>(parsed.ptr - pdf.data());
    while (at < pdf.size() && (pdf[at] == '\r' || pdf[at] == '\n' || pdf[at] == ' '))
        ++at;
    constexpr size_t kEntry = 20;
    if (count > (pdf.size() - at) / kEntry)
        return;
    for (size_t object = 1; object < count; ++object) {
        char* entry = pdf.data() + at + object * kEntry;
        if (entry[17] != 'n')
            continue;
        size_t offset = 0;
        if (std::from_chars(entry, entry + 10, offset).ec != std::errc())
            continue;
        const std::string header = std::to_string(object) + " 0 obj";
        if (offset < table && pdf.compare(offset, header.size(), header) == 0)
            continue;
        std::memcpy(entry, "0000000000 65535 f", 18);
    }
}

PDFHelper::Placement PDFHelper::PlacementForPageHeight(int pageHeight)
{
    Placement p{};
    p.height = pageHeight > kStandardPageHeight ? pageHeight : kStandardPageHeight;
    p.scale = kPictureHeight / p.height;
    p.width = kPageWidth * p.scale;
    p.xoff = kSideMargin + (kSheetWidth - 2.0 * kSideMargin - p.width) / 2.0;
    return p;
}

CAtlString PDFHelper::TitleForPage(const CAtlString& pageName, UINT number, UINT count)
{
    CAtlString title(u"Title: ");
    title += pageName;
    title += CAtlString(FilePathText::FromUtf8(" (" + IntegerText(number) + " of " + IntegerText(count) + ")").c_str());
    return title;
}

bool PDFHelper::IsValidLinkAddress(const CAtlString& link)
{
    if (link.IsEmpty())
        return false;
    for (int i = 0; i < link.GetLength(); ++i) {
        const char16_t c = link[i];
        // Addresses are printable ASCII without the characters that must
        // always be percent-escaped in them.
        if (c <= 0x20 || c >= 0x7F)
            return false;
        switch (c) {
        case u'"':
        case u'<':
        case u'>':
        case u'\\':
        case u'^':
        case u'`':
        case u'{':
        case u'|':
        case u'}':
            return false;
        default:
            break;
        }
    }
    return true;
}

std::string PDFHelper::LinkAttributes(const std::string& address, double x, double y, double width, double height)
{
    std::string text = "uri='";
    for (const char c : address) {
        if (c == '\'' || c == '\\')
            text += '\\';
        text += c;
    }
    text += "' rect=[";
    AppendFixedList(text, {x, y, width, height}, 3, ' ');
    text += ']';
    return text;
}

HRESULT PDFHelper::saveVantricaToPDFFile(const CAtlString& path, IPageListModel* pages, IAttachmentsModel* attachments)
{
    if (pages == nullptr)
        return E_INVALIDARG;
    return saveVantricaToPDFFile(path, pages, attachments, ThreadsForPages(pages->GetNumberOfPages()));
}

HRESULT PDFHelper::saveVantricaToPDFFile(const CAtlString& path, IPageListModel* pages, IAttachmentsModel*,
                                         UINT threads)
{
    if (path.IsEmpty() || pages == nullptr)
        return E_INVALIDARG;
    // A joined file goes to the disk as it is written, not kept whole
    // first.
    PlatformFiles::CAtomicFileWriter file;
    if (const int error = file.Open(FilePathText::ToUtf8(path)); error != 0)
        return HResultFromErrno(error);
    int writeError = 0;
    const PDFPageJoiner::ByteWriter write = [&file, &writeError](const char* data, size_t count) {
        writeError = file.Write(data, count);
        return writeError == 0;
    };
    std::string bytes;
    const HRESULT hr = MakePDFTo(pages, threads, bytes, &write);
    if (writeError != 0)
        return HResultFromErrno(writeError);
    if (FAILED(hr))
        return hr;
    if (!bytes.empty())
        if (const int error = file.Write(bytes.data(), bytes.size()); error != 0)
            return HResultFromErrno(error);
    if (const int error = file.Commit(); error != 0)
        return HResultFromErrno(error);
    return S_OK;
}

UINT PDFHelper::ThreadsForPages(UINT pageCount)
{
    const UINT cores = std::max(1u, std::thread::hardware_concurrency());
    // A single page may still be drawn in slices, one to a core.
    return pageCount <= 1 ? cores : std::min(cores, pageCount);
}

namespace {

HRESULT ResultOfStatus(cairo_status_t status)
{
    if (status == CAIRO_STATUS_SUCCESS)
        return S_OK;
    return status == CAIRO_STATUS_NO_MEMORY ? E_OUTOFMEMORY : E_FAIL;
}

// A PDF surface writing into bytes, of the version the joined file has.
cairo_surface_t* NewPdfSurface(std::string& bytes)
{
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(CollectPdfBytes, &bytes, PDFHelper::kSheetWidth, PDFHelper::kSheetHeight);
    cairo_pdf_surface_restrict_to_version(surface, CAIRO_PDF_VERSION_1_5);
    return surface;
}

// A PDF file of sheets, made in memory by `draw` on a PDF surface: the
// whole file is kept first, as its cross-reference table needs mending
// before it is written (see FreeUnwrittenObjects).
template <class Draw>
cairo_status_t MakePDFInMemory(std::string& bytes, Draw&& draw)
{
    cairo_surface_t* surface = NewPdfSurface(bytes);
    cairo_t* pdf = cairo_create(surface);
    draw(pdf);
    cairo_destroy(pdf);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status == CAIRO_STATUS_SUCCESS)
        PDFHelper::FreeUnwrittenObjects(bytes);
    return status;
}

// Every page into one PDF surface, on the calling thread.
HRESULT MakePDFOnOneSurface(IPageListModel* pages, std::string& bytes)
{
    return ResultOfStatus(MakePDFInMemory(bytes, [pages](cairo_t* pdf) {
        IgnoreResult(PDFHelper::createPDFFileFromPageListModel(pages, nullptr, pdf),
                     "the stream surface keeps the first failure and reports it at the end");
    }));
}

// The joined file's writer: `write` when given, else appended to bytes.
PDFPageJoiner::ByteWriter JoinedFileWriter(std::string& bytes, const PDFPageJoiner::ByteWriter* write)
{
    if (write != nullptr)
        return *write;
    return [&bytes](const char* data, size_t count) {
        try {
            bytes.append(data, count);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    };
}

// One page on its way through the threads. A page whose objects draw only
// from their own state is drawn on a worker straight into its parts; any
// other is drawn on the calling thread into a recording, which a worker
// then paints into its one-page PDF. Either goes to the joiner at once.
struct Sheet
{
    size_t index = 0;
    INotePageModel* page = nullptr;
    CAtlString title;
    bool direct = false;
    cairo_surface_t* recording = nullptr;
    std::vector<std::string> links;
    HRESULT result = S_OK;
};

// Strokes, shapes and lines keep what they draw from in the object itself;
// pictures share decoded files and a process-wide cache, text shares fonts,
// link and sound badges share the program's icons, groups and other kinds
// may hold any of these. A page of only the first kinds, without a link and
// without a protected background, may be drawn on any thread.
bool DrawsOnAnyThread(INotePageModel* page)
{
    if (page == nullptr || page->GetProtectedNonRepeatingPattern() != nullptr ||
        page->GetProtectedRepeatingPattern() != nullptr)
        return false;
    const UINT count = page->GetForegroundAnnotationCount();
    for (UINT i = 0; i < count; ++i) {
        CComPtr<IAnnotation4Base> object = page->GetForegroundAnnotationByIndex(i);
        if (object == nullptr)
            continue;
        switch (object->GetAnnotationType()) {
        case ANNOTATION_PEN:
        case ANNOTATION_HILIGHTER:
        case ANNOTATION_SHAPE:
        case ANNOTATION_STRAIGHT_LINE:
            break;
        default:
            return false;
        }
        CStringProp link(PROP_LINK, CAtlString());
        if (FAILED(object->GetProperty(&link)) || !link.m_value.IsEmpty())
            return false;
        CStringProp sound(PROP_SOUND, CAtlString());
        if (FAILED(object->GetProperty(&sound)) || !sound.m_value.IsEmpty())
            return false;
    }
    return true;
}

void RecordSheet(Sheet& sheet)
{
    const cairo_rectangle_t whole{0.0, 0.0, PDFHelper::kSheetWidth, PDFHelper::kSheetHeight};
    sheet.recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &whole);
    cairo_t* pdf = cairo_create(sheet.recording);
    if (sheet.page != nullptr)
        PDFHelper::drawPDFPageFromPageModel(sheet.page, sheet.title, pdf, &sheet.links);
    cairo_destroy(pdf);
}

// Makes the sheet's parts and hands them to the joiner; nothing of the
// sheet is kept.
void EmitSheet(Sheet& sheet, PDFPageJoiner& joiner)
{
    std::vector<tagPDFSHEETPART> parts;
    if (sheet.direct) {
        sheet.result = PDFHelper::DrawSheetParts(sheet.page, sheet.title, PDFHelper::SheetSlice{},
                                                 PDFHelper::InkObjects(sheet.page), parts, &joiner);
    } else {
        parts.resize(1);
        sheet.result = ResultOfStatus(MakePDFInMemory(parts.front().pdf, [&sheet](cairo_t* pdf) {
            cairo_set_source_surface(pdf, sheet.recording, 0.0, 0.0);
            cairo_paint(pdf);
            for (const std::string& link : sheet.links)
                AddLinkArea(pdf, link);
        }));
        cairo_surface_destroy(sheet.recording);
        sheet.recording = nullptr;
        std::vector<std::string>().swap(sheet.links);
    }
    if (SUCCEEDED(sheet.result))
        sheet.result = joiner.AddSheet(sheet.index, parts, !sheet.direct);
}

// Hands the sheets that are ready to the workers, first page first.
class CSheetQueue
{
public:
    explicit CSheetQueue(std::vector<Sheet>& sheets) : m_sheets(sheets), m_ready(sheets.size(), Waiting) {}

    // The next sheet to emit, or null when every ready sheet is taken and
    // no more will come.
    Sheet* Take()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        for (;;) {
            while (m_first < m_sheets.size() && m_ready[m_first] == Taken)
                ++m_first;
            for (size_t i = m_first; i < m_sheets.size(); ++i) {
                if (m_ready[i] == Ready) {
                    m_ready[i] = Taken;
                    if (!m_sheets[i].direct)
                        --m_recordings;
                    m_changed.notify_all();
                    return &m_sheets[i];
                }
            }
            if (m_closed)
                return nullptr;
            m_changed.wait(guard);
        }
    }
    void MakeReady(size_t index)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_ready[index] = Ready;
            if (!m_sheets[index].direct)
                ++m_recordings;
        }
        m_changed.notify_all();
    }
    // Waits while `most` recordings or more wait for a worker: a recording
    // holds its whole page, and drawing them is quicker than emitting them.
    void WaitForRoom(size_t most)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [this, most] { return m_recordings < most; });
    }
    // No more sheets become ready: the workers end once the ready ones are
    // taken.
    void Close()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_closed = true;
        }
        m_changed.notify_all();
    }

private:
    enum : char {
        Waiting = 0,
        Ready = 1,
        Taken = 2,
    };
    std::vector<Sheet>& m_sheets;
    std::vector<char> m_ready;
    std::mutex m_lock;
    std::condition_variable m_changed;
    size_t m_first = 0;
    size_t m_recordings = 0;
    bool m_closed = false;
};

HRESULT MakePDFOnThreads(IPageListModel* pages, UINT threads, const CAtlArray<tagPAGEID>& ids, std::string& bytes,
                         const PDFPageJoiner::ByteWriter* write)
{
    const UINT count = ids.GetCount();
    std::vector<Sheet> sheets(count);
    // Every page is looked up, and sorted, before any worker starts: the
    // page list and the pages are only read from then on.
    for (UINT i = 0; i < count; ++i) {
        Sheet& sheet = sheets[i];
        sheet.index = i;
        CNotePageModel* page = pages->GetPageModel(ids[i]);
        sheet.page = page;
        if (page != nullptr)
            sheet.title = PDFHelper::TitleForPage(page->GetPageName(), i + 1, count);
        sheet.direct = page == nullptr || DrawsOnAnyThread(page);
    }
    PDFPageJoiner joiner(JoinedFileWriter(bytes, write), PDFHelper::kSheetWidth, PDFHelper::kSheetHeight);
    CSheetQueue queue(sheets);
    for (UINT i = 0; i < count; ++i)
        if (sheets[i].direct)
            queue.MakeReady(i);
    const auto work = [&queue, &joiner] {
        while (Sheet* sheet = queue.Take())
            EmitSheet(*sheet, joiner);
    };
    std::vector<std::thread> workers;
    HRESULT hr = S_OK;
    try {
        // The calling thread is the last worker, once it has recorded.
        for (UINT i = 1; i < threads; ++i)
            workers.emplace_back(work);
        // Pictures, text and the other shared caches are only ever drawn
        // from here.
        for (UINT i = 0; i < count; ++i) {
            if (sheets[i].direct)
                continue;
            RecordSheet(sheets[i]);
            if (workers.empty()) {
                EmitSheet(sheets[i], joiner);
                continue;
            }
            queue.MakeReady(i);
            queue.WaitForRoom(workers.size());
        }
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    } catch (const std::exception&) {
        hr = E_FAIL;
    }
    queue.Close();
    if (SUCCEEDED(hr))
        work();
    for (std::thread& worker : workers)
        worker.join();
    for (Sheet& sheet : sheets) {
        if (sheet.recording != nullptr) {
            // Recorded but never emitted: the recording stopped early.
            cairo_surface_destroy(sheet.recording);
            sheet.recording = nullptr;
            if (SUCCEEDED(hr))
                hr = E_FAIL;
        }
        if (SUCCEEDED(hr))
            hr = sheet.result;
    }
    if (SUCCEEDED(hr))
        hr = joiner.Finish(count);
    if (FAILED(hr))
        bytes.clear();
    return hr;
}

// Fewer objects than this to a slice are not worth a part of their own.
constexpr UINT kObjectsPerSlice = 64;

// One page of many objects that draw only from their own state: cut in
// consecutive runs of objects, each drawn into its own parts on its own
// thread, and laid back over each other in order. Objects are painted
// over what is below them in the same way whether that was drawn in the
// same part or in an earlier one, so the sheet shows the same.
HRESULT MakePDFInSlices(INotePageModel* page, const CAtlString& title, UINT slices, std::string& bytes,
                        const PDFPageJoiner::ByteWriter* write)
{
    const UINT count = page->GetForegroundAnnotationCount();
    PDFPageJoiner joiner(JoinedFileWriter(bytes, write), PDFHelper::kSheetWidth, PDFHelper::kSheetHeight);
    std::vector<std::vector<tagPDFSHEETPART>> parts(slices);
    std::vector<HRESULT> results(slices, S_OK);
    // Found once, here: the slices only read the page's objects they draw.
    const std::vector<bool> ink = PDFHelper::InkObjects(page);
    const auto drawSlice = [&](UINT i) {
        PDFHelper::SheetSlice slice;
        slice.begin = static_cast<UINT>(uint64_t{count} * i / slices);
        slice.end = static_cast<UINT>(uint64_t{count} * (i + 1) / slices);
        slice.first = i == 0;
        slice.last = i + 1 == slices;
        results[i] = PDFHelper::DrawSheetParts(page, title, slice, ink, parts[i], &joiner);
    };
    std::vector<std::thread> workers;
    HRESULT hr = S_OK;
    try {
        for (UINT i = 1; i < slices; ++i)
            workers.emplace_back(drawSlice, i);
    } catch (const std::system_error&) {
        hr = E_FAIL;
    }
    if (SUCCEEDED(hr))
        drawSlice(0);
    for (std::thread& worker : workers)
        worker.join();
    for (const HRESULT result : results)
        if (SUCCEEDED(hr) && FAILED(result))
            hr = result;
    if (SUCCEEDED(hr)) {
        // The slices' parts, in order, make the one sheet.
        std::vector<tagPDFSHEETPART> sheet;
        for (std::vector<tagPDFSHEETPART>& slice : parts)
            for (tagPDFSHEETPART& part : slice)
                sheet.push_back(std::move(part));
        parts.clear();
        hr = joiner.AddSheet(0, sheet, false);
    }
    if (SUCCEEDED(hr))
        hr = joiner.Finish(1);
    if (FAILED(hr))
        bytes.clear();
    return hr;
}

// Objects on pages whose strokes the ink writer writes, per drawing
// thread. Such pages are cheap to draw: opening the lesson and joining the
// parts, on one thread whatever the number, take longer than drawing this
// many, and every drawing thread holds memory of its own (about a MiB).
constexpr UINT kInkObjectsPerThread = 8192;

} // namespace

UINT PDFHelper::ThreadsWorthStarting(IPageListModel* pages, UINT threads)
{
    if (pages == nullptr)
        return threads;
    CAtlArray<tagPAGEID> ids;
    pages->GetPageIDs(ids);
    uint64_t objects = 0;
    for (UINT i = 0; i < ids.GetCount(); ++i) {
        CNotePageModel* page = pages->GetPageModel(ids[i]);
        if (page == nullptr || !DrawsOnAnyThread(page) || !PDFHelper::HasInkRuns(page))
            return threads;
        objects += page->GetForegroundAnnotationCount();
    }
    return static_cast<UINT>(std::clamp<uint64_t>(objects / kInkObjectsPerThread, 1, std::max(threads, 1u)));
}

HRESULT PDFHelper::MakePDF(IPageListModel* pages, UINT threads, std::string& bytes)
{
    return MakePDFTo(pages, threads, bytes, nullptr);
}

HRESULT PDFHelper::MakePDFTo(IPageListModel* pages, UINT threads, std::string& bytes,
                             const PDFPageJoiner::ByteWriter* write)
{
    bytes.clear();
    if (pages == nullptr)
        return E_INVALIDARG;
    CAtlArray<tagPAGEID> ids;
    pages->GetPageIDs(ids);
    const UINT count = ids.GetCount();
    if (threads > 1)
        threads = ThreadsWorthStarting(pages, threads);
    if (threads > 1 && count == 1) {
        CNotePageModel* page = pages->GetPageModel(ids[0]);
        const UINT slices =
            page != nullptr ? std::min(threads, page->GetForegroundAnnotationCount() / kObjectsPerSlice) : 0;
        if (slices > 1 && DrawsOnAnyThread(page))
            return MakePDFInSlices(page, TitleForPage(page->GetPageName(), 1, 1), slices, bytes, write);
    }
    if (threads <= 1 || count <= 1) {
        // Long runs of strokes are written apart from Cairo's drawing: the
        // pages are then made as parts and joined, on this thread.
        for (UINT i = 0; i < count; ++i) {
            CNotePageModel* page = pages->GetPageModel(ids[i]);
            if (page != nullptr && DrawsOnAnyThread(page) && HasInkRuns(page))
                return MakePDFOnThreads(pages, 1, ids, bytes, write);
        }
        return MakePDFOnOneSurface(pages, bytes);
    }
    return MakePDFOnThreads(pages, std::min(threads, count), ids, bytes, write);
}

HRESULT PDFHelper::createPDFFileFromPageListModel(IPageListModel* pages, IAttachmentsModel*, cairo_t* pdf)
{
    if (pages == nullptr || pdf == nullptr)
        return S_OK;
    CAtlArray<tagPAGEID> ids;
    pages->GetPageIDs(ids);
    const UINT count = ids.GetCount();
    for (UINT i = 0; i < count; ++i) {
        CNotePageModel* page = pages->GetPageModel(ids[i]);
        if (page != nullptr)
            drawPDFPageFromPageModel(page, TitleForPage(page->GetPageName(), i + 1, count), pdf);
        cairo_show_page(pdf);
    }
    return S_OK;
}

void PDFHelper::drawPDFPageFromPageModel(INotePageModel* page, const CAtlString& title, cairo_t* pdf)
{
    drawPDFPageFromPageModel(page, title, pdf, nullptr);
}

void PDFHelper::drawPDFPageFromPageModel(INotePageModel* page, const CAtlString& title, cairo_t* pdf,
                                         std::vector<std::string>* links)
{
    DrawSheetSlice(page, title, pdf, links, SheetSlice{});
}

namespace {

// The picture's clip on the sheet: the picture and 2 points to its left and
// below it, 1 to its right and above, so that the frame's outer half stays
// inside.
cairo_rectangle_t PictureClip(const PDFHelper::Placement& p)
{
    return {p.xoff - 2.0, kTopMargin - 1.0, p.width + 3.0, p.height * p.scale + 3.0};
}

// The grey frame's path round the picture.
cairo_rectangle_t FrameRect(const PDFHelper::Placement& p)
{
    return {p.xoff - 1.0, kTopMargin, p.width + 2.0, p.height * p.scale + 1.0};
}

// Clips to the picture and sets the page's units on the sheet (inside a
// saved state the caller restores).
void EnterPicture(cairo_t* pdf, const PDFHelper::Placement& p)
{
    const cairo_rectangle_t clip = PictureClip(p);
    cairo_rectangle(pdf, clip.x, clip.y, clip.width, clip.height);
    cairo_clip(pdf);
    cairo_save(pdf);
    cairo_translate(pdf, p.xoff, kTopMargin);
    cairo_scale(pdf, p.scale, p.scale);
}

void StrokeFrame(cairo_t* pdf, const PDFHelper::Placement& p)
{
    const cairo_rectangle_t frame = FrameRect(p);
    cairo_rectangle(pdf, frame.x, frame.y, frame.width, frame.height);
    cairo_set_source_rgba(pdf, kGrey, kGrey, kGrey, 1.0);
    cairo_set_line_width(pdf, kFrameWidth);
    cairo_stroke(pdf);
}

// What lies under the page's objects: its colour and its protected layer.
void DrawUnderlay(KXGraphicsContext& context, INotePageModel* page, const PDFHelper::Placement& p)
{
    KXSolidBrush background{Color(PageColourFromCOLORREF(page->GetBackgroundColor()))};
    IgnoreResult(context.FillRectangle(&background, 0.0f, 0.0f, static_cast<float>(kPageWidth),
                                       static_cast<float>(p.height)),
                 "a part that cannot be drawn leaves a gap");
    CComPtr<IAnnotation4Base> nonRepeating = page->GetProtectedNonRepeatingPattern();
    CComPtr<IAnnotation4Base> repeating = page->GetProtectedRepeatingPattern();
    CRect whole(0, 0, kPageWidth, page->GetPageHeight());
    DrawProtectedLayerHelper(&context, whole, nonRepeating, repeating, kStaticDrawing);
}

} // namespace

void PDFHelper::DrawSheetSlice(INotePageModel* page, const CAtlString& title, cairo_t* pdf,
                               std::vector<std::string>* links, const SheetSlice& slice)
{
    if (page == nullptr || pdf == nullptr)
        return;
    const Placement p = PlacementForPageHeight(page->GetPageHeight());
    // Cairo's sheet has y running down from the top edge.
    const double pictureTop = kTopMargin;

    cairo_save(pdf);
    if (slice.first)
        DrawTitle(pdf, title, p.xoff);

    EnterPicture(pdf, p);
    {
        KXGraphicsContext context(pdf);
        if (slice.first)
            DrawUnderlay(context, page, p);

        const UINT count = std::min(page->GetForegroundAnnotationCount(), slice.end);
        for (UINT i = slice.begin; i < count; ++i) {
            CComPtr<IAnnotation4Base> object = page->GetForegroundAnnotationByIndex(i);
            if (object == nullptr)
                continue;
            IgnoreResult(context.SaveContext(), "drawing goes on in the context as it is");
            IgnoreResult(object->DrawAnnotation(&context, static_cast<tagRECT*>(nullptr), kStaticDrawing, 1.0f),
                         "an object that cannot draw leaves a gap");
            CStringProp link(PROP_LINK, CAtlString());
            if (SUCCEEDED(object->GetProperty(&link)) && !link.m_value.IsEmpty() && CurrentMachineOSXVersion() > 1) {
                IgnoreResult(object->DrawLink(&context, 1.0f), "a part that cannot be drawn leaves a gap");
                const CRect r = object->get_RedrawRect(false, 1.0f);
                if (IsValidLinkAddress(link.m_value)) {
                    std::string area = LinkAttributes(FilePathText::ToUtf8(link.m_value), p.xoff + p.scale * r.left,
                                                      pictureTop + p.scale * r.top, p.scale * (r.right - r.left),
                                                      p.scale * (r.bottom - r.top));
                    if (links != nullptr)
                        links->push_back(std::move(area));
                    else
                        AddLinkArea(pdf, area);
                }
            }
            IgnoreResult(context.RestoreContext(), "drawing goes on in the context as it is");
        }
    }
    cairo_restore(pdf);

    if (slice.last)
        StrokeFrame(pdf, p);
    cairo_restore(pdf);
}

namespace {

// Fewer pen strokes in a row than this are drawn by Cairo with what is
// round them: a part of their own would cost more than it saves.
constexpr UINT kShortestInkRun = 8;

bool IsPlainPen(INotePageModel* page, UINT index)
{
    CComPtr<IAnnotation4Base> object = page->GetForegroundAnnotationByIndex(index);
    if (object == nullptr || object->GetAnnotationType() != ANNOTATION_PEN)
        return false;
    // A link is drawn as a badge over the stroke, by Cairo.
    CStringProp link(PROP_LINK, CAtlString());
    return SUCCEEDED(object->GetProperty(&link)) && link.m_value.IsEmpty();
}

} // namespace

// A run is at least kShortestInkRun strokes.
std::vector<bool> PDFHelper::InkObjects(INotePageModel* page)
{
    if (page == nullptr)
        return {};
    const UINT count = page->GetForegroundAnnotationCount();
    std::vector<bool> pens(count, false);
    for (UINT i = 0; i < count; ++i)
        pens[i] = IsPlainPen(page, i);
    for (UINT s = 0; s < count;) {
        if (!pens[s]) {
            ++s;
            continue;
        }
        UINT e = s;
        while (e < count && pens[e])
            ++e;
        if (e - s < kShortestInkRun)
            std::fill(pens.begin() + s, pens.begin() + e, false);
        s = e;
    }
    return pens;
}

namespace {

// One part of a sheet that Cairo draws: a one-page PDF in memory, the
// picture's clip and scale set on it as DrawSheetSlice sets them.
class CCairoSheetPart
{
public:
    explicit CCairoSheetPart(const PDFHelper::Placement& placement) : m_placement(placement) {}
    ~CCairoSheetPart() { Discard(); }
    CCairoSheetPart(const CCairoSheetPart&) = delete;
    CCairoSheetPart& operator=(const CCairoSheetPart&) = delete;

    // Starts a part; the title goes under everything of the first one.
    void Open(const CAtlString* title)
    {
        m_bytes.clear();
        m_drawn = title != nullptr;
        m_surface = NewPdfSurface(m_bytes);
        m_pdf = cairo_create(m_surface);
        cairo_save(m_pdf);
        if (title != nullptr)
            DrawTitle(m_pdf, *title, m_placement.xoff);
        EnterPicture(m_pdf, m_placement);
        m_context = std::make_unique<KXGraphicsContext>(m_pdf);
    }
    KXGraphicsContext& Context() { return *m_context; }
    void MarkDrawn() { m_drawn = true; }
    // Ends the part, with the frame over it when asked, and adds it to
    // parts when anything was drawn.
    HRESULT Close(bool frame, std::vector<tagPDFSHEETPART>& parts)
    {
        m_context.reset();
        cairo_restore(m_pdf);
        if (frame) {
            StrokeFrame(m_pdf, m_placement);
            m_drawn = true;
        }
        cairo_restore(m_pdf);
        cairo_destroy(m_pdf);
        m_pdf = nullptr;
        cairo_surface_finish(m_surface);
        const cairo_status_t status = cairo_surface_status(m_surface);
        cairo_surface_destroy(m_surface);
        m_surface = nullptr;
        if (status != CAIRO_STATUS_SUCCESS)
            return ResultOfStatus(status);
        if (m_drawn) {
            PDFHelper::FreeUnwrittenObjects(m_bytes);
            parts.emplace_back();
            parts.back().pdf = std::move(m_bytes);
        }
        m_bytes = std::string();
        return S_OK;
    }

private:
    void Discard()
    {
        m_context.reset();
        if (m_pdf != nullptr)
            cairo_destroy(m_pdf);
        if (m_surface != nullptr) {
            cairo_surface_finish(m_surface);
            cairo_surface_destroy(m_surface);
        }
        m_pdf = nullptr;
        m_surface = nullptr;
    }

    PDFHelper::Placement m_placement;
    std::string m_bytes;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_pdf = nullptr;
    std::unique_ptr<KXGraphicsContext> m_context;
    bool m_drawn = false;
};

// Adds the run of strokes the writer holds as a part.
HRESULT AddInkPart(CPDFInkWriter& writer, std::vector<tagPDFSHEETPART>& parts)
{
    parts.emplace_back();
    parts.back().ink = true;
    return writer.FinishRun(parts.back().run);
}

// Ends the Cairo part under the strokes the writer holds, adds their run,
// and starts the next Cairo part over them.
HRESULT CloseInkRun(CCairoSheetPart& cairo, CPDFInkWriter& writer, std::vector<tagPDFSHEETPART>& parts)
{
    HRESULT hr = cairo.Close(false, parts);
    if (const HRESULT ink = AddInkPart(writer, parts); SUCCEEDED(hr))
        hr = ink;
    cairo.Open(nullptr);
    return hr;
}

} // namespace

bool PDFHelper::HasInkRuns(INotePageModel* page)
{
    if (page == nullptr)
        return false;
    // As InkObjects, stopping at the first run long enough.
    const UINT count = page->GetForegroundAnnotationCount();
    UINT run = 0;
    for (UINT i = 0; i < count; ++i) {
        run = IsPlainPen(page, i) ? run + 1 : 0;
        if (run >= kShortestInkRun)
            return true;
    }
    return false;
}

HRESULT PDFHelper::DrawSheetParts(INotePageModel* page, const CAtlString& title, const SheetSlice& slice,
                                  std::vector<tagPDFSHEETPART>& parts)
{
    return DrawSheetParts(page, title, slice, InkObjects(page), parts, nullptr);
}

HRESULT PDFHelper::DrawSheetParts(INotePageModel* page, const CAtlString& title, const SheetSlice& slice,
                                  const std::vector<bool>& ink, std::vector<tagPDFSHEETPART>& parts,
                                  IPDFFormSink* forms)
{
    parts.clear();
    const Placement p = PlacementForPageHeight(page != nullptr ? page->GetPageHeight() : kStandardPageHeight);
    CCairoSheetPart cairo(p);
    if (page == nullptr) {
        // A blank sheet, as a page that cannot be found shows.
        cairo.Open(nullptr);
        cairo.MarkDrawn();
        return cairo.Close(false, parts);
    }
    cairo.Open(slice.first ? &title : nullptr);
    if (slice.first)
        DrawUnderlay(cairo.Context(), page, p);
    const cairo_rectangle_t clip = PictureClip(p);
    CPDFInkWriter writer(clip.x, clip.y, clip.width, clip.height, kSheetHeight, forms);
    HRESULT hr = S_OK;
    const UINT count = std::min(page->GetForegroundAnnotationCount(), slice.end);
    for (UINT i = slice.begin; i < count && SUCCEEDED(hr); ++i) {
        CComPtr<IAnnotation4Base> object = page->GetForegroundAnnotationByIndex(i);
        if (object == nullptr)
            continue;
        KXGraphicsContext& context = cairo.Context();
        if (i < ink.size() && ink[i]) {
            IgnoreResult(context.SaveContext(), "drawing goes on in the context as it is");
            context.SetInkSink(&writer);
            const HRESULT taken = object->DrawAnnotation(&context, static_cast<tagRECT*>(nullptr), kStaticDrawing, 1.0f);
            context.SetInkSink(nullptr);
            IgnoreResult(context.RestoreContext(), "drawing goes on in the context as it is");
            if (taken != S_FALSE)
                continue;
        }
        if (writer.HasStrokes())
            hr = CloseInkRun(cairo, writer, parts);
        KXGraphicsContext& drawing = cairo.Context();
        IgnoreResult(drawing.SaveContext(), "drawing goes on in the context as it is");
        IgnoreResult(object->DrawAnnotation(&drawing, static_cast<tagRECT*>(nullptr), kStaticDrawing, 1.0f),
                     "an object that cannot draw leaves a gap");
        IgnoreResult(drawing.RestoreContext(), "drawing goes on in the context as it is");
        cairo.MarkDrawn();
    }
    if (FAILED(hr))
        return hr;
    if (slice.last && writer.HasStrokes()) {
        // The frame goes over the last run of strokes, in the run itself:
        // a Cairo part of its own for it would cost more than the rest.
        hr = cairo.Close(false, parts);
        const cairo_rectangle_t frame = FrameRect(p);
        writer.AddFrame(frame.x, frame.y, frame.width, frame.height, kGrey, kFrameWidth);
        if (const HRESULT ink = AddInkPart(writer, parts); SUCCEEDED(hr))
            hr = ink;
        return hr;
    }
    if (slice.last)
        return cairo.Close(true, parts);
    hr = cairo.Close(false, parts);
    if (SUCCEEDED(hr) && writer.HasStrokes())
        hr = AddInkPart(writer, parts);
    return hr;
}
