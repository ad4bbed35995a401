// CTinySAXParser reads an XML document from a byte stream in one pass and
// reports what it meets to an ITinySAXNotifier, without building a tree. It
// exists for the 9.x documents, whose attribute values can hold many
// megabytes of base64 (pictures, sounds, movies): such a value is decoded
// while it is read and goes straight into a file that the notifier names.
//
// It knows only the subset of XML those documents use: a declaration first
// (after white space), then one root element with attributes, text, CDATA
// sections without "]" and child elements; the five named entities. No
// comments, processing instructions or declarations inside the root;
// numeric character references and other entities stay as written. What
// follows the root's end tag is not read.
//
// Results: 0; 0x80070057 for malformed input (also for a name that breaks
// XML's name rules with namespaces, such as ":y", a name of 200 or more
// characters, elements nested deeper than kMaxElementDepth, and a base64
// value that is no base64, whose file is then deleted); 0x8000FFFF when the
// input ends inside an element's content; 0x80004005 when a decoded file
// cannot be written; otherwise the first negative result of the notifier.
#pragma once

#include "converter/SAXReadWindow.h"
#include "converter/TinySAXNotifier.h"

#include <string>

namespace ZRK {

class CTinySAXParser
{
public:
    static constexpr size_t kMaxNameLength = 200; // names this long or longer are refused
    // Deeper nesting is refused: the reader descends one call per element,
    // and no captured element deeper than this could be read into a tree.
    static constexpr int kMaxElementDepth = 512;

    CTinySAXParser() = default;
    CTinySAXParser(const CTinySAXParser&) = delete;
    CTinySAXParser& operator=(const CTinySAXParser&) = delete;

    // Reads the declaration and the root element from the stream's current
    // position. The stream and the notifier are borrowed for the call.
    [[nodiscard]] HRESULT ParseFile(IStream* stream, ITinySAXNotifier* notifier);

    // True when the text is exactly the 13 characters "data:;base64,".
    static bool IsBase64Block(int length, const char* text);

private:
    // The attributes of one start tag as they are read.
    struct Tag
    {
        std::string name;
        CAtlArray<CAtlStringA> names;
        CAtlArray<CAtlStringA> values;
        std::string streamedAttribute; // the last value that went into a file
        COrvelFilePath streamedFile;   // the file that value went into
        bool streamed = false;
    };

    int ReadEscaped(int stop);
    int ReadEntity();
    [[nodiscard]] HRESULT ReadName(std::string& name);
    [[nodiscard]] HRESULT ReadHeader();
    [[nodiscard]] HRESULT ReadElement(int depth);
    [[nodiscard]] HRESULT ReadAttributes(Tag& tag, bool notify);
    [[nodiscard]] HRESULT ReadAttributeValue(Tag& tag, const std::string& attribute, bool notify);
    [[nodiscard]] HRESULT StreamBase64IntoFile(const COrvelFilePath& file, int stop);
    [[nodiscard]] HRESULT ReadContent(int depth);
    [[nodiscard]] HRESULT ReadCDATA();
    [[nodiscard]] HRESULT ReadEndTag(const std::string& name);

    CAtlStringA Path() const { return CAtlStringA(m_path.data(), static_cast<int>(m_path.size())); }

    CSAXReadWindow m_window;
    ITinySAXNotifier* m_notifier = nullptr;
    std::string m_path; // the path of the element whose content is read
};

} // namespace ZRK
