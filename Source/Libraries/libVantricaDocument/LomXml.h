// The pieces of the learning-object metadata ("lom:" elements) that every
// writer of it shares, the gallery item's manifest and a gallery record
// alike. Each answers the writer's first failure.
#pragma once

#include "foundation/WinTypes.h"

#include <string>

class CAtlString;
class IORVELXMLWriter;

namespace LomXml {

// <name>text</name>, the text as it stands (it is ours).
[[nodiscard]] HRESULT Simple(IORVELXMLWriter* writer, const char* name, const char* text);
// The same with the text escaped.
[[nodiscard]] HRESULT Escaped(IORVELXMLWriter* writer, const char* name, const std::string& text);
// <lom:string language="...">text</lom:string>, the text escaped.
[[nodiscard]] HRESULT LanguageString(IORVELXMLWriter* writer, const CAtlString& language, const std::string& text);
// <name><lom:source>LOMv1.0</lom:source><lom:value>value</lom:value></name>.
[[nodiscard]] HRESULT SourceValue(IORVELXMLWriter* writer, const char* name, const char* value);
// What a writer on a string has written so far.
std::string WrittenText(IORVELXMLWriter* writer);

} // namespace LomXml
