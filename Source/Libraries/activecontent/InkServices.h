// CInkServices: the handwriting recogniser of the program, on Tesseract OCR.
// The platform has no ink recogniser of its own, so a session keeps its
// strokes as ink point records, and when a phrase ends (the session is
// closed, or TerminateCurrentPhrase) the phrase's strokes are drawn into a
// picture (CInkBitmap) that Tesseract reads as one line of printed text.
// Tesseract's best reading is the phrase's first alternative; each further
// alternative is that reading with one character replaced by one of
// Tesseract's own alternatives for it, the more likely replacements first.
// The first phrase of a session gives the session's answers; each later
// phrase is combined into them (CombinePhraseAlternatives). An alternative
// with nothing readable in it is kUnrecognizedInk.
//
// Each recogniser keeps its own answers, so that one session never wipes
// another's. All recognisers of one data folder and language share one
// reader, loaded on the first question: every hosted movie may have a
// recogniser, and a reader costs tens of megabytes.
//
// Tesseract reads the languages whose data files ("<language>.traineddata")
// lie in its data folder: $TESSDATA_PREFIX when set, else the folder of the
// Debian packages. The program asks for English. Without the data file the
// recogniser still exists and answers that recognition is not available.
// Asking whether it is available only looks for the file: Tesseract itself
// is loaded by the first reading, wherever that runs.
//
// The user's switch (SetRecognitionSwitchedOn, kept by the program's
// settings) turns recognition off for every recogniser of the process, as
// a system-wide handwriting preference would: a supported recogniser is
// enabled only while the switch is on.
//
// Sessions belong to the thread that uses the recogniser; ReadPhraseAnswers
// may be called from any thread, and the readings of one reader are done
// one at a time.
#pragma once

#include "activecontent/InkRecognizer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One point of a stroke as the recogniser keeps it: the record ink services
// exchange, 44 bytes. The point is the stroke point halved; the tablet
// coordinates are the halved point truncated towards zero.
struct InkPoint
{
    float x = 0.0f;
    float y = 0.0f;
    int32_t tabletX = 0;
    int32_t tabletY = 0;
    int32_t tabletZ = 0;
    uint16_t buttons = 0;
    uint16_t pressure = 0;
    uint16_t tiltX = 0;
    uint16_t tiltY = 0;
    uint16_t rotation = 0;
    uint16_t tangentialPressure = 0;
    uint16_t deviceID = 0;
    uint16_t vendor1 = 0;
    uint16_t vendor2 = 0;
    uint16_t vendor3 = 0;
    uint32_t keyModifiers = 0;
};
static_assert(sizeof(InkPoint) == 44, "the ink point record is 44 bytes");

// The device id every point carries, and the key-modifier bits of the two
// session flags.
inline constexpr uint16_t kInkDeviceID = 3000;
inline constexpr uint32_t kInkFirstFlagModifier = 0x10000;
inline constexpr uint32_t kInkSecondFlagModifier = 0x400;

// The record of one stroke point in a session opened with the two flags:
// each flag sets its own key-modifier bit.
InkPoint MakeInkPoint(const PointF& point, bool firstFlag, bool secondFlag);

// One character of a reading, with the alternatives the reader considered
// for it (most likely first) and their confidence (higher is likelier).
struct tagINK_SYMBOL
{
    std::string text;
    bool startsWord = false;
    std::vector<std::pair<std::string, float>> alternatives;
};

// The answers for a reading: the reading itself, then the one-character
// variants, most confident first (ties: earlier alternatives of a character,
// then earlier characters), without repeats, at most maxAnswers in all.
// A reading with no visible character answers kUnrecognizedInk.
void BuildInkAnswers(const std::vector<tagINK_SYMBOL>& reading, size_t maxAnswers, CAtlArray<CAtlString>& answers);

// Adds the alternatives of a phrase to the answers of the phrases before it.
// Without earlier answers the alternatives become the answers, however many.
// Otherwise both lists are cut to their first kMaxCombined entries, and the
// i-th answer (for i up to the longer list) is the earlier answer i, a space
// and the alternative i, each list taken round again when it is the shorter.
// An empty alternative stands as kUnrecognizedInk.
inline constexpr size_t kMaxCombined = 5;
void CombinePhraseAlternatives(CAtlArray<CAtlString>& answers, const CAtlArray<CAtlString>& alternatives);

