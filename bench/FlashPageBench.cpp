// Repainting a page of 30 Flash objects, each drawing the no-player picture
// through its placeholder container, against the same page with 30 picture
// objects showing the same picture at the same places and sizes: what the
// movie object's drawing (its clip test, its player's resize and the
// container's call) costs over a picture's. The goal is at most 1.2 times
// the pictures' time (flash_per_picture).
#include "BenchFolder.h"
#include "BenchMain.h"
#include "activecontent/AnnotationFlash.h"
#include "annotations/AnnotationResource.h"
#include "annotations/TestSupport/PictureFiles.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXBackingStore.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "foundation/ComPtr.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

// Thirty objects in rows of six make five rows; object i sits at x = 10 + (i % 6) * 130 and y = 10
// + (i / 6) * 110, so object 29 ends at 660 + 120 by 450 + 90, inside the 800 by 600 page.
constexpr int kObjects = 30;
constexpr int kColumns = 6;
// Every object, movie or picture, is placed at this size, half of the picture file's 240 by 180 in
// each direction.
constexpr float kWidth = 120.0f;
constexpr float kHeight = 90.0f;
constexpr int kPictureWidth = 240;
constexpr int kPictureHeight = 180;
// Repaints of each page per iteration, taken in turn.
constexpr int kPaintsPerIteration = 20;

// Host services whose no-player picture is the pictures' own file.
class CPictureHost : public CMockPlatformServicesForLibraries
{
public:
    // The bitmap is loaded once from the file and handed out by address, so the host must outlive
    // every object that draws it; Pages keeps it alive for the whole run.
    explicit CPictureHost(const CAtlString& file) : m_picture(file) {}
    KXImage* GetNoFlashImage() override { return &m_picture; }

private:
    KXBitmap m_picture;
};

// Members are destroyed in reverse order, so both object lists are released before the host, the
// scratch folder and the document they were made in.
struct Pages
{
    std::unique_ptr<CVantricaDocument, void (*)(CVantricaDocument*)> document{nullptr, [](CVantricaDocument* d) {
                                                                                  if (d != nullptr)
                                                                                      d->Delete();
                                                                              }};
    std::unique_ptr<ScratchFolder> scratch;
    std::unique_ptr<CPictureHost> host;
    std::vector<CComPtr<IAnnotation4Base>> movies;
    std::vector<CComPtr<IAnnotation4Base>> pictures;
};

// Gives an empty pointer when the object cannot be made; Attach takes over the reference the
// helper returned without adding another.
CComPtr<IAnnotation4Base> Made(const std::string& xml, ITempFileManager* manager)
{
    IAnnotation4Base* object = nullptr;
    if (FAILED(CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml.c_str(), manager, &object)))
        return CComPtr<IAnnotation4Base>();
    CComPtr<IAnnotation4Base> held;
    held.Attach(object);
    return held;
}

