/*
 * Reads and writes the movie's Flash parameters through the PWFObjectTag it keeps. FromXML fills
 * it from the page file's "object" element, ToXML writes it back, and the getters turn single
 * entries into flags and texts for the object and its player. Flags compare a lowercased copy, so
 * "TRUE" and "True" both read as true, while the stored text keeps its case.
 */
#include "activecontent/FlashParameters.h"

#include "foundation/Check.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

bool CFlashParameters::IsLowerCase(const char* name, const char* value)
{
    // Only a copy is lowered, so the kept value keeps its case for ToXML; the value argument must
    // itself be lowercase to ever match.
    CAtlStringA text = m_Params.GetParameter(name);
    text.MakeLower();
    return text == value;
}

CAtlStringA CFlashParameters::ValueOr(const char* name, const char* fallback)
{
    const CAtlStringA value = m_Params.GetParameter(name);
    // An absent parameter and one present with an empty value both give the fallback; for example,
    // wmode="" reads as "Window".
    return value.IsEmpty() ? CAtlStringA(fallback) : value;
}

bool CFlashParameters::GetLoopParam()
{
    const CAtlStringA value = m_Params.GetParameter("loop");
    // "1" is matched exactly, so "01" or "yes" read as false, while an empty value reads as true.
    return value.IsEmpty() || value == "1" || IsLowerCase("loop", "true");
}

void CFlashParameters::SetLoopParam(bool loop)
{
    // Writes the lowercase words, which GetLoopParam reads back as the same flag.
    m_Params.SetParameter("loop", loop ? "true" : "false");
}

bool CFlashParameters::GetPlayingParam()
{
    return IsLowerCase("playing", "true");
}

bool CFlashParameters::GetMenuParam()
{
    return IsLowerCase("menu", "true");
}

bool CFlashParameters::GetDeviceFontParam()
{
    return IsLowerCase("devicefont", "true");
}

void CFlashParameters::GetQualityParam(CAtlStringA& quality)
{
    quality = ValueOr("quality", "High");
}

void CFlashParameters::GetScaleModeParam(CAtlStringA& mode)
{
    mode = ValueOr("scalemode", "Default (Show All)");
}

void CFlashParameters::GetWModeParam(CAtlStringA& mode)
{
    mode = ValueOr("wmode", "Window");
}

void CFlashParameters::SetWindowtypeObjectParam(const CAtlStringA& type)
{
    m_Params.SetParameter("windowtype", type);
}

bool CFlashParameters::IsBorderlessWindowtype()
{
    return IsLowerCase("windowtype", "borderless");
}

bool CFlashParameters::IsProtectedWindowtype()
{
    return IsLowerCase("windowtype", "protected");
}

bool CFlashParameters::IsTransparentWMode()
{
    return IsLowerCase("wmode", "transparent");
}

void CFlashParameters::FromXML(TiXmlElement* object)
{
    if (object == nullptr)
        return;
    // Every child element counts, whatever its tag; a child without "name" or "value" still passes
    // empty text to SetParameter.
    for (TiXmlElement* param = object->FirstChildElement(); param != nullptr; param = param->NextSiblingElement()) {
        CAtlStringA name;
        CAtlStringA value;
        constexpr const char* kMissingIsEmpty = "a missing attribute reads as an empty text";
        IgnoreResult(CXMLElementReader::GetTextAttributeFromNode(param, "name", name), kMissingIsEmpty);
        IgnoreResult(CXMLElementReader::GetTextAttributeFromNode(param, "value", value), kMissingIsEmpty);
        m_Params.SetParameter(name, value);
    }
}

HRESULT CFlashParameters::ToXML(IORVELXMLWriter* writer) const
{
    if (m_Params.GetCount() == 0)
        return S_OK;
    HRESULT hr = writer->startElement("object");
    CAtlStringA name;
    CAtlStringA value;
    // GetAt answers false past the last index, which ends the loop; each write is still made after
    // an earlier one failed, so the elements are closed.
    for (int i = 0; m_Params.GetAt(i, name, value); i++) {
        KeepFirstFailure(hr, writer->startElement("param"));
        KeepFirstFailure(hr, writer->WriteTextAttribute("name", name.GetString()));
        KeepFirstFailure(hr, writer->WriteTextAttribute("value", value.GetString()));
        KeepFirstFailure(hr, writer->endElement("param"));
    }
    KeepFirstFailure(hr, writer->endElement("object"));
    return hr;
}
