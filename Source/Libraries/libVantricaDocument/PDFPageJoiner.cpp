#include "libVantricaDocument/PDFPageJoiner.h"

#include "foundation/NumberText.h"
#include "foundation/ResultCodes.h"

// Only the library's own smart pointers, none of its older holder.
#define POINTERHOLDER_TRANSITION 4

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <algorithm>
#include <exception>
#include <map>
#include <mutex>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

// The file goes to its writer in pieces of this size (and at the end of
// every sheet): the objects are many and small.
constexpr size_t kPiece = 64 * 1024;
// The page tree is object 1; the others are numbered as they are written.
constexpr uint32_t kPageTree = 1;

void AppendReference(std::string& text, uint32_t object)
{
    AppendInteger(text, object);
    text += " 0 R";
}

// A part's page shows one form (its page's recording) painted on the blank
// sheet, and Cairo gives that form a transparency group of its own. Over a
// blank sheet, with the page's own group round it, the form composes the
// same without one; with one, some renderers draw its edges through a
// separate picture and round them apart from a page drawn directly.
void PaintOnlyFormInPlace(QPDFPageObjectHelper& page)
{
    QPDFObjectHandle resources = page.getAttribute("/Resources", false);
    if (!resources.isDictionary())
        return;
    QPDFObjectHandle objects = resources.getKey("/XObject");
    if (!objects.isDictionary() || objects.getKeys().size() != 1)
        return;
    QPDFObjectHandle form = objects.getKey(*objects.getKeys().begin());
    if (!form.isStream())
        return;
    QPDFObjectHandle dictionary = form.getDict();
    if (dictionary.getKey("/Subtype").isNameAndEquals("/Form"))
        dictionary.removeKey("/Group");
}

// One part, read from memory (qpdf reads the bytes in place: they must
// outlive it); its name is what qpdf's messages call it.
std::unique_ptr<QPDF> OpenPart(const std::string& part, const std::string& name)
{
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    pdf->processMemoryFile(name.c_str(), part.data(), part.size());
    // Every page holds its own box and resources, whatever its tree
    // handed down: the page is written without that tree.
    pdf->pushInheritedAttributesToPage();
    return pdf;
}

// The content of a one-page part as a form with the part's resources.
// Null when the part has not one page of one content stream.
QPDFObjectHandle PartForm(QPDF& input)
{
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(input).getAllPages();
    if (pages.size() != 1)
        return QPDFObjectHandle::newNull();
    QPDFObjectHandle content = pages.front().getObjectHandle().getKey("/Contents");
    if (content.isArray() && content.getArrayNItems() == 1)
        content = content.getArrayItem(0);
    if (!content.isStream())
        return QPDFObjectHandle::newNull();
    QPDFObjectHandle dictionary = content.getDict();
    dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    dictionary.replaceKey("/BBox", pages.front().getAttribute("/MediaBox", false).shallowCopy());
    dictionary.replaceKey("/Resources", pages.front().getAttribute("/Resources", false));
    return content;
}

// Runs `work` (which answers an HRESULT), turning qpdf's and the standard
// library's exceptions into result codes.
template <class Work>
HRESULT Guarded(Work&& work)
{
    try {
        return work();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::exception&) {
        return E_FAIL;
    }
}

} // namespace

// The file as it is written: what has gone out so far, where each object
// begins, and the sheets' pages. Guarded by `lock`; every member function
// expects it held.
class PDFPageJoiner::COutput
{
public:
    COutput(ByteWriter write, double sheetWidth, double sheetHeight) : m_write(std::move(write))
    {
        m_piece.reserve(kPiece);
        m_box = "[0 0 ";
        AppendShortest(m_box, sheetWidth);
        m_box += ' ';
        AppendShortest(m_box, sheetHeight);
        m_box += ']';
        // The comment of bytes above 127 tells readers the file is binary.
        Append(std::string("%PDF-") + kPDFExportVersion + "\n%\xB5\xED\xAE\xFB\n");
        m_offsets.assign(kPageTree + 1, 0);
    }

    std::mutex lock;

    const std::string& Box() const { return m_box; }
    bool Failed() const { return m_failed; }
    void Fail() { m_failed = true; }

