// CLazyInkRecognizer: the application's handwriting recogniser as the
// program installs it (pInkRecognizer_G). The recogniser itself, with the
// language data it loads, is made when it is first needed: by the first
// question whether recognition is available (the first menu on ink asks)
// or the first reading, never at start, which it would slow down. Its
// reading queue (CInkReadingQueue) is made with it; the queue's worker
// starts with the first reading. Main thread only.
#pragma once

#include "activecontent/InkServices.h"
#include "shell/InkReadingQueue.h"

#include <functional>
#include <memory>

class CLazyInkRecognizer : public IORVELInkRecognizer
{
public:
    // Makes the recogniser; null stands for one that cannot recognise.
    using Maker = std::function<std::unique_ptr<CInkServices>()>;

    explicit CLazyInkRecognizer(Maker make) : m_make(std::move(make)) {}
    // The queue goes first: it waits for the phrase its worker reads.
    ~CLazyInkRecognizer() override;
    CLazyInkRecognizer(const CLazyInkRecognizer&) = delete;
    CLazyInkRecognizer& operator=(const CLazyInkRecognizer&) = delete;

    bool OpenSession(bool firstFlag, bool secondFlag) override { return Made().OpenSession(firstFlag, secondFlag); }
    bool AddStroke(const CAtlArray<PointF>& stroke) override { return Made().AddStroke(stroke); }
    [[nodiscard]] HRESULT GetAnswers(CAtlArray<CAtlString>& answers) override { return Made().GetAnswers(answers); }
    bool CloseSession() override { return Made().CloseSession(); }
    bool IsInkRecognitionSupported() override { return Made().IsInkRecognitionSupported(); }
    bool IsInkRecognitionEnabled() override { return Made().IsInkRecognitionEnabled(); }
    IInkReadingQueue* GetReadingQueue() override;

    // Whether the recogniser has been made.
    bool IsMade() const { return m_pRecognizer != nullptr; }
    // Its queue; null until it is made.
    CInkReadingQueue* queue() const { return m_pQueue.get(); }

private:
    CInkServices& Made();

    Maker m_make;
    std::unique_ptr<CInkServices> m_pRecognizer;
    std::unique_ptr<CInkReadingQueue> m_pQueue;
};
