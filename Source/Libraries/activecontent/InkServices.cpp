// The recogniser on Tesseract: sessions of strokes, the picture Tesseract
// reads, and its reading turned into the list of alternatives.
#include "activecontent/InkServices.h"

#include "activecontent/InkBitmap.h"
#include "foundation/AtlStringA.h"

#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

// Where Debian's tesseract-ocr-* packages put the language data.
constexpr char kDebianDataFolder[] = "/usr/share/tesseract-ocr/5/tessdata";
// The resolution Tesseract is told the picture has; it only silences its
// guess, since a single line is read without page layout.
constexpr int kPictureResolution = 150;
// The picture's size is bounded, and so is the reading; Tesseract also
// stops at this deadline, so that no ink keeps the program waiting.
constexpr int32_t kReadingDeadlineMsecs = 5000;

bool IsBlank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n'; });
}

CAtlString Wide(const std::string& utf8)
{
    return MakeWideStringFromUTF8String(CAtlStringA(utf8.c_str()));
}

// The reading with the character at position replaced by text.
std::string Spell(const std::vector<tagINK_SYMBOL>& reading, size_t position, const std::string& text)
{
    std::string spelled;
    for (size_t i = 0; i < reading.size(); i++) {
        if (reading[i].startsWord && !spelled.empty())
            spelled += ' ';
        spelled += i == position ? text : reading[i].text;
    }
    return spelled;
}

void AddUnique(CAtlArray<CAtlString>& answers, const CAtlString& answer)
{
    for (size_t i = 0; i < answers.GetCount(); i++) {
        if (answers[i] == answer)
            return;
    }
    answers.Add(answer);
}

// Tesseract hands out text it allocated; this gives it back.
struct CTesseractTextDeleter
{
    void operator()(char* text) const { delete[] text; }
};
using CTesseractText = std::unique_ptr<char, CTesseractTextDeleter>;

} // namespace

void BuildInkAnswers(const std::vector<tagINK_SYMBOL>& reading, size_t maxAnswers, CAtlArray<CAtlString>& answers)
{
    answers.RemoveAll();
    const std::string best = Spell(reading, reading.size(), std::string());
    if (IsBlank(best)) {
        answers.Add(CAtlString(kUnrecognizedInk));
        return;
    }
    answers.Add(Wide(best));
    struct tagVARIANT
    {
        float confidence;
        size_t rank;
        size_t position;
        std::string text;
    };
    std::vector<tagVARIANT> variants;
    for (size_t position = 0; position < reading.size(); position++) {
        const auto& alternatives = reading[position].alternatives;
        for (size_t rank = 0; rank < alternatives.size(); rank++) {
            const auto& [text, confidence] = alternatives[rank];
            if (IsBlank(text) || text == reading[position].text)
                continue;
            variants.push_back({confidence, rank, position, Spell(reading, position, text)});
        }
    }
    std::stable_sort(variants.begin(), variants.end(), [](const tagVARIANT& a, const tagVARIANT& b) {
        if (a.confidence != b.confidence)
            return a.confidence > b.confidence;
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.position < b.position;
    });
    for (const tagVARIANT& variant : variants) {
        if (answers.GetCount() >= maxAnswers)
            break;
        AddUnique(answers, Wide(variant.text));
    }
}

CInkServices::CInkServices(std::string dataFolder, std::string language)
    : m_dataFolder(dataFolder.empty() ? LanguageDataFolder() : std::move(dataFolder)), m_language(std::move(language))
{}

CInkServices::~CInkServices()
{
    if (m_pEngine != nullptr)
        m_pEngine->End();
}

std::string CInkServices::LanguageDataFolder()
{
    const char* prefix = std::getenv("TESSDATA_PREFIX");
    return prefix != nullptr && *prefix != '\0' ? std::string(prefix) : std::string(kDebianDataFolder);
}