    uint32_t Reserve()
    {
        m_offsets.push_back(0);
        return static_cast<uint32_t>(m_offsets.size() - 1);
    }
    void Append(const char* data, size_t count)
    {
        m_written += count;
        while (count > 0) {
            const size_t room = std::min(count, kPiece - m_piece.size());
            m_piece.append(data, room);
            data += room;
            count -= room;
            if (m_piece.size() == kPiece)
                Flush();
        }
    }
    void Append(const std::string& text) { Append(text.data(), text.size()); }
    // Writes an object whose body (its value, or a stream's dictionary
    // without its length) is given; a stream's data follows it.
    void WriteObject(uint32_t object, const std::string& body, const char* data = nullptr, size_t count = 0)
    {
        m_offsets.at(object) = m_written;
        std::string head;
        AppendInteger(head, object);
        head += " 0 obj\n";
        Append(head);
        if (data == nullptr) {
            Append(body);
            Append("\nendobj\n", 8);
            return;
        }
        // The body is a dictionary: its length goes in before it closes.
        Append(body.data(), body.size() - 2);
        std::string length = "/Length ";
        AppendInteger(length, static_cast<long long>(count));
        length += ">>\nstream\n";
        Append(length);
        Append(data, count);
        Append("\nendstream\nendobj\n", 18);
    }
    // Hands what is written to the writer.
    void Flush()
    {
        if (!m_piece.empty() && !m_failed && !m_write(m_piece.data(), m_piece.size()))
            m_failed = true;
        m_piece.clear();
    }

    void SetSheetPages(size_t index, std::vector<uint32_t> pages)
    {
        if (m_sheets.size() <= index)
            m_sheets.resize(index + 1);
        m_sheets[index] = std::move(pages);
    }
    void SetInformation(uint32_t object) { m_information = object; }
    // The page tree, the catalogue and the cross-reference table.
    HRESULT Finish(size_t count)
    {
        if (m_failed || count == 0 || m_sheets.size() < count)
            return E_FAIL;
        std::string tree = "<< /Type /Pages /Kids [";
        size_t pages = 0;
        for (size_t i = 0; i < count; ++i) {
            if (m_sheets[i].empty())
                return E_FAIL;
            for (const uint32_t page : m_sheets[i]) {
                tree += ' ';
                AppendReference(tree, page);
                ++pages;
            }
        }
        tree += " ] /Count ";
        AppendInteger(tree, static_cast<long long>(pages));
        tree += " >>";
        WriteObject(kPageTree, tree);
        const uint32_t catalogue = Reserve();
        std::string catalogueBody = "<< /Type /Catalog /Pages ";
        AppendReference(catalogueBody, kPageTree);
        catalogueBody += " >>";
        WriteObject(catalogue, catalogueBody);
        WriteTable(catalogue);
        Flush();
        return m_failed ? E_FAIL : S_OK;
    }

private:
    void WriteTable(uint32_t catalogue)
    {
        const uint64_t table = m_written;
        std::string text = "xref\n0 ";
        AppendInteger(text, static_cast<long long>(m_offsets.size()));
        text += "\n0000000000 65535 f \n";
        for (size_t object = 1; object < m_offsets.size(); ++object) {
            // Each entry is 20 bytes; an object reserved but never
            // written is free.
            if (m_offsets[object] == 0) {
                text += "0000000000 65535 f \n";
            } else {
                std::string offset;
                AppendInteger(offset, static_cast<long long>(m_offsets[object]));
                if (offset.size() > 10)
                    throw std::length_error("a PDF file cannot place objects beyond 10 digits");
                text.append(10 - offset.size(), '0');
                text += offset;
                text += " 00000 n \n";
            }
            if (text.size() >= kPiece) {
                Append(text);
                text.clear();
            }
        }
        text += "trailer\n<< /Size ";
        AppendInteger(text, static_cast<long long>(m_offsets.size()));
        text += " /Root ";
        AppendReference(text, catalogue);
        if (m_information != 0) {
            text += " /Info ";
            AppendReference(text, m_information);
        }
        text += " >>\nstartxref\n";
        AppendInteger(text, static_cast<long long>(table));
        text += "\n%%EOF\n";
        Append(text);
    }

    ByteWriter m_write;
    std::string m_piece;
    std::string m_box;
    uint64_t m_written = 0;
    // Where each object begins, by its number; 0 while it is not written.
    std::vector<uint64_t> m_offsets;
    // The page objects of each sheet, by its index; empty until it is added.
    std::vector<std::vector<uint32_t>> m_sheets;
    uint32_t m_information = 0;
    bool m_failed = false;
};

