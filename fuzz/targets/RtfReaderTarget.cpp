// RTF as another program or a damaged file may hand it over, read into
// attributed text.
//
// Outcome: Accepted when the reader took it as RTF, Rejected otherwise.
// What was read writes as RTF and reads back to the same text.
#include "targets/FuzzTargets.h"

#include "drawing/RichTextRTF.h"

#include <string_view>

FuzzOutcome FuzzRtfReader(const uint8_t* data, size_t size)
{
    CRichText text;
    if (RichTextRTF::Read(std::string_view(reinterpret_cast<const char*>(data), size), text) != S_OK)
        return FuzzOutcome::Rejected;
    CRichText again;
    FuzzCheck(RichTextRTF::Read(RichTextRTF::Write(text), again) == S_OK, "our RTF was refused");
    FuzzCheck(again.GetText() == text.GetText(), "RTF text did not read back");
    return FuzzOutcome::Accepted;
}
