/*
 * Builds the XML text on a writer that writes to a string: the optional header first, then the
 * caller's writes, and only when every step succeeds is the output copied into text.
 */
#include "libVantricaDocument/XMLText.h"

#include "foundation/ComPtr.h"
#include "foundation/ORVELXMLWriter.h"

HRESULT WriteXMLText(eXMLHeader header, const std::function<HRESULT(IORVELXMLWriter*)>& write, CAtlStringA& text)
{
    CComPtr<IORVELXMLWriter> writer;
    HRESULT hr = IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer);
    if (FAILED(hr))
        return hr;
    if (header == eXMLHeader::With) {
        hr = writer->OutputXMLHeader();
        if (FAILED(hr))
            return hr;
    }
    hr = write(writer);
    if (FAILED(hr))
        return hr;
    text = writer->get_output();
    return S_OK;
}
