/*
 * Writes XML to an IStream. CMyWriter gathers tags, attributes and text in a 64 KiB block and
 * hands the block to the stream when it is full, on get_output and when the writer goes. A start
 * tag stays open after startElement so attributes can follow it and so endElement can close an
 * empty element with "/>"; content or a child closes it with ">" first. Once a stream write fails,
 * that result is kept and returned by later writes. One subclass writes to a file stream from
 * CStreamFactory, the other to an in-memory buffer whose text get_output returns. The
 * IORVELXMLWriter helpers turn numbers, colours, bytes and lists into text attributes or CDATA
 * sections through these virtual calls.
 */
#include "foundation/ORVELXMLWriter.h"

#include "foundation/Base64.h"
#include "foundation/NumberText.h"
#include "foundation/ResultCodes.h"
#include "foundation/StreamFactory.h"
#include "foundation/WriteableBufferStream.h"
#include "foundation/XMLElementReader.h"

#include "Base/Utf8Text.h"
#include "foundation/Check.h"

#include <tinyxml.h>

#include <cstring>
#include <memory>
#include <string_view>

namespace {

// Every writer writes only through this stream; the counted reference is
// taken by the subclass that makes it. Pieces are gathered in a block of the
// writer's own and handed to the stream when the block is full, at
// get_output and at release, so that a point of ink costs a few copies
// instead of a dozen virtual stream writes. A failed hand-over is reported by
// the call that caused it and by every call after it.
class CMyWriter : public TRefCounted<IORVELXMLWriter>
{
public:
    ~CMyWriter() override
    {
        // The subclass flushed (it owns the stream's final step).
        if (m_pStream != nullptr)
            m_pStream->Release();
    }

    HRESULT QueryInterface(REFIID, void**) override { return E_NOTIMPL; }

    HRESULT OutputXMLHeader() override { return Put("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"); }
    HRESULT OutputSVGBlockForExport(const char* text) override { return WriteRaw(text); }

    // Any open start tag is closed before the new one, and the name is written unescaped.
    // startElement("a"), startElement("b"), endElement("b"), endElement("a") writes "<a><b/></a>".
    HRESULT startElement(const char* name) override
    {
        HRESULT hr = CloseStartTag();
        KeepFirstFailure(hr, Put("<"));
        KeepFirstFailure(hr, WriteRaw(name));
        m_bStartTagOpen = true;
        return hr;
    }

    HRESULT endElement(const char* name) override
    {
        HRESULT hr = S_OK;
        // A tag still open means nothing was written inside, so the element closes itself and the
        // name is not used.
        if (m_bStartTagOpen) {
            hr = Put("/>");
        } else {
            hr = Put("</");
            KeepFirstFailure(hr, WriteRaw(name));
            KeepFirstFailure(hr, Put(">"));
        }
        m_bStartTagOpen = false;
        return hr;
    }

    // Attributes go wherever the output stands and do not check the tag, so they must come right
    // after startElement, before any content or child.
    HRESULT WriteTextAttribute(const char* name, const char* value) override
    {
        return WriteAttribute(name, value, nullptr, nullptr);
    }

    // The pieces are escaped one after another into a single value; value3 is used only when
    // value2 is given.
    HRESULT WriteLongTextAttribute(const char* name, const char* value1, const char* value2,
                                   const char* value3) override
    {
        return WriteAttribute(name, value1, value2, value3);
    }

    HRESULT WriteTextAttributeW(const char* name, const CAtlString& value) override
    {
        return WriteTextAttribute(name, MakeUTF8StringFromUnicodeString(value));
    }

    HRESULT WriteEscapedElementContents(const char* text) override
    {
        HRESULT hr = CloseStartTag();
        KeepFirstFailure(hr, WriteEscaped(text));
        return hr;
    }