namespace {

// Copies objects of one part, read by qpdf, into the file under numbers of
// the file's own: each object once, with everything it refers to.
class CPartCopier
{
public:
    explicit CPartCopier(PDFPageJoiner::COutput& output) : m_output(output) {}

    // References to the placeholder (an indirect object of the part)
    // become references to the file's object, which is written elsewhere.
    void Bind(const QPDFObjectHandle& placeholder, uint32_t object) { m_numbers[placeholder.getObjGen()] = object; }
    // The file's number of an indirect object of the part; it is written
    // by WriteQueued.
    uint32_t NumberOf(const QPDFObjectHandle& object)
    {
        const auto [at, added] = m_numbers.emplace(object.getObjGen(), 0);
        if (added) {
            at->second = m_output.Reserve();
            m_queue.emplace_back(object, at->second);
        }
        return at->second;
    }
    void WriteQueued()
    {
        while (!m_queue.empty()) {
            auto [object, number] = std::move(m_queue.back());
            m_queue.pop_back();
            Write(object, number);
        }
    }

private:
    void Write(QPDFObjectHandle& object, uint32_t number)
    {
        std::string body;
        if (!object.isStream()) {
            Direct(body, object);
            m_output.WriteObject(number, body);
            return;
        }
        // As it lies in the part: nothing is decoded or compressed again.
        QPDFObjectHandle dictionary = object.getDict();
        const std::shared_ptr<Buffer> data = object.getRawStreamData();
        body = "<<";
        for (const std::string& key : dictionary.getKeys()) {
            if (key == "/Length")
                continue;
            Entry(body, key, dictionary.getKey(key));
        }
        body += ">>";
        m_output.WriteObject(number, body, reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    }
    void Entry(std::string& out, const std::string& key, QPDFObjectHandle value)
    {
        out += QPDFObjectHandle::newName(key).unparse();
        out += ' ';
        Value(out, value);
        out += ' ';
    }
    void Value(std::string& out, QPDFObjectHandle value)
    {
        if (value.isIndirect())
            AppendReference(out, NumberOf(value));
        else
            Direct(out, value);
    }
    void Direct(std::string& out, QPDFObjectHandle value)
    {
        if (value.isArray()) {
            out += '[';
            for (QPDFObjectHandle item : value.getArrayAsVector()) {
                Value(out, item);
                out += ' ';
            }
            out += ']';
        } else if (value.isDictionary()) {
            out += "<<";
            for (const std::string& key : value.getKeys())
                Entry(out, key, value.getKey(key));
            out += ">>";
        } else if (value.isStream()) {
            // A stream is always indirect; a direct one cannot be read.
            throw std::runtime_error("a direct stream in a part");
        } else {
            out += value.unparse();
        }
    }

    PDFPageJoiner::COutput& m_output;
    std::map<QPDFObjGen, uint32_t> m_numbers;
    std::vector<std::pair<QPDFObjectHandle, uint32_t>> m_queue;
};

// An object of the part that stands for one of the file's (see
// CPartCopier::Bind). Not null: qpdf takes a key whose value is null, even
// through a reference, for one that is not there.
QPDFObjectHandle Placeholder(QPDF& input)
{
    return input.makeIndirectObject(QPDFObjectHandle::newDictionary());
}

// Writes a deflated stream over the sheet as a form; its resources, when
// given, are a dictionary's text.
uint32_t WriteFormObject(PDFPageJoiner::COutput& output, const std::string& deflated, const std::string& resources)
{
    const uint32_t object = output.Reserve();
    std::string body = "<< /Subtype /Form /BBox " + output.Box() + " /Filter /FlateDecode ";
    if (!resources.empty())
        body += "/Resources " + resources + " ";
    body += ">>";
    output.WriteObject(object, body, deflated.data(), deflated.size());
    return object;
}

// A run of strokes as a form: its content with the stroke forms and the
// alpha states it names (see tagPDFINKRUN). The run's streams are emptied
// as they are written.
uint32_t WriteInkForm(PDFPageJoiner::COutput& output, tagPDFINKRUN& run)
{
    std::string resources = "<< /XObject <<";
    for (size_t i = 0; i < run.forms.size(); ++i) {
        tagPDFINKFORM& form = run.forms[i];
        if (form.object == 0) {
            form.object = WriteFormObject(output, form.stream, std::string());
            std::string().swap(form.stream);
        }
        resources += " /p";
        AppendInteger(resources, static_cast<long long>(i));
        resources += ' ';
        AppendReference(resources, form.object);
    }
    resources += " >> /ExtGState <<";
    for (const uint8_t alpha : run.alphas) {
        resources += " /a";
        AppendInteger(resources, alpha);
        resources += " << /Type /ExtGState /CA ";
        AppendShortest(resources, static_cast<double>(alpha) / 255.0);
        resources += " >>";
    }
    resources += " >> >>";
    const uint32_t object = WriteFormObject(output, run.content, resources);
    run = tagPDFINKRUN();
    return object;
}

// Writes a stream of plain text (a few operators), not deflated.
uint32_t WritePlainStream(PDFPageJoiner::COutput& output, const std::string& text)
{
    const uint32_t object = output.Reserve();
    output.WriteObject(object, "<<>>", text.data(), text.size());
    return object;
}

// Writes part `index` (an ink run or a one-page file) as a form; its number.
uint32_t WritePartForm(PDFPageJoiner::COutput& output, tagPDFSHEETPART& part, const std::string& name)
{
    if (part.ink)
        return WriteInkForm(output, part.run);
    uint32_t object = 0;
    {
        std::unique_ptr<QPDF> input = OpenPart(part.pdf, name);
        QPDFObjectHandle form = PartForm(*input);
        if (!form.isStream())
            return 0;
        CPartCopier copier(output);
        object = copier.NumberOf(form);
        copier.WriteQueued();
    }
    std::string().swap(part.pdf);
    return object;
}

// Paints the forms over the first part's page, in order, each from the
// sheet's own coordinates whatever the page's content left set.
void LayerForms(QPDF& input, QPDFPageObjectHelper& page, const std::vector<uint32_t>& forms, CPartCopier& copier,
                PDFPageJoiner::COutput& output)
{
    QPDFObjectHandle resources = page.getAttribute("/Resources", true);
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        page.getObjectHandle().replaceKey("/Resources", resources);
    }
    QPDFObjectHandle objects = resources.getKey("/XObject");
    if (!objects.isDictionary()) {
        objects = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", objects);
    }
    std::string painted = "Q\n";
    for (size_t i = 0; i < forms.size(); ++i) {
        const std::string key = "/VtPart" + std::to_string(i + 1);
        QPDFObjectHandle placeholder = Placeholder(input);
        copier.Bind(placeholder, forms[i]);
        objects.replaceKey(key, placeholder);
        painted += "q " + key + " Do Q\n";
    }
    const auto bound = [&](const std::string& text) {
        QPDFObjectHandle placeholder = Placeholder(input);
        copier.Bind(placeholder, WritePlainStream(output, text));
        return placeholder;
    };
    QPDFObjectHandle contents = QPDFObjectHandle::newArray();
    contents.appendItem(bound("q\n"));
    QPDFObjectHandle original = page.getObjectHandle().getKey("/Contents");
    if (original.isArray()) {
        for (const QPDFObjectHandle& item : original.getArrayAsVector())
            contents.appendItem(item);
    } else if (original.isStream()) {
        contents.appendItem(original);
    }
    contents.appendItem(bound(painted));
    page.getObjectHandle().replaceKey("/Contents", contents);
}

} // namespace

