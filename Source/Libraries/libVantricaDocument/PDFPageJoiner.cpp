#include "libVantricaDocument/PDFPageJoiner.h"

#include "foundation/ResultCodes.h"

// Only the library's own smart pointers, none of its older holder.
#define POINTERHOLDER_TRANSITION 4

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>

namespace {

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

// The joined file keeps the first part's document information (its
// producer and dates).
void CopyDocumentInfo(QPDF& from, QPDF& to)
{
    QPDFObjectHandle info = from.getTrailer().getKey("/Info");
    if (info.isIndirect() && info.isDictionary())
        to.getTrailer().replaceKey("/Info", to.copyForeignObject(info));
}

// One part, read from memory; its name is what qpdf's messages call it.
std::unique_ptr<QPDF> OpenPart(const std::string& part, const std::string& name)
{
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    pdf->processMemoryFile(name.c_str(), part.data(), part.size());
    return pdf;
}

// Runs `work`, which fills `out`; a failure leaves `out` empty and answers
// its code.
template <class Work>
HRESULT Guarded(std::string& out, Work&& work)
{
    out.clear();
    HRESULT hr = E_FAIL;
    try {
        hr = work();
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    } catch (const std::exception&) {
        hr = E_FAIL;
    }
    if (FAILED(hr))
        out.clear();
    return hr;
}

// The sheet's rectangle, in points, as the parts draw it.
QPDFObjectHandle SheetBox(QPDFPageObjectHelper& page)
{
    return page.getAttribute("/MediaBox", false).shallowCopy();
}

// A run of strokes as a form: its content with the stroke forms and the
// alpha states it names (see tagPDFINKRUN). The run's streams are handed
// over and emptied.
QPDFObjectHandle InkForm(QPDF& output, tagPDFINKRUN& run, const QPDFObjectHandle& box)
{
    // The names every form has are made once and shared: a run has
    // thousands of forms. (/Type is optional in a form and left out.)
    const QPDFObjectHandle flate = QPDFObjectHandle::newName("/FlateDecode");
    const QPDFObjectHandle none = QPDFObjectHandle::newNull();
    const QPDFObjectHandle formName = QPDFObjectHandle::newName("/Form");
    const auto makeForm = [&](std::string& data) {
        QPDFObjectHandle form = QPDFObjectHandle::newStream(&output);
        form.replaceStreamData(data, flate, none);
        std::string().swap(data);
        QPDFObjectHandle dictionary = form.getDict();
        dictionary.replaceKey("/Subtype", formName);
        dictionary.replaceKey("/BBox", box);
        return form;
    };
    QPDFObjectHandle paths = QPDFObjectHandle::newDictionary();
    for (size_t i = 0; i < run.paths.size(); ++i)
        paths.replaceKey("/p" + std::to_string(i), makeForm(run.paths[i]));
    run.paths.clear();
    run.paths.shrink_to_fit();
    QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
    for (const uint8_t alpha : run.alphas) {
        QPDFObjectHandle state = QPDFObjectHandle::newDictionary();
        state.replaceKey("/Type", QPDFObjectHandle::newName("/ExtGState"));
        state.replaceKey("/CA", QPDFObjectHandle::newReal(alpha / 255.0, 6));
        states.replaceKey("/a" + std::to_string(alpha), state);
    }
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", paths);
    resources.replaceKey("/ExtGState", states);
    QPDFObjectHandle form = makeForm(run.content);
    form.getDict().replaceKey("/Resources", resources);
    return form;
}

// The content of a one-page part as a form with the part's resources,
// copied into output as it was written: nothing is decoded or compressed
// again. Null when the part has not one page.
QPDFObjectHandle PartForm(QPDF& output, QPDF& input)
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
    dictionary.replaceKey("/BBox", SheetBox(pages.front()));
    dictionary.replaceKey("/Resources", pages.front().getAttribute("/Resources", false));
    return output.copyForeignObject(content);
}