    // Written as it stands, without escaping, so the caller's text must already be well-formed
    // markup or plain text.
    HRESULT WriteElementContents(const char* text) override
    {
        HRESULT hr = CloseStartTag();
        KeepFirstFailure(hr, WriteRaw(text));
        return hr;
    }

protected:
    // The writer takes over the reference the caller had, and the base destructor releases it.
    void SetStream(IStream* stream) { m_pStream = stream; }

    // Hands what the block holds to the stream.
    HRESULT Flush()
    {
        // The count is cleared before the write, so a failed hand-over drops the block rather than
        // sending it again. An empty block returns the kept failure, if there is one.
        const size_t used = m_nUsed;
        m_nUsed = 0;
        return used == 0 ? m_hrFailed : WriteToStream(m_block.get(), used);
    }

private:
    static constexpr size_t kBlockSize = 64 * 1024;

    HRESULT WriteAttribute(const char* name, const char* value1, const char* value2, const char* value3)
    {
        HRESULT hr = Put(" ");
        KeepFirstFailure(hr, WriteRaw(name));
        KeepFirstFailure(hr, Put("=\""));
        KeepFirstFailure(hr, WriteEscaped(value1));
        if (value2 != nullptr) {
            KeepFirstFailure(hr, WriteEscaped(value2));
            if (value3 != nullptr)
                KeepFirstFailure(hr, WriteEscaped(value3));
        }
        KeepFirstFailure(hr, Put("\""));
        return hr;
    }

    HRESULT CloseStartTag()
    {
        if (!m_bStartTagOpen)
            return S_OK;
        m_bStartTagOpen = false;
        return Put(">");
    }

    // A short write counts as E_FAIL. Once a failure is kept, nothing more reaches the stream, and
    // that result comes back from every later call.
    HRESULT WriteToStream(const char* bytes, size_t count)
    {
        if (FAILED(m_hrFailed))
            return m_hrFailed;
        ULONG written = 0;
        HRESULT hr = m_pStream->Write(bytes, static_cast<ULONG>(count), &written);
        if (SUCCEEDED(hr) && written != count)
            hr = E_FAIL;
        if (FAILED(hr))
            m_hrFailed = hr;
        return hr;
    }

    HRESULT WriteBytes(const char* bytes, size_t count)
    {
        if (m_pStream == nullptr)
            return E_FAIL;
        // A piece that fits is copied, and the kept result is returned so an earlier failure still
        // shows. Otherwise, with 60 KiB used and 8 KiB to add, the 60 KiB go to the stream and the
        // 8 KiB start the emptied block. A piece of 64 KiB or more skips the block and goes
        // straight to the stream.
        if (count <= kBlockSize - m_nUsed) {
            std::memcpy(m_block.get() + m_nUsed, bytes, count);
            m_nUsed += count;
            return m_hrFailed;
        }
        HRESULT hr = Flush();
        if (FAILED(hr))
            return hr;
        if (count >= kBlockSize)
            return WriteToStream(bytes, count);
        std::memcpy(m_block.get(), bytes, count);
        m_nUsed = count;
        return S_OK;
    }

    template <size_t N>
    HRESULT Put(const char (&literal)[N])
    {
        // N counts the literal's terminating zero, so Put("/>") writes 2 bytes.
        return WriteBytes(literal, N - 1);
    }

    HRESULT WriteRaw(const char* text)
    {
        if (m_pStream == nullptr)
            return E_FAIL;
        return text != nullptr ? WriteBytes(text, std::strlen(text)) : S_OK;
    }

