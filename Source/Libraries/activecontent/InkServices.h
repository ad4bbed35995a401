// CInkServices: the handwriting recogniser of the program, on Tesseract OCR.
// The platform has no ink recogniser of its own, so the strokes of a session
// are drawn into a picture (CInkBitmap) when the session closes and Tesseract
// reads the picture as one line of printed text. Its best reading is the
// first answer; each further answer is that reading with one character
// replaced by one of Tesseract's own alternatives for it, the more likely
// replacements first. Ink in which nothing could be read answers the single
// alternative kUnrecognizedInk.
//
// Tesseract reads the languages whose data files ("<language>.traineddata")
// lie in its data folder: $TESSDATA_PREFIX when set, else the folder of the
// Debian packages. The program asks for English. Without the data file the
// recogniser still exists and answers that recognition is not available.
#pragma once

#include "activecontent/InkRecognizer.h"

#include <memory>
#include <string>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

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

class CInkServices : public IORVELInkRecognizer
{
public:
    // The most answers a session gives.
    static constexpr size_t kMaxAnswers = 8;
    static constexpr char kLanguage[] = "eng";

    // An empty folder means Tesseract's data folder (LanguageDataFolder()).
    explicit CInkServices(std::string dataFolder = std::string(), std::string language = kLanguage);
    ~CInkServices() override;
    CInkServices(const CInkServices&) = delete;
    CInkServices& operator=(const CInkServices&) = delete;

    // $TESSDATA_PREFIX when set, else the folder of the Debian packages.
    static std::string LanguageDataFolder();

    bool OpenSession(bool, bool) override;
    void AddStroke(const CAtlArray<PointF>& stroke) override;
    [[nodiscard]] HRESULT GetAnswers(CAtlArray<CAtlString>& answers) override;
    bool CloseSession() override;
    // True when the language's data file can be read; the reader is loaded
    // on the first question.
    bool IsInkRecognitionSupported() override;
    bool IsInkRecognitionEnabled() override { return IsInkRecognitionSupported(); }

private:
    enum eEngineState { ENGINE_NOT_LOADED, ENGINE_READY, ENGINE_UNAVAILABLE };

    // Loads the reader once; false when it cannot be loaded.
    bool LoadEngine();
    // Reads the session's strokes into m_answers.
    void Recognize();
    std::vector<tagINK_SYMBOL> ReadLine();

    std::string m_dataFolder;
    std::string m_language;
    eEngineState m_engineState = ENGINE_NOT_LOADED;
    std::unique_ptr<tesseract::TessBaseAPI> m_pEngine;
    bool m_bSessionOpen = false;
    std::vector<std::vector<PointF>> m_strokes;
    CAtlArray<CAtlString> m_answers;
};

// The application's recogniser (the flag is not used); the caller owns it.
IORVELInkRecognizer* CreateMultiLanguageInkRecognizer(bool unused);
