// Translated texts with colour tags: translators write them, so the splitter
// must end on any text and keep its two arrays in step.
//
// Outcome: always Accepted; every text splits into at least one run.
#include "targets/FuzzTargets.h"

#include "Base/Utf8Text.h"
#include "foundation/ColourMarkUp.h"

#include <string>
#include <string_view>

FuzzOutcome FuzzColourMarkUp(const uint8_t* data, size_t size)
{
    if (size > 1u << 16)
        return FuzzOutcome::Rejected;
    std::u16string units;
    Utf8Text::ToUtf16(reinterpret_cast<const char*>(data), size, units, Utf8Text::eInvalidBecomesFFFD);
    const CAtlString text(units.data(), static_cast<int>(units.size()));

    CAtlStringCArray texts, colours;
    SplitColourMarkUp(text, texts, colours);
    FuzzCheck(texts.GetCount() == colours.GetCount(), "texts and colours differ in number");
    FuzzCheck(texts.GetCount() >= 1, "no run at all");
    // Compared as views: the text may hold zero units, which end C strings.
    const auto view = [](const CAtlString& s) {
        return std::u16string_view(s.GetString(), static_cast<size_t>(s.GetLength()));
    };
    // The runs are found in the text in their order, each colour after the
    // run before it (or it goes on from that run, or is the default): one
    // walk through the text, not a search of all of it per run.
    int total = 0;
    size_t at = 0;
    for (INT i = 0; i < texts.GetCount(); ++i) {
        total += texts[i].GetLength();
        const std::u16string_view colour = view(colours[i]);
        FuzzCheck(colour == u"black" || (i > 0 && colour == view(colours[i - 1])) ||
                      units.find(colour, at) != std::u16string::npos,
                  "a colour that is not part of the text after the run before it");
        const size_t found = units.find(view(texts[i]), at);
        FuzzCheck(found != std::u16string::npos, "a run that is not part of the text, in order");
        at = found + static_cast<size_t>(texts[i].GetLength());
    }
    FuzzCheck(total <= text.GetLength(), "the runs are longer than the text");
    return FuzzOutcome::Accepted;
}