    // Runs of ordinary bytes are copied as they stand between the entities.
    // A byte that is not UTF-8 becomes U+FFFD: written as it stands it would
    // make the file ill-formed, and a reader could take the markup after it
    // for part of the character.
    HRESULT WriteEscaped(const char* text)
    {
        if (m_pStream == nullptr)
            return E_FAIL;
        if (text == nullptr)
            return S_OK;
        const char* run = text;
        const char* at = text;
        HRESULT hr = S_OK;
        // "a<b" writes the run "a", then "&lt;", then the final run "b". ASCII other than the five
        // markup characters stays in the run, as does each whole sequence that CharacterLength
        // accepts.
        while (*at != 0) {
            std::string_view entity;
            size_t length = 1;
            switch (*at) {
            case '&':
                entity = "&amp;";
                break;
            case '\'':
                entity = "&apos;";
                break;
            case '"':
                entity = "&quot;";
                break;
            case '<':
                entity = "&lt;";
                break;
            case '>':
                entity = "&gt;";
                break;
            default:
                if (static_cast<unsigned char>(*at) < 0x80) {
                    ++at;
                    continue;
                }
                length = Utf8Text::CharacterLength(at, 4);
                if (length != 0) {
                    at += length;
                    continue;
                }
                // Only the rejected byte is replaced; scanning resumes at the byte after it.
                length = 1;
                entity = "\xEF\xBF\xBD";
                break;
            }
            KeepFirstFailure(hr, WriteBytes(run, static_cast<size_t>(at - run)));
            KeepFirstFailure(hr, WriteBytes(entity.data(), entity.size()));
            at += length;
            run = at;
        }
        KeepFirstFailure(hr, WriteBytes(run, static_cast<size_t>(at - run)));
        return hr;
    }

    IStream* m_pStream = nullptr;
    // True from startElement until content, a child or endElement closes the tag.
    bool m_bStartTagOpen = false;
    std::unique_ptr<char[]> m_block{new char[kBlockSize]};
    // Bytes at the start of m_block not yet handed to the stream.
    size_t m_nUsed = 0;
    // The first failed stream result; S_OK until one fails.
    HRESULT m_hrFailed = S_OK;
};

// The text lands in the file, so get_output only flushes and returns an empty string.
class CMyFileWriter : public CMyWriter
{
public:
    // Takes over the factory's reference to the stream.
    explicit CMyFileWriter(IStream* stream) { SetStream(stream); }
    // The stream finishes the file when released, so it must have every byte.
    ~CMyFileWriter() override { IgnoreResult(Flush(), "a writer going away has no one to tell"); }
    CAtlStringA get_output() override
    {
        IgnoreResult(Flush(), "a failed flush shows at the close, which is checked");
        return CAtlStringA();
    }
};

class CMyStringWriter : public CMyWriter
{
public:
    // The buffer stream gets a reference of its own here, released in the destructor; the base
    // destructor then releases m_pStream, which is the same object.
    CMyStringWriter()
    {
        m_pBufferStream = new CWriteableBufferStream();
        m_pBufferStream->AddRef();
        SetStream(m_pBufferStream);
    }
    ~CMyStringWriter() override { m_pBufferStream->Release(); }

    // Nothing the writer writes holds a zero byte, so the text is all of it.
    CAtlStringA get_output() override
    {
        // After a failed flush the text would be incomplete, so an empty string is returned
        // instead.
        if (FAILED(Flush()))
            return CAtlStringA();
        return m_pBufferStream->DetachText();
    }

private:
    CWriteableBufferStream* m_pBufferStream = nullptr;
};

// A factory failure or a null stream gives E_FAIL and a null writer.
HRESULT MakeFileWriter(IORVELXMLWriter** ppWriter, HRESULT made, IStream* stream)
{
    if (FAILED(made) || stream == nullptr) {
        *ppWriter = nullptr;
        return E_FAIL;
    }
    *ppWriter = new CMyFileWriter(stream);
    return S_OK;
}

} // namespace

HRESULT IORVELXMLWriter::CreateORVELXMLWriter(IORVELXMLWriter** ppWriter, const COrvelFilePath& path)
{
    if (ppWriter == nullptr)
        return E_POINTER;
    IStream* stream = nullptr;
    const HRESULT made = CStreamFactory::CreateWritableFileStream(&stream, path);
    return MakeFileWriter(ppWriter, made, stream);
}

