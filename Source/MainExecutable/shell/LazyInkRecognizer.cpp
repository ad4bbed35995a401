#include "shell/LazyInkRecognizer.h"

CLazyInkRecognizer::~CLazyInkRecognizer()
{
    m_pQueue.reset();
}

CInkServices& CLazyInkRecognizer::Made()
{
    if (m_pRecognizer == nullptr) {
        if (m_make)
            m_pRecognizer = m_make();
        if (m_pRecognizer == nullptr)
            m_pRecognizer = std::make_unique<CInkServices>(std::shared_ptr<IInkPhraseReader>());
    }
    return *m_pRecognizer;
}

IInkReadingQueue* CLazyInkRecognizer::GetReadingQueue()
{
    if (m_pQueue == nullptr) {
        CInkServices* recognizer = &Made();
        // The worker reads with the recogniser's phrase reading, which is
        // safe on any thread; the texts are made and freed on the worker.
        m_pQueue = std::make_unique<CInkReadingQueue>([recognizer](const InkPhrase& phrase) {
            CAtlArray<CAtlString> answers;
            recognizer->ReadPhraseAnswers(phrase, answers);
            InkPhraseAnswers texts;
            for (size_t i = 0; i < answers.GetCount(); i++)
                texts.emplace_back(answers[i].GetString(), static_cast<size_t>(answers[i].GetLength()));
            return texts;
        });
    }
    return m_pQueue.get();
}
