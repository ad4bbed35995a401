// ORVELSax: the gallery's small streaming XML reader. Collections can be
// large, so no document tree is built: the reader walks the bytes once and
// calls a content handler for every start and end tag, handing over views
// into the document's bytes instead of copies; text is decoded only when a
// handler asks for it.
//
// It reads the subset of XML that gallery files use (a declaration, a
// document type declaration, processing instructions, comments, CDATA
// sections, elements with double-quoted attributes and the predefined
// entities), checks well-formedness only as far as it needs to, and does
// no namespace processing: prefixes stay part of the names ("lom:string").
// It keeps no state between documents and never recurses, so any input is
// read in time linear in its length.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/WinTypes.h"

// A view of bytes in the document; valid as long as the document is.
class ORVELSaxString
{
public:
    ORVELSaxString() = default;
    ORVELSaxString(const char* start, unsigned long length) : m_start(start), m_length(length) {}
    explicit ORVELSaxString(const char* text);

    const char* start() const { return m_start; }
    unsigned long length() const { return m_length; }

    // Equal lengths and bytes.
    bool operator==(const ORVELSaxString& other) const;
    bool operator!=(const ORVELSaxString& other) const { return !(*this == other); }
    // The bytes match and the C string ends exactly at the view's length.
    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !(*this == text); }
    // Null start or no bytes.
    bool operator!() const { return m_start == nullptr || m_length == 0; }
    explicit operator bool() const { return !!*this; }

    // The raw bytes.
    CAtlStringA text() const;
    // The decoded text: comments dropped, CDATA content kept as it is, the
    // five predefined entities and hexadecimal character references
    // replaced, the UTF-8 bytes made UTF-16. Any other reference (decimal,
    // another name, a hexadecimal one without ";" or naming no character)
    // empties the whole value. An empty view gives EmptyString's text.
    CAtlString value() const;

private:
    const char* m_start = nullptr;
    unsigned long m_length = 0;
};

// The shared empty view: null start, no bytes.
extern const ORVELSaxString EmptyORVELSaxString;

// The attributes of one start tag; one list is reused for every tag.
class ORVELSaxAttributes
{
public:
    // Room for this many; a tag needing the last slot is refused, so an
    // element has at most Capacity - 1 attributes.
    static constexpr unsigned long Capacity = 20;

    unsigned long GetCount() const { return m_count; }
    const ORVELSaxString& GetName(unsigned long index) const { return m_names[index]; }
    const ORVELSaxString& GetValueAt(unsigned long index) const { return m_values[index]; }
    // The index of the first attribute with that qualified name, or the
    // count.
    unsigned long IndexOf(const char* name) const;
    // Its value, or the empty view when absent (or given without "=").
    const ORVELSaxString& GetValue(const char* name) const;

    // The reader's: empties the list for the next tag; adds an attribute,
    // false when it would take the last slot.
    void Clear() { m_count = 0; }
    bool Append(const ORVELSaxString& name, const ORVELSaxString& value);

private:
    unsigned long m_count = 0;
    ORVELSaxString m_names[Capacity];
    ORVELSaxString m_values[Capacity];
};

// What the reader calls. Every operation returns S_OK to go on; any other
// value stops the reading and becomes its result. position is the reader's
// byte offset when it calls, length the document's length.
class ORVELSaxContentHandler
{
public:
    virtual ~ORVELSaxContentHandler() = default;
    virtual HRESULT startDocument() { return S_OK; }
    virtual HRESULT endDocument() { return S_OK; }
    // text: the element's first text (up to its first child or its end),
    // empty when only white space and comments come before that.
    virtual HRESULT startElement(const ORVELSaxString& /*uri*/, const ORVELSaxString& /*localName*/,
                                 const ORVELSaxString& /*qualifiedName*/, const ORVELSaxAttributes& /*attributes*/,
                                 const ORVELSaxString& /*text*/, unsigned long /*position*/,
                                 unsigned long /*length*/)
    {
        return S_OK;
    }
    virtual HRESULT endElement(const ORVELSaxString& /*uri*/, const ORVELSaxString& /*localName*/,
                               const ORVELSaxString& /*qualifiedName*/, unsigned long /*position*/,
                               unsigned long /*length*/)
    {
        return S_OK;
    }
    // Not called by this reader: processing instructions are passed over.
    virtual HRESULT processingInstruction(const ORVELSaxString& /*target*/, const ORVELSaxString& /*data*/,
                                          unsigned long /*position*/, unsigned long /*length*/)
    {
        return S_OK;
    }
};

class ORVELSax
{
public:
    // S_OK, a handler's stop value, or E_FAIL for a document it cannot read
    // (no element at all, a declaration, tag or attribute running past the
    // end, too many attributes, unclosed elements, a NUL byte anywhere).
    [[nodiscard]] static HRESULT ReadXml(const char* data, unsigned long length, ORVELSaxContentHandler* handler);
    // The whole file read into memory first (its failure is returned).
    [[nodiscard]] static HRESULT ReadXmlFile(const COrvelFilePath& path, ORVELSaxContentHandler* handler);
};
