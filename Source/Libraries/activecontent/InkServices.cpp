// The recogniser on Tesseract: sessions of strokes kept as ink point
// records, phrases read from the picture of their strokes, and the answers
// of successive phrases combined.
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
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace {

// Where Debian's tesseract-ocr-* packages put the language data.
constexpr char kDebianDataFolder[] = "/usr/share/tesseract-ocr/5/tessdata";
// The resolution Tesseract is told the picture has; it only silences its
// guess, since a single line is read without page layout.
constexpr int kPictureResolution = 150;
// The picture's size is bounded, and so is the reading; Tesseract also
// stops at this deadline, so that no ink keeps the program waiting.
constexpr int32_t kReadingDeadlineMsecs = 5000;
// Stroke points are kept at half their size, as ink services take them.
constexpr float kInkPointScale = 0.5f;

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

// Tesseract reading the picture of a phrase. Whether it can read is told by
// its data file; the engine is loaded by the first reading. Readings may be
// asked for from several threads (the program's worker, hosted content on
// the main thread) and are done one at a time: Tesseract's engine is not
// shared between threads.
class CTesseractPhraseReader : public IInkPhraseReader
{
public:
    CTesseractPhraseReader(std::string dataFolder, std::string language)
        : m_dataFolder(std::move(dataFolder)), m_language(std::move(language))
    {}
    ~CTesseractPhraseReader() override
    {
        if (m_pEngine != nullptr)
            m_pEngine->End();
    }
    CTesseractPhraseReader(const CTesseractPhraseReader&) = delete;
    CTesseractPhraseReader& operator=(const CTesseractPhraseReader&) = delete;

    bool IsAvailable() override;
    void ReadPhrase(const std::vector<std::vector<PointF>>& strokes, CAtlArray<CAtlString>& alternatives) override;

private:
    enum eEngineState { ENGINE_NOT_LOADED, ENGINE_READY, ENGINE_UNAVAILABLE };

    bool DataFilePresent();
    // Loads the engine; called with m_reading held.
    void LoadEngine();
    std::vector<tagINK_SYMBOL> ReadLine(const CInkBitmap& picture);

    const std::string m_dataFolder;
    const std::string m_language;
    std::once_flag m_dataLooked;
    bool m_bDataPresent = false;
    std::atomic<eEngineState> m_engineState{ENGINE_NOT_LOADED};
    // Held while the engine is loaded or reads.
    std::mutex m_reading;
    std::unique_ptr<tesseract::TessBaseAPI> m_pEngine;
};

bool CTesseractPhraseReader::DataFilePresent()
{
    std::call_once(m_dataLooked, [this] { m_bDataPresent = CInkServices::HasLanguageData(m_dataFolder, m_language); });
    return m_bDataPresent;
}

bool CTesseractPhraseReader::IsAvailable()
{
    const eEngineState state = m_engineState.load();
    if (state != ENGINE_NOT_LOADED)
        return state == ENGINE_READY;
    return DataFilePresent();
}

void CTesseractPhraseReader::LoadEngine()
{
    // Tesseract reports a missing file on the terminal; looking first keeps
    // a program without the data quiet.
    if (!DataFilePresent()) {
        m_engineState = ENGINE_UNAVAILABLE;
        return;
    }
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    // Its progress and warnings are of no use to the user.
    engine->SetVariable("debug_file", "/dev/null");
    if (engine->Init(m_dataFolder.c_str(), m_language.c_str(), tesseract::OEM_LSTM_ONLY) != 0) {
        m_engineState = ENGINE_UNAVAILABLE;
        return;
    }
    // Keep the recogniser's alternatives for each character.
    engine->SetVariable("lstm_choice_mode", "2");
    engine->SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    m_pEngine = std::move(engine);
    m_engineState = ENGINE_READY;
}

void CTesseractPhraseReader::ReadPhrase(const std::vector<std::vector<PointF>>& strokes,
                                        CAtlArray<CAtlString>& alternatives)
{
    alternatives.RemoveAll();
    if (!IsAvailable())
        return;
    // Drawn before the engine is taken: the picture is the caller's own.
    const CInkBitmap picture = CInkBitmap::Render(strokes);
    const std::lock_guard<std::mutex> reading(m_reading);
    if (m_engineState.load() == ENGINE_NOT_LOADED)
        LoadEngine();
    if (m_engineState.load() != ENGINE_READY)
        return;
    BuildInkAnswers(ReadLine(picture), CInkServices::kMaxAnswers, alternatives);
}

std::vector<tagINK_SYMBOL> CTesseractPhraseReader::ReadLine(const CInkBitmap& picture)
{
    std::vector<tagINK_SYMBOL> reading;
    if (picture.IsEmpty())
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

} // namespace

InkPoint MakeInkPoint(const PointF& point, bool firstFlag, bool secondFlag)
{
    InkPoint record;
    record.x = point.X * kInkPointScale;
    record.y = point.Y * kInkPointScale;
    // Truncated towards zero, held to the range of the field (a point far
    // outside any tablet, or not a number, has no tablet position).
    const auto tablet = [](float value) -> int32_t {
        if (!(value > -2147483648.0f && value < 2147483648.0f))
            return 0;
        return static_cast<int32_t>(value);
    };
    record.tabletX = tablet(record.x);
    record.tabletY = tablet(record.y);
    record.deviceID = kInkDeviceID;
    record.keyModifiers = (secondFlag ? kInkSecondFlagModifier : 0) | (firstFlag ? kInkFirstFlagModifier : 0);
    return record;
}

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

void CombinePhraseAlternatives(CAtlArray<CAtlString>& answers, const CAtlArray<CAtlString>& alternatives)
{
    const auto spelled = [&](size_t i) {
        return alternatives[i].IsEmpty() ? CAtlString(kUnrecognizedInk) : alternatives[i];
    };
    if (answers.IsEmpty()) {
        for (size_t i = 0; i < alternatives.GetCount(); i++)
            answers.Add(spelled(i));
        return;
    }
    // A phrase that gave nothing leaves the answers as they are.
    if (alternatives.IsEmpty())
        return;
    const size_t earlier = std::min<size_t>(answers.GetCount(), kMaxCombined);
    const size_t later = std::min<size_t>(alternatives.GetCount(), kMaxCombined);
    CAtlArray<CAtlString> combined;
    for (size_t i = 0; i < std::max(earlier, later); i++)
        combined.Add(answers[i % earlier] + CAtlString(u" ") + spelled(i % later));
    answers.RemoveAll();
    for (size_t i = 0; i < combined.GetCount(); i++)
        answers.Add(combined[i]);
}

CInkServices::CInkServices(std::string dataFolder, std::string language)
    : m_pReader(SharedTesseractReader(dataFolder.empty() ? LanguageDataFolder() : dataFolder, language))
{}

CInkServices::CInkServices(std::shared_ptr<IInkPhraseReader> reader) : m_pReader(std::move(reader)) {}

CInkServices::~CInkServices() = default;

std::string CInkServices::LanguageDataFolder()
{
    const char* prefix = std::getenv("TESSDATA_PREFIX");
    return prefix != nullptr && *prefix != '\0' ? std::string(prefix) : std::string(kDebianDataFolder);
}

bool CInkServices::HasLanguageData(const std::string& dataFolder, const std::string& language)
{
    return std::ifstream(dataFolder + "/" + language + ".traineddata").good();
}

std::shared_ptr<IInkPhraseReader> CInkServices::SharedTesseractReader(const std::string& dataFolder,
                                                                      const std::string& language)
{
    // Main thread only, like every recogniser. Held weakly: the reader goes
    // with the last recogniser that uses it.
    static std::map<std::pair<std::string, std::string>, std::weak_ptr<IInkPhraseReader>> readers;
    std::weak_ptr<IInkPhraseReader>& kept = readers[{dataFolder, language}];
    std::shared_ptr<IInkPhraseReader> reader = kept.lock();
    if (reader == nullptr) {
        reader = std::make_shared<CTesseractPhraseReader>(dataFolder, language);
        kept = reader;
    }
    return reader;
}

bool CInkServices::IsInkRecognitionSupported()
{
    return m_pReader != nullptr && m_pReader->IsAvailable();
}

bool CInkServices::IsInkRecognitionEnabled()
{
    return IsRecognitionSwitchedOn() && IsInkRecognitionSupported();
}

bool CInkServices::OpenSession(bool firstFlag, bool secondFlag)
{
    if (!IsInkRecognitionEnabled())
        return false;
    m_bFirstFlag = firstFlag;
    m_bSecondFlag = secondFlag;
    m_nPendingStrokes = 0;
    m_phrase.clear();
    m_answers.RemoveAll();
    m_bSessionOpen = true;
    return true;
}

bool CInkServices::AddStroke(const CAtlArray<PointF>& stroke)
{
    if (!m_bSessionOpen)
        return false;
    if (stroke.IsEmpty())
        return true;
    std::vector<InkPoint>& points = m_phrase.emplace_back();
    points.reserve(stroke.GetCount());
    for (size_t i = 0; i < stroke.GetCount(); i++)
        points.push_back(MakeInkPoint(stroke[i], m_bFirstFlag, m_bSecondFlag));
    m_nPendingStrokes++;
    return true;
}

bool CInkServices::TerminateCurrentPhrase()
{
    if (m_nPendingStrokes == 0)
        return false;
    EndPhrase();
    return true;
}

bool CInkServices::CloseSession()
{
    if (!m_bSessionOpen || m_nPendingStrokes == 0)
        return false;
    EndPhrase();
    return true;
}

void CInkServices::EndPhrase()
{
    // Drawn from the records' points: the picture is scaled to the ink, so
    // the halving does not matter.
    InkPhrase strokes;
    strokes.reserve(m_phrase.size());
    for (const std::vector<InkPoint>& points : m_phrase) {
        InkStroke& stroke = strokes.emplace_back();
        stroke.reserve(points.size());
        for (const InkPoint& point : points)
            stroke.emplace_back(point.x, point.y);
    }
    m_phrase.clear();
    m_nPendingStrokes = 0;
    CAtlArray<CAtlString> alternatives;
    m_pReader->ReadPhrase(strokes, alternatives);
    CombinePhraseAlternatives(m_answers, alternatives);
}

void CInkServices::ReadPhraseAnswers(const InkPhrase& strokes, CAtlArray<CAtlString>& answers)
{
    answers.RemoveAll();
    if (!IsInkRecognitionEnabled())
        return;
    // The points a session would keep, empty strokes left out as a session
    // leaves them out.
    InkPhrase halved;
    halved.reserve(strokes.size());
    for (const InkStroke& points : strokes) {
        if (points.empty())
            continue;
        InkStroke& stroke = halved.emplace_back();
        stroke.reserve(points.size());
        for (const PointF& point : points) {
            const InkPoint record = MakeInkPoint(point, false, false);
            stroke.emplace_back(record.x, record.y);
        }
    }
    if (halved.empty())
        return;
    CAtlArray<CAtlString> alternatives;
    m_pReader->ReadPhrase(halved, alternatives);
    CombinePhraseAlternatives(answers, alternatives);
}

HRESULT CInkServices::GetAnswers(CAtlArray<CAtlString>& answers)
{
    answers.RemoveAll();
    for (size_t i = 0; i < m_answers.GetCount(); i++)
        answers.Add(m_answers[i]);
    return S_OK;
}

IORVELInkRecognizer* CreateMultiLanguageInkRecognizer(bool)
{
    return new CInkServices();
}