HRESULT IORVELXMLWriter::CreateORVELXMLWriterCompressed(IORVELXMLWriter** ppWriter, const COrvelFilePath& path)
{
    if (ppWriter == nullptr)
        return E_POINTER;
    IStream* stream = nullptr;
    const HRESULT made = CStreamFactory::CreateWritableCompressedFileStream(&stream, path);
    return MakeFileWriter(ppWriter, made, stream);
}

HRESULT IORVELXMLWriter::CreateORVELXMLWriterOnString(IORVELXMLWriter** ppWriter)
{
    if (ppWriter == nullptr)
        return E_POINTER;
    *ppWriter = new CMyStringWriter();
    return S_OK;
}

HRESULT IORVELXMLWriter::WriteFloatAttribute(const char* name, float value)
{
    // Two decimals: 1.5f is written as "1.50".
    return WriteTextAttribute(name, FixedText(value, 2).c_str());
}

HRESULT IORVELXMLWriter::WriteLongAttribute(const char* name, LONG value)
{
    return WriteTextAttribute(name, IntegerText(value).c_str());
}

HRESULT IORVELXMLWriter::WriteBOOLAttribute(const char* name, bool value)
{
    return WriteTextAttribute(name, value ? "1" : "0");
}

HRESULT IORVELXMLWriter::WriteColorAttribute(const char* name, COLORREF color)
{
    // Both of these values are written as "none". Any other colour becomes #rrggbb from its red,
    // green and blue bytes: red 255, green 128, blue 0 gives "#ff8000".
    if (color == 0xFFFFFFFEu || color == 0xFFFFFFFFu)
        return WriteTextAttribute(name, "none");
    static const char kHex[] = "0123456789abcdef";
    const BYTE parts[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
    // The rest of the array starts zeroed; the last byte is set again as the terminator.
    char text[8] = {'#'};
    for (int i = 0; i < 3; ++i) {
        text[1 + 2 * i] = kHex[parts[i] >> 4];
        text[2 + 2 * i] = kHex[parts[i] & 0x0F];
    }
    text[7] = 0;
    return WriteTextAttribute(name, text);
}

HRESULT IORVELXMLWriter::WriteBase64Attribute(const char* name, const BYTE* bytes, DWORD length)
{
    static const char kPrefix[] = "data:;base64,";
    DWORD needed = 0;
    // The first call only asks for the encoded length, and the second fills the space after the
    // prefix. When needed is 0 the second call is skipped and only the prefix is written.
    encode64(bytes, length, nullptr, 0, &needed);
    std::string text(kPrefix);
    const size_t prefixLength = text.size();
    text.resize(prefixLength + needed);
    if (needed > 0 && encode64(bytes, length, text.data() + prefixLength, needed, nullptr) == 0)
        return E_FAIL;
    return WriteTextAttribute(name, text.c_str());
}

HRESULT IORVELXMLWriter::WriteCommaSeperatedArrayAttribute(const char* name, const CAtlArray<CAtlStringA>& values)
{
    // An empty list writes no attribute at all; ["a", "b"] gives "a,b".
    if (values.GetCount() == 0)
        return S_OK;
    CAtlStringA joined = values[0];
    for (UINT i = 1; i < values.GetCount(); ++i) {
        joined += ',';
        joined += values[i];
    }
    return WriteTextAttribute(name, joined);
}

HRESULT IORVELXMLWriter::WriteElementValue(const char* text)
{
    return WriteEscapedElementContents(text);
}

HRESULT IORVELXMLWriter::WriteSimpleTextElement(const char* name, const char* text)
{
    // All three calls run even after a failure, so startElement and endElement stay paired; the
    // first failure in call order is returned.
    const HRESULT started = startElement(name);
    const HRESULT written = WriteElementContents(text);
    const HRESULT ended = endElement(name);
    return FAILED(started) ? started : FAILED(written) ? written : ended;
}

HRESULT IORVELXMLWriter::WriteEscapedSimpleTextElement(const char* name, const char* text)
{
    const HRESULT started = startElement(name);
    const HRESULT written = WriteEscapedElementContents(text);
    const HRESULT ended = endElement(name);
    return FAILED(started) ? started : FAILED(written) ? written : ended;
}

HRESULT IORVELXMLWriter::WriteCDATAElement(const char* text)
{
    // The opening marker goes through WriteElementContents, which closes any open start tag first.
    // "x]]>y" comes out as "<![CDATA[x]]]]><![CDATA[>y]]>": each piece keeps the "]]", and the
    // rest starts at the ">".
    HRESULT hr = WriteElementContents("<![CDATA[");
    // The end marker cannot stand inside a section: end the section between
    // "]]" and ">" and open a new one, which a reader joins back together.
    const char* rest = text != nullptr ? text : "";
    for (const char* end = std::strstr(rest, "]]>"); end != nullptr; end = std::strstr(rest, "]]>")) {
        const std::string piece(rest, static_cast<size_t>(end - rest) + 2);
        if (SUCCEEDED(hr))
            hr = WriteElementContents(piece.c_str());
        if (SUCCEEDED(hr))
            hr = WriteElementContents("]]><![CDATA[");
        rest = end + 2;
    }
    if (SUCCEEDED(hr))
        hr = WriteElementContents(rest);
    if (SUCCEEDED(hr))
        hr = WriteElementContents("]]>");
    return hr;
}

HRESULT IORVELXMLWriter::WriteEscapedCDATAElement(const char* text)
{
    // Entities written inside the section are read back literally, not as the characters they
    // name.
    HRESULT hr = WriteElementContents("<![CDATA[");
    if (SUCCEEDED(hr))
        hr = WriteEscapedElementContents(text);
    if (SUCCEEDED(hr))
        hr = WriteElementContents("]]>");
    return hr;
}

HRESULT IORVELXMLWriter::CopyFileToXMLWriter(const COrvelFilePath& path)
{
    IStream* stream = nullptr;
    if (FAILED(CStreamFactory::CreateReadableStreamOnFile(&stream, path)) || stream == nullptr)
        return E_FAIL;
    // The buffer has one spare byte for the zero that WriteElementContents needs. The loop ends on
    // a failed read, an empty read or a failed write, and the result that ended it is returned.
    constexpr ULONG kChunk = 4096;
    std::unique_ptr<char[]> buffer(new char[kChunk + 1]);
    HRESULT hr = S_OK;
    for (;;) {
        ULONG got = 0;
        hr = stream->Read(buffer.get(), kChunk, &got);
        if (FAILED(hr) || got == 0)
            break;
        buffer[got] = 0;
        const HRESULT written = WriteElementContents(buffer.get());
        if (FAILED(written)) {
            hr = written;
            break;
        }
    }
    stream->Release();
    return hr;
}

HRESULT IORVELXMLWriter::CopyElementToXMLWriter(TiXmlElement* element)
{
    if (element == nullptr)
        return E_INVALIDARG;
    CAtlStringA name;
    HRESULT hr = CXMLElementReader::GetNodeName(element, name);
    // Attributes are written while this start tag is still open, then the text, then element
    // children recursively; other child nodes are passed over.
    KeepFirstFailure(hr, startElement(name));
    for (TiXmlAttribute* attribute = element->FirstAttribute(); attribute != nullptr; attribute = attribute->Next())
        KeepFirstFailure(hr, WriteTextAttribute(attribute->Name(), attribute->Value()));
    CAtlStringA text;
    if (SUCCEEDED(CXMLElementReader::GetElementValue(element, text)))
        KeepFirstFailure(hr, name == CAtlStringA("persistence") ? WriteCDATAElement(text) : WriteElementValue(text));
    for (TiXmlNode* child = element->FirstChild(); child != nullptr; child = child->NextSibling()) {
        if (child->ToElement() != nullptr)
            KeepFirstFailure(hr, CopyElementToXMLWriter(child->ToElement()));
    }
    // endElement runs even after a failure, pairing the startElement above.
    KeepFirstFailure(hr, endElement(name));
    return hr;
}