// What reads a phrase: Tesseract in the program, a scripted double in tests.
class IInkPhraseReader
{
public:
    virtual ~IInkPhraseReader() = default;
    // Whether phrases can be read; answered quickly, on any thread.
    virtual bool IsAvailable() = 0;
    // The alternatives of one phrase of strokes (points in any one
    // coordinate space), best first. The reader in the program may be asked
    // from several threads; it reads one phrase at a time.
    virtual void ReadPhrase(const std::vector<std::vector<PointF>>& strokes, CAtlArray<CAtlString>& alternatives) = 0;
};

class CInkServices : public IORVELInkRecognizer
{
public:
    // The most alternatives a phrase gives.
    static constexpr size_t kMaxAnswers = 8;
    static constexpr char kLanguage[] = "eng";

    // Tesseract's reader of the language; an empty folder means Tesseract's
    // data folder (LanguageDataFolder()).
    explicit CInkServices(std::string dataFolder = std::string(), std::string language = kLanguage);
    // Phrases read by reader.
    explicit CInkServices(std::shared_ptr<IInkPhraseReader> reader);
    ~CInkServices() override;
    CInkServices(const CInkServices&) = delete;
    CInkServices& operator=(const CInkServices&) = delete;

    // $TESSDATA_PREFIX when set, else the folder of the Debian packages.
    static std::string LanguageDataFolder();
    // Whether the folder holds the language's data file.
    static bool HasLanguageData(const std::string& dataFolder, const std::string& language);
    // The reader the recognisers of the folder and language share, made on
    // the first call and kept while a recogniser holds it.
    static std::shared_ptr<IInkPhraseReader> SharedTesseractReader(const std::string& dataFolder,
                                                                   const std::string& language);

    // Starts a session, keeping the two flags, and empties the answers;
    // false when recognition is not enabled.
    bool OpenSession(bool firstFlag, bool secondFlag) override;
    // Adds the stroke to the current phrase: false without an open session,
    // true (and nothing added) for an empty stroke.
    bool AddStroke(const CAtlArray<PointF>& stroke) override;
    [[nodiscard]] HRESULT GetAnswers(CAtlArray<CAtlString>& answers) override;
    // Ends the current phrase and reads it: false, changing nothing, without
    // an open session or a pending stroke. The session stays open: strokes
    // added afterwards make a further phrase.
    bool CloseSession() override;
    // Ends the current phrase and reads it; false when no stroke is pending.
    bool TerminateCurrentPhrase();
    // True when the reader can read (its data is there).
    bool IsInkRecognitionSupported() override;
    // Supported, and the user's switch is on.
    bool IsInkRecognitionEnabled() override;

    // The answers one session over the phrase's strokes would give, read
    // without a session: empty when recognition is not enabled. Any thread.
    void ReadPhraseAnswers(const InkPhrase& strokes, CAtlArray<CAtlString>& answers);

    // The user's handwriting switch, on until switched off; any thread.
    static void SetRecognitionSwitchedOn(bool on) { m_bUserSwitchOn.store(on); }
    static bool IsRecognitionSwitchedOn() { return m_bUserSwitchOn.load(); }

    int GetPendingStrokes() const { return m_nPendingStrokes; }
    // The strokes of the current phrase, as kept.
    const std::vector<std::vector<InkPoint>>& GetPhraseStrokes() const { return m_phrase; }

private:
    void EndPhrase();

    static inline std::atomic<bool> m_bUserSwitchOn{true};

    std::shared_ptr<IInkPhraseReader> m_pReader;
    bool m_bSessionOpen = false;
    bool m_bFirstFlag = false;
    bool m_bSecondFlag = false;
    int m_nPendingStrokes = 0;
    std::vector<std::vector<InkPoint>> m_phrase;
    CAtlArray<CAtlString> m_answers;
};

// The application's recogniser (the flag is not used); the caller owns it.
IORVELInkRecognizer* CreateMultiLanguageInkRecognizer(bool unused);
