#include "foundation/ColourMarkUp.h"

#include <string_view>

namespace {

constexpr std::u16string_view kOpenTag = u"<.";
constexpr std::u16string_view kCloseTag = u"<./";
constexpr std::u16string_view kTagEnd = u".>";
constexpr std::u16string_view kColourName = u"color";
constexpr std::u16string_view kDefaultColour = u"black";
constexpr size_t npos = std::u16string_view::npos;

CAtlString Str(std::u16string_view text)
{
    return CAtlString(text.data(), static_cast<int>(text.size()));
}

void AddRun(std::u16string_view run, std::u16string_view colour, CAtlStringCArray& texts, CAtlStringCArray& colours)
{
    CAtlString t = Str(run);
    CAtlString c = Str(colour);
    texts.SetAtGrow(texts.GetCount(), t);
    colours.SetAtGrow(colours.GetCount(), c);
}

} // namespace

void SplitColourMarkUp(const CAtlString& markUp, CAtlStringCArray& texts, CAtlStringCArray& colours)
{
    const std::u16string_view text(markUp.GetString(), static_cast<size_t>(markUp.GetLength()));
    std::u16string_view colour;
    size_t i = 0;
    // Once no "=" follows a tag, none follows a later one: the text is not
    // searched to its end again for every tag after it.
    bool equalsLeft = true;
    for (;;) {
        const size_t open = text.find(kOpenTag, i);
        if (open != i) {
            // Plain text up to the next tag: a tag at the scan position is
            // taken first, so no empty plain run is made in front of one.
            colour = kDefaultColour;
            AddRun(text.substr(i, open == npos ? npos : open - i), colour, texts, colours);
            if (open == npos)
                return;
            i = open;
            continue;
        }
        const size_t nameStart = i + kOpenTag.size();
        const size_t equals = equalsLeft ? text.find(u'=', nameStart) : npos;
        equalsLeft = equals != npos;
        size_t runStart;
        if (equals == npos) {
            // A tag without "=" has no value: its run starts right after "<.".
            runStart = nameStart;
        } else if (text.substr(nameStart, equals - nameStart) == kColourName) {
            const size_t valueEnd = text.find(kTagEnd, equals + 1);
            // A value without ".>" takes the rest of the text and leaves an empty run.
            colour = text.substr(equals + 1, valueEnd == npos ? npos : valueEnd - equals - 1);
            runStart = valueEnd == npos ? text.size() : valueEnd + kTagEnd.size();
        } else {
            runStart = equals + 1;
        }
        const size_t close = text.find(kCloseTag, runStart);
        AddRun(text.substr(runStart, close == npos ? npos : close - runStart), colour, texts, colours);
        if (close == npos)
            return;
        const size_t closeEnd = text.find(kTagEnd, close + kCloseTag.size());
        if (closeEnd == npos)
            return; // a closing tag that never ends closes the text
        // Always past the tag that opened at i, so the scan moves on.
        i = closeEnd + kTagEnd.size();
    }
}