// Paints the parts after the first over the sheet, in order, each as a
// form, from the sheet's own coordinates whatever the first left set. The
// inputs opened stay in `inputs` until the file is written.
bool LayerParts(QPDF& output, QPDFPageObjectHelper& sheet, std::vector<tagPDFSHEETPART>& parts,
                std::vector<std::unique_ptr<QPDF>>& inputs, const std::string& sheetName)
{
    QPDFObjectHandle resources = sheet.getAttribute("/Resources", true);
    if (!resources.isDictionary())
        return false;
    QPDFObjectHandle forms = resources.getKey("/XObject");
    if (!forms.isDictionary()) {
        forms = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", forms);
    }
    const QPDFObjectHandle box = SheetBox(sheet);
    std::string painted = "Q\n";
    for (size_t i = 1; i < parts.size(); ++i) {
        QPDFObjectHandle form;
        if (parts[i].ink) {
            form = InkForm(output, parts[i].run, box);
        } else {
            std::unique_ptr<QPDF> input = OpenPart(parts[i].pdf, sheetName + ", part " + std::to_string(i + 1));
            form = PartForm(output, *input);
            inputs.push_back(std::move(input));
        }
        if (!form.isStream())
            return false;
        const std::string key = "/VtPart" + std::to_string(i);
        forms.replaceKey(key, form);
        painted += "q " + key + " Do Q\n";
    }
    sheet.addPageContents(QPDFObjectHandle::newStream(&output, "q\n"), true);
    sheet.addPageContents(QPDFObjectHandle::newStream(&output, painted), false);
    return true;
}

// Hands what the writer writes to a ByteWriter, in pieces of kPiece bytes:
// the writer's own writes are many and small.
class CByteWriterPipeline : public Pipeline
{
public:
    explicit CByteWriterPipeline(const PDFPageJoiner::ByteWriter& write) : Pipeline("joined PDF", nullptr), m_write(write)
    {
        m_piece.reserve(kPiece);
    }
    void write(unsigned char const* data, size_t len) override
    {
        while (len > 0) {
            const size_t room = std::min(len, kPiece - m_piece.size());
            m_piece.append(reinterpret_cast<const char*>(data), room);
            data += room;
            len -= room;
            if (m_piece.size() == kPiece)
                Flush();
        }
    }
    void finish() override { Flush(); }

private:
    static constexpr size_t kPiece = 256 * 1024;
    void Flush()
    {
        if (!m_piece.empty() && !m_write(m_piece.data(), m_piece.size()))
            throw std::runtime_error("the joined PDF could not be written");
        m_piece.clear();
    }
    const PDFPageJoiner::ByteWriter& m_write;
    std::string m_piece;
};

} // namespace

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
    std::string unused;
    return Guarded(unused, [&]() -> HRESULT {
        if (sheets.empty())
            return E_FAIL;
        std::vector<std::unique_ptr<QPDF>> inputs;
        QPDF output;
        output.emptyPDF();
        QPDFPageDocumentHelper outputPages(output);
        for (size_t i = 0; i < sheets.size(); ++i) {
            std::vector<tagPDFSHEETPART>& parts = sheets[i];
            if (parts.empty() || parts.front().ink)
                return E_FAIL;
            const std::string name = "page " + std::to_string(i + 1);
            std::unique_ptr<QPDF> input = OpenPart(parts.front().pdf, name);
            std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*input).getAllPages();
            if (parts.size() > 1 && pages.size() != 1)
                return E_FAIL;
            for (QPDFPageObjectHelper& page : pages) {
                if (i < recorded.size() && recorded[i])
                    PaintOnlyFormInPlace(page);
                outputPages.addPage(page, false);
            }
            if (i == 0)
                CopyDocumentInfo(*input, output);
            inputs.push_back(std::move(input));
            if (parts.size() > 1) {
                QPDFPageObjectHelper sheet = outputPages.getAllPages().back();
                if (!LayerParts(output, sheet, parts, inputs, name))
                    return E_FAIL;
            }
        }
        QPDFWriter writer(output);
        writer.setMinimumPDFVersion(inputs.front()->getPDFVersion());
        CByteWriterPipeline sink(write);
        writer.setOutputPipeline(&sink);
        writer.write();
        return S_OK;
    });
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