PDFPageJoiner::PDFPageJoiner(ByteWriter write, double sheetWidth, double sheetHeight)
    : m_output(std::make_unique<COutput>(std::move(write), sheetWidth, sheetHeight))
{}

PDFPageJoiner::~PDFPageJoiner() = default;

uint32_t PDFPageJoiner::WriteForm(const std::string& deflated)
{
    std::lock_guard<std::mutex> guard(m_output->lock);
    uint32_t object = 0;
    const HRESULT hr = Guarded([&]() -> HRESULT {
        object = WriteFormObject(*m_output, deflated, std::string());
        return S_OK;
    });
    if (FAILED(hr) || m_output->Failed()) {
        m_output->Fail();
        return 0;
    }
    return object;
}

HRESULT PDFPageJoiner::AddSheet(size_t index, std::vector<tagPDFSHEETPART>& parts, bool recorded)
{
    std::lock_guard<std::mutex> guard(m_output->lock);
    COutput& output = *m_output;
    const HRESULT hr = Guarded([&]() -> HRESULT {
        if (output.Failed() || parts.empty() || parts.front().ink)
            return E_FAIL;
        const std::string name = "page " + std::to_string(index + 1);
        // The later parts first: the first one's page names them.
        std::vector<uint32_t> forms;
        for (size_t i = 1; i < parts.size(); ++i) {
            forms.push_back(WritePartForm(output, parts[i], name + ", part " + std::to_string(i + 1)));
            if (forms.back() == 0)
                return E_FAIL;
        }
        std::unique_ptr<QPDF> input = OpenPart(parts.front().pdf, name);
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*input).getAllPages();
        if (pages.empty() || (parts.size() > 1 && pages.size() != 1))
            return E_FAIL;
        CPartCopier copier(output);
        QPDFObjectHandle tree = Placeholder(*input);
        copier.Bind(tree, kPageTree);
        std::vector<uint32_t> numbers;
        for (QPDFPageObjectHelper& page : pages) {
            if (recorded)
                PaintOnlyFormInPlace(page);
            if (!forms.empty())
                LayerForms(*input, page, forms, copier, output);
            page.getObjectHandle().replaceKey("/Parent", tree);
            numbers.push_back(copier.NumberOf(page.getObjectHandle()));
        }
        if (index == 0) {
            // The first sheet's producer and dates stand for the file.
            QPDFObjectHandle information = input->getTrailer().getKey("/Info");
            if (information.isIndirect() && information.isDictionary())
                output.SetInformation(copier.NumberOf(information));
        }
        copier.WriteQueued();
        output.SetSheetPages(index, std::move(numbers));
        return S_OK;
    });
    // Nothing of the sheet is kept; what is written goes out now.
    parts.clear();
    if (FAILED(hr))
        output.Fail();
    output.Flush();
    return output.Failed() ? (FAILED(hr) ? hr : E_FAIL) : S_OK;
}

