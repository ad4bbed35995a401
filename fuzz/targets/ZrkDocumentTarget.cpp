// An older binary document (".zrk"): the compound file is opened through the
// storage layer (libgsf), copied into the temporary storage, its page list,
// page storages and record lists read, and the pages written as a 9.x
// document.
//
// Outcome: Accepted when the conversion succeeded (a bitmap that is no
// picture is left out and does not count); the document it wrote
// must then read back as XML.
#include "targets/FuzzScratch.h"
#include "targets/FuzzTargets.h"
#include "targets/PictureBudget.h"

#include "Base/TinyXmlParse.h"
#include "converter/ZRKdoc.h"

#include <tinyxml.h>

#include <string>

FuzzOutcome FuzzZrkDocument(const uint8_t* data, size_t size)
{
    CFuzzScratch scratch("zrk_document");
    if (!scratch.IsReady() || !scratch.Write("in.zrk", data, size))
        return FuzzOutcome::Rejected;
    // Bitmaps become pictures: their decoding stays small.
    const CFuzzPictureBudget budget;
    HRESULT hr = S_OK;
    {
        ZRK::CZRKdoc document;
        hr = document.ConvertZRKToPWL(scratch.File("in.zrk"), scratch.File("out.pwl"));
    }
    if (FAILED(hr))
        return FuzzOutcome::Rejected;
    TiXmlDocument written;
    FuzzCheck(ParseTinyXmlDocument(written, scratch.Read("out.pwl")) == eXmlParsed,
              "a converted document that is no XML");
    FuzzCheck(written.RootElement() != nullptr && std::string(written.RootElement()->Value()) == "pwl",
              "a converted document without its root");
    return FuzzOutcome::Accepted;
}