Pages& ThePages()
{
    // Built once, on the first call; each early return leaves the object lists short, which the
    // benchmark detects before timing.
    static Pages pages = [] {
        Pages made;
        (void)BenchFolder("flash-page-bench");
        made.scratch = std::make_unique<ScratchFolder>();
        WritePng(*made.scratch, "picture.png", kPictureWidth, kPictureHeight);
        const COrvelFilePath png = PathOf(made.scratch->U8("picture.png"));
        made.host = std::make_unique<CPictureHost>(png.GetFilePathString());
        // The host is installed before any object is made, so the movies can reach its no-player
        // picture.
        pAnnotationResource_G = made.host.get();
        InstallFlashAnnotationMaker();
        made.document.reset(CreateVantricaDocument(u"Bench", nullptr, COrvelFilePath(), COrvelFilePath()));
        if (made.document == nullptr || FAILED(made.document->CreateNewEmptyVantrica()))
            return made;
        ITempFileManager* manager = made.document->GetTempFileManager();
        CAtlString token;
        // The token names the working-set copy and becomes each picture object's link.
        if (FAILED(manager->CopyFileToWorkingSet(png, u"picture", token)))
            return made;
        for (int i = 0; i < kObjects; i++) {
            // For i = 7 (column 1, row 1) this gives x="140" y="120" width="120" height="90".
            const std::string place = " x=\"" + std::to_string(10 + (i % kColumns) * 130) + "\" y=\"" +
                                      std::to_string(10 + (i / kColumns) * 110) + "\" width=\"" +
                                      std::to_string(static_cast<int>(kWidth)) + "\" height=\"" +
                                      std::to_string(static_cast<int>(kHeight)) + "\"";
            // A failed Made still pushes an empty pointer; the benchmark checks only the counts
            // and the last entry of each list.
            made.movies.push_back(Made("<flash" + place + " xlink:href=\"flash/none/none.swf\"/>", manager));
            made.pictures.push_back(
                Made("<image" + place + " xlink:href=\"" + FilePathText::ToUtf8(token) + "\"/>", manager));
        }
        return made;
    }();
    return pages;
}

void Paint(KXGraphicsContext* context, const std::vector<CComPtr<IAnnotation4Base>>& objects)
{
    // The same rectangle as the backing stores, so every object on either page lies inside it.
    const RectF page(0.0f, 0.0f, 800.0f, 600.0f);
    for (const CComPtr<IAnnotation4Base>& object : objects)
        (void)object->DrawAnnotation(context, page, false, 1.0f);
}

void BM_FlashPageOverPicturePage(benchmark::State& state)
{
    Pages& pages = ThePages();
    // A short list or an empty last object means ThePages stopped early.
    if (pages.movies.size() != kObjects || pages.pictures.size() != kObjects || !pages.movies.back() ||
        !pages.pictures.back()) {
        state.SkipWithError("the pages could not be made");
        return;
    }
    // Each page has its own store, so neither side paints over the other's pixels.
    KXBackingStore flashPage(800, 600, false);
    KXBackingStore picturePage(800, 600, false);
    // Both pages once before timing, so that the picture is decoded.
    Paint(flashPage.GetGraphics(), pages.movies);
    Paint(picturePage.GetGraphics(), pages.pictures);
    using Clock = std::chrono::steady_clock;
    // Totals in nanoseconds as doubles; they are divided only after every iteration is done.
    std::chrono::duration<double, std::nano> flash{0};
    std::chrono::duration<double, std::nano> picture{0};
    for (auto _ : state) {
        // Page about page, so that both see the same machine load.
        for (int i = 0; i < kPaintsPerIteration; i++) {
            const auto t0 = Clock::now();
            Paint(flashPage.GetGraphics(), pages.movies);
            const auto t1 = Clock::now();
            Paint(picturePage.GetGraphics(), pages.pictures);
            const auto t2 = Clock::now();
            flash += t1 - t0;
            picture += t2 - t1;
        }
    }
    // With 20 iterations of 20 repaints, each page is painted 400 times while timed.
    const double paints = static_cast<double>(state.iterations()) * kPaintsPerIteration;
    // Nanoseconds per page repaint, divided by 1000 to give microseconds.
    state.counters["flash_page_us"] = flash.count() / paints / 1000.0;
    state.counters["picture_page_us"] = picture.count() / paints / 1000.0;
    // A ratio of totals, left at 0 if the pictures took no time; 12 ms of movies over 10 ms of
    // pictures gives 1.2, exactly the goal.
    state.counters["flash_per_picture"] = picture.count() > 0.0 ? flash.count() / picture.count() : 0.0;
}

} // namespace

// A fixed count of 20 iterations, so every run times the same 400 repaints per page.
BENCHMARK(BM_FlashPageOverPicturePage)->Unit(benchmark::kMillisecond)->Iterations(20);

VANTRICA_BENCHMARK_MAIN();