HRESULT PDFPageJoiner::Finish(size_t count)
{
    std::lock_guard<std::mutex> guard(m_output->lock);
    return Guarded([&] { return m_output->Finish(count); });
}

HRESULT PDFPageJoiner::JoinSheets(std::vector<std::vector<tagPDFSHEETPART>>& sheets, const std::vector<bool>& recorded,
                                  std::string& joined)
{
    joined.clear();
    const HRESULT hr = JoinSheets(sheets, recorded, [&joined](const char* bytes, size_t count) {
        joined.append(bytes, count);
        return true;
    });
    if (FAILED(hr))
        joined.clear();
    return hr;
}

HRESULT PDFPageJoiner::JoinSheets(std::vector<std::vector<tagPDFSHEETPART>>& sheets, const std::vector<bool>& recorded,
                                  const ByteWriter& write)
{
    if (sheets.empty() || sheets.front().empty() || sheets.front().front().ink)
        return E_FAIL;
    // The sheets' box, as the first part draws it.
    double box[4] = {0.0, 0.0, 0.0, 0.0};
    const HRESULT read = Guarded([&]() -> HRESULT {
        std::unique_ptr<QPDF> first = OpenPart(sheets.front().front().pdf, "page 1");
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*first).getAllPages();
        if (pages.empty())
            return E_FAIL;
        QPDFObjectHandle::Rectangle media = pages.front().getAttribute("/MediaBox", false).getArrayAsRectangle();
        box[2] = media.urx - media.llx;
        box[3] = media.ury - media.lly;
        return S_OK;
    });
    if (FAILED(read))
        return read;
    PDFPageJoiner joiner(write, box[2], box[3]);
    for (size_t i = 0; i < sheets.size(); ++i)
        if (const HRESULT hr = joiner.AddSheet(i, sheets[i], i < recorded.size() && recorded[i]); FAILED(hr))
            return hr;
    return joiner.Finish(sheets.size());
}

HRESULT PDFPageJoiner::Join(const std::vector<std::string>& parts, const std::vector<bool>& recorded,
                            std::string& joined)
{
    // Each part is a sheet of one part.
    std::vector<std::vector<tagPDFSHEETPART>> sheets(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        sheets[i].resize(1);
        sheets[i][0].pdf = parts[i];
    }
    return JoinSheets(sheets, recorded, joined);
}
