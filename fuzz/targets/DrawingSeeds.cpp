// Seeds of the drawing library's readers: pictures from our encoders and the
// rich text of a text object from the model's own writer.
#include "targets/SeedInputs.h"

#include "drawing/ImageCodecs.h"
#include "drawing/TextProperties.h"
#include "foundation/Check.h"
#include "foundation/ORVELXMLWriter.h"

#include <cairo.h>

#include <cstdint>

namespace {
// A small picture with opaque, half-transparent and clear pixels, so that
// the encoders write their alpha and palette paths.
cairo_surface_t* SamplePicture()
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 6, 4);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    static const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80404040u, 0x00000000u, 0xFFFFFFFFu};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            reinterpret_cast<uint32_t*>(data + y * stride)[x] = colours[(x + y) % 6];
    cairo_surface_mark_dirty(surface);
    return surface;
}

void AddPictureSeeds(std::vector<SeedInput>& seeds)
{
    cairo_surface_t* picture = SamplePicture();
    const std::pair<KXImageCodecs::Encoder, const char*> encoders[] = {
        {KXImageCodecs::Encoder::PNG, "ours.png"}, {KXImageCodecs::Encoder::JPEG, "ours.jpg"},
        {KXImageCodecs::Encoder::BMP, "ours.bmp"}, {KXImageCodecs::Encoder::TIFF, "ours.tiff"},
        {KXImageCodecs::Encoder::GIF, "ours.gif"},
    };
    for (const auto& [encoder, name] : encoders) {
        std::vector<unsigned char> bytes;
        if (KXImageCodecs::Encode(picture, encoder, bytes))
            seeds.push_back({"picture", name, std::string(bytes.begin(), bytes.end())});
    }
    cairo_surface_destroy(picture);
    // Portable and X bitmaps are read (to be converted when dropped) but
    // never written: small ones by hand, their headers as other programs
    // write them.
    seeds.push_back({"picture", "hand.ppm", "P6\n# hand\n6 4\n255\n" + std::string(72, '\x40')});
    seeds.push_back({"picture", "hand.pbm", "P1\n6 4\n101010\n010101\n101010\n010101\n"});
    seeds.push_back({"picture", "hand.xbm",
                     "#define hand_width 6\n#define hand_height 4\nstatic unsigned char hand_bits[] = {\n"
                     "0x01, 0x02, 0x04, 0x08 };\n"});
}

CTSpan* Run(const char16_t* text, float x, float y, float length, bool bold, float shift)
{
    CTSpan* run = new CTSpan;
    run->m_text = CAtlString(text);
    run->m_x = x;
    run->m_y = y;
    run->m_textLength = length;
    run->m_font = CFontInfo(CAtlString(u"Liberation Sans"), 0, 12.0f, bold, !bold, false, 0x336699);
    if (shift != 0.0f) {
        run->m_font.m_superscript = shift > 0.0f;
        run->m_font.m_subscript = shift < 0.0f;
        run->m_font.m_displaySize = 8.0f;
        run->m_font.m_baselineOffset = -shift;
    }
    return run;
}

// Two paragraphs: a bulleted, centred one of two lines with runs that follow
// each other, and a right-aligned one with a superscript and escaped text.
void AddRichTextSeeds(std::vector<SeedInput>& seeds)
{
    CTextProperties text;
    text.m_width = 320.0f;
    text.m_height = 48.5f;
    auto* first = new CParagraph;
    first->m_justification = JUSTIFY_CENTER;
    first->m_bullet = true;
    auto* line1 = new CSpanLines;
    line1->m_spans.Add(Run(u"\u2022\t", 0.0f, 14.0f, 12.0f, false, 0.0f));
    line1->m_spans.Add(Run(u"Fractions ", 12.0f, 14.0f, 60.25f, true, 0.0f));
    line1->m_spans.Add(Run(u"caf\u00E9", 72.25f, 14.0f, 30.0f, false, 0.0f));
    auto* line2 = new CSpanLines;
    line2->m_spans.Add(Run(u"second line", 12.0f, 30.0f, 70.0f, false, 0.0f));
    first->m_lines.Add(line1);
    first->m_lines.Add(line2);
    auto* second = new CParagraph;
    second->m_justification = JUSTIFY_RIGHT;
    auto* line3 = new CSpanLines;
    line3->m_spans.Add(Run(u"x", 200.0f, 46.0f, 8.0f, false, 0.0f));
    line3->m_spans.Add(Run(u"2", 208.0f, 42.0f, 5.0f, false, 4.0f));
    line3->m_spans.Add(Run(u" < a & b", 213.0f, 46.0f, 40.0f, false, 0.0f));
    second->m_lines.Add(line3);
    text.m_paragraphs.Add(first);
    text.m_paragraphs.Add(second);

    IORVELXMLWriter* writer = nullptr;
    if (IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer) != S_OK || !writer)
        return;
    CantFail(writer->startElement("text"));
    const HRESULT hr = text.GenerateSVG(writer);
    CantFail(writer->endElement("text"));
    const CAtlStringA out = writer->get_output();
    writer->Release();
    if (hr == S_OK)
        seeds.push_back({"rich_text", "ours.xml", std::string(out.GetString(), static_cast<size_t>(out.GetLength()))});
}
} // namespace

void AddDrawingSeeds(std::vector<SeedInput>& seeds)
{
    AddPictureSeeds(seeds);
    AddRichTextSeeds(seeds);
}