bool CInkServices::LoadEngine()
{
    if (m_engineState != ENGINE_NOT_LOADED)
        return m_engineState == ENGINE_READY;
    m_engineState = ENGINE_UNAVAILABLE;
    // Tesseract reports a missing file on the terminal; asking first keeps a
    // program without the data quiet.
    if (!std::ifstream(m_dataFolder + "/" + m_language + ".traineddata").good())
        return false;
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    // Its progress and warnings are of no use to the user.
    engine->SetVariable("debug_file", "/dev/null");
    if (engine->Init(m_dataFolder.c_str(), m_language.c_str(), tesseract::OEM_LSTM_ONLY) != 0)
        return false;
    // Keep the recogniser's alternatives for each character.
    engine->SetVariable("lstm_choice_mode", "2");
    engine->SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    m_pEngine = std::move(engine);
    m_engineState = ENGINE_READY;
    return true;
}

bool CInkServices::IsInkRecognitionSupported()
{
    return LoadEngine();
}

bool CInkServices::OpenSession(bool, bool)
{
    if (!LoadEngine())
        return false;
    m_bSessionOpen = true;
    m_strokes.clear();
    m_answers.RemoveAll();
    return true;
}

void CInkServices::AddStroke(const CAtlArray<PointF>& stroke)
{
    if (!m_bSessionOpen || stroke.IsEmpty())
        return;
    m_strokes.emplace_back(stroke.GetData(), stroke.GetData() + stroke.GetCount());
}

bool CInkServices::CloseSession()
{
    if (!m_bSessionOpen)
        return false;
    m_bSessionOpen = false;
    Recognize();
    m_strokes.clear();
    return true;
}

HRESULT CInkServices::GetAnswers(CAtlArray<CAtlString>& answers)
{
    answers.RemoveAll();
    for (size_t i = 0; i < m_answers.GetCount(); i++)
        answers.Add(m_answers[i]);
    return S_OK;
}

void CInkServices::Recognize()
{
    m_answers.RemoveAll();
    if (m_strokes.empty())
        return;
    BuildInkAnswers(ReadLine(), kMaxAnswers, m_answers);
}

std::vector<tagINK_SYMBOL> CInkServices::ReadLine()
{
    std::vector<tagINK_SYMBOL> reading;
    const CInkBitmap picture = CInkBitmap::Render(m_strokes);
    if (picture.IsEmpty() || m_pEngine == nullptr)
        return reading;
    m_pEngine->SetImage(picture.GetPixels().data(), picture.GetWidth(), picture.GetHeight(), 1, picture.GetWidth());
    m_pEngine->SetSourceResolution(kPictureResolution);
    // Tesseract reads a line on several threads that wait for each other
    // busily: on a machine that is already busy they would only take turns,
    // so the runtime is let to use fewer of them there.
    omp_set_dynamic(1);
    tesseract::ETEXT_DESC monitor;
    monitor.set_deadline_msecs(kReadingDeadlineMsecs);
    if (m_pEngine->Recognize(&monitor) == 0) {
        const std::unique_ptr<tesseract::ResultIterator> symbols(m_pEngine->GetIterator());
        if (symbols != nullptr && !symbols->Empty(tesseract::RIL_SYMBOL)) {
            do {
                const CTesseractText text(symbols->GetUTF8Text(tesseract::RIL_SYMBOL));
                if (text == nullptr)
                    continue;
                tagINK_SYMBOL symbol{text.get(), symbols->IsAtBeginningOf(tesseract::RIL_WORD), {}};
                tesseract::ChoiceIterator choices(*symbols);
                do {
                    if (const char* choice = choices.GetUTF8Text())
                        symbol.alternatives.emplace_back(choice, choices.Confidence());
                } while (choices.Next());
                reading.push_back(std::move(symbol));
            } while (symbols->Next(tesseract::RIL_SYMBOL));
        }
    }
    // The picture and the results are not needed again.
    m_pEngine->Clear();
    return reading;
}

IORVELInkRecognizer* CreateMultiLanguageInkRecognizer(bool)
{
    return new CInkServices();
}
