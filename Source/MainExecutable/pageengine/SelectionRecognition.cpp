// Handwriting recognition of the selection: the recognition session over
// one object, "Recognize All", a chosen candidate, and the replacement of ink
// by text.
#include "pageengine/SelectionRecognition.h"

#include "activecontent/InkRecognizer.h"
#include "annotations/AnnProp.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/TextHelper.h"
#include "foundation/Check.h"
#include "libVantricaDocument/INotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "pageengine/IToolManager.h"
#include "pageengine/SelectedAnnotations.h"
#include "pageengine/WhiteboardPageUtilities.h"

namespace {

// Any lock bit (move, resize, rotate, locked) forbids recognition.
constexpr int kRecognitionLockMask = LOCK_NO_MOVE | LOCK_NO_RESIZE | LOCK_NO_ROTATE | LOCK_LOCKED;
// The frame the recognised text is laid out in; it does not grow.
constexpr float kRecognizedTextLayoutWidth = 800.0f;
constexpr float kRecognizedTextLayoutHeight = 400.0f;
constexpr LONG kOpaque = 255;

// The object whose colour and opacity the text takes: the ink itself, or a
// group's first member.
CComPtr<IAnnotation4Base> ColourSource(IAnnotation4Base* ink)
{
    CComPtr<IAnnotation4Base> source(ink);
    IAnnotation4List* list = nullptr;
    if (FAILED(ink->QueryInterface(UUID_IAnnotation4List, reinterpret_cast<void**>(&list))) || list == nullptr)
        return source;
    IAnnotation4Base* first = nullptr;
    if (SUCCEEDED(list->GetSubAnnotationByIndex(0, &first)) && first != nullptr) {
        source.Release();
        source.Attach(first);
    }
    list->Release();
    return source;
}

// Copies a link or sound and its option: the target only when the ink has
// a non-empty one, the option only when the ink has one.
void CarryLaunch(IAnnotation4Base* ink, IAnnotation4Base* text, PROPERTYID target, PROPERTYID option)
{
    CStringProp targetRecord(target, CAtlString());
    if (SUCCEEDED(ink->GetProperty(&targetRecord)) && !targetRecord.m_value.IsEmpty())
        IgnoreResult(text->PutProperty(targetRecord), "a text takes links and sounds");
    CLongProp optionRecord(option, 0);
    if (SUCCEEDED(ink->GetProperty(&optionRecord)))
        IgnoreResult(text->PutProperty(optionRecord), "a kind without the property keeps its own");
}

} // namespace

bool CSelectionRecognition::IsRecognizable(IAnnotation4Base* object)
{
    return CAnnotationManipulator::HasOnlyPenAnnotations(object);
}

HRESULT CSelectionRecognition::GetStrokes(IAnnotation4Base* object, InkPhrase& strokes)
{
    strokes.clear();
    if (object == nullptr)
        return E_INVALIDARG;
    CAtlArray<tagPenPointF> points;
    const HRESULT hr = object->GetAnnotationAsVectorList(false, points, true);
    if (FAILED(hr))
        return hr;
    // A stroke ends at a point that no line runs on from.
    InkStroke stroke;
    for (size_t i = 0; i < points.GetCount(); i++) {
        stroke.emplace_back(points[i].x, points[i].y);
        if (!points[i].connected) {
            strokes.push_back(std::move(stroke));
            stroke.clear();
        }
    }
    if (!stroke.empty())
        strokes.push_back(std::move(stroke));
    return S_OK;
}

HRESULT CSelectionRecognition::DoTextRecognitionOnAnnotation(IAnnotation4Base* object, IORVELInkRecognizer* recognizer,
                                                             CAtlArray<CAtlString>& answers)
{
    if (object == nullptr || recognizer == nullptr)
        return E_INVALIDARG;
    if (!recognizer->OpenSession(false, false))
        return E_FAIL;
    InkPhrase strokes;
    const HRESULT hr = GetStrokes(object, strokes);
    if (FAILED(hr)) {
        // The next session would empty it anyway; closing leaves no session
        // open behind a failure.
        IgnoreResult(recognizer->CloseSession(), "it was open");
        return hr;
    }
    for (const InkStroke& points : strokes) {
        CAtlArray<PointF> stroke;
        for (const PointF& point : points)
            stroke.Add(point);
        recognizer->AddStroke(stroke);
    }
    IgnoreResult(recognizer->CloseSession(), "it was open");
    return recognizer->GetAnswers(answers);
}

bool CSelectionRecognition::CanRecognize()
{
    if (m_pSelection->IsLockedSelection(kRecognitionLockMask, false))
        return false;
    for (unsigned int i = 0; i < m_pSelection->GetCount(); i++) {
        if (!IsRecognizable(m_pSelection->GetAt(i)))
            return false;
    }
    return true;
}

HRESULT CSelectionRecognition::OnRecognize()
{
    // Without a recogniser nothing could be converted: an undo step that
    // changes nothing, and a selection dropped for nothing, would only
    // confuse.
    IORVELInkRecognizer* recognizer = pInkRecognizer_G;
    if (recognizer == nullptr || m_pPage->GetNotePageController() == nullptr)
        return S_OK;
    if (IInkReadingQueue* queue = ReadingQueue()) {
        ReadAllLater(*queue);
        return S_OK;
    }
    std::vector<CAtlString> best(m_pSelection->GetCount());
    for (unsigned int i = 0; i < best.size(); i++) {
        const CComPtr<IAnnotation4Base> object = m_pSelection->GetAt(i);
        if (!IsRecognizable(object))
            continue;
        CAtlArray<CAtlString> answers;
        if (SUCCEEDED(DoTextRecognitionOnAnnotation(object, recognizer, answers)) && !answers.IsEmpty())
            best[i] = answers[0];
    }
    ConvertToBestAnswers(best);
    return S_OK;
}

void CSelectionRecognition::ConvertToBestAnswers(const std::vector<CAtlString>& best)
{
    INotePageController* controller = m_pPage->GetNotePageController();
    if (controller == nullptr)
        return;
    controller->PushPageStateForUndo(UNDOTYPE_RECOGNIZE, false);
    for (unsigned int i = 0; i < m_pSelection->GetCount() && i < best.size(); i++) {
        // The marker says the recogniser found nothing: the ink stays.
        if (best[i].IsEmpty() || best[i] == CAtlString(kUnrecognizedInk))
            continue;
        IgnoreResult(ConvertToRecognized(i, best[i]), "unconverted ink simply stays");
    }
    m_pSelection->UnselectAll();
}

IInkReadingQueue* CSelectionRecognition::ReadingQueue()
{
    IORVELInkRecognizer* recognizer = pInkRecognizer_G;
    // A recogniser that is switched off answers at once: its sessions do
    // not open.
    if (recognizer == nullptr || !recognizer->IsInkRecognitionEnabled())
        return nullptr;
    return recognizer->GetReadingQueue();
}

CSelectionRecognition::Snapshot CSelectionRecognition::SelectedObjects()
{
    Snapshot objects;
    for (unsigned int i = 0; i < m_pSelection->GetCount(); i++)
        objects.push_back(m_pSelection->GetAt(i));
    return objects;
}

bool CSelectionRecognition::IsStillSelected(const Snapshot& asked)
{
    if (m_pSelection->GetCount() != asked.size())
        return false;
    for (unsigned int i = 0; i < asked.size(); i++) {
        if (m_pSelection->GetAt(i).p() != asked[i].p())
            return false;
    }
    return true;
}

void CSelectionRecognition::ReadAllLater(IInkReadingQueue& queue)
{
    std::vector<InkPhrase> phrases;
    std::vector<unsigned int> read;
    for (unsigned int i = 0; i < m_pSelection->GetCount(); i++) {
        const CComPtr<IAnnotation4Base> object = m_pSelection->GetAt(i);
        if (!IsRecognizable(object))
            continue;
        // Ink without strokes to give is read as nothing, and stays.
        IgnoreResult(GetStrokes(object, phrases.emplace_back()), "an empty phrase has no answer");
        read.push_back(i);
    }
    const std::weak_ptr<char> alive = m_pLifetime;
    m_pReadingAll = queue.ReadLater(
        std::move(phrases), [this, alive, asked = SelectedObjects(), read](std::vector<InkPhraseAnswers> answers) {
            if (alive.expired())
                return;
            const IInkReadingQueue::Ticket finished = std::move(m_pReadingAll);
            if (!IsStillSelected(asked))
                return;
            std::vector<CAtlString> best(asked.size());
            for (size_t k = 0; k < read.size() && k < answers.size(); k++) {
                if (!answers[k].empty())
                    best[read[k]] = CAtlString(answers[k].front().c_str());
            }
            ConvertToBestAnswers(best);
        });
}

IInkReadingQueue::Ticket CSelectionRecognition::ReadCandidatesLater(RecognitionCandidatesDone done)
{
    IInkReadingQueue* queue = ReadingQueue();
    if (queue == nullptr || m_pSelection->GetCount() != 1 || !done)
        return IInkReadingQueue::Ticket();
    std::vector<InkPhrase> phrases(1);
    IgnoreResult(GetStrokes(m_pSelection->GetAt(0), phrases.front()), "ink without strokes reads as nothing");
    const std::weak_ptr<char> alive = m_pLifetime;
    return queue->ReadLater(std::move(phrases), [this, alive, asked = SelectedObjects(),
                                                 done = std::move(done)](std::vector<InkPhraseAnswers> answers) {
        if (alive.expired() || !IsStillSelected(asked))
            return;
        // As the menu made at once shows them: nothing read is "not
        // recognizable".
        CAtlArray<CAtlString> candidates;
        if (!answers.empty())
            for (const std::u16string& answer : answers.front())
                candidates.Add(CAtlString(answer.c_str()));
        if (candidates.IsEmpty())
            candidates.Add(CAtlString(kUnrecognizedInk));
        done(candidates);
    });
}

HRESULT CSelectionRecognition::OnRecognize(unsigned int index, const CAtlString& text)
{
    INotePageController* controller = m_pPage->GetNotePageController();
    if (controller == nullptr || index >= m_pSelection->GetCount())
        return E_INVALIDARG;
    controller->PushPageStateForUndo(UNDOTYPE_RECOGNIZE, false);
    const CComPtr<IAnnotation4Base> made = ConvertToRecognized(index, text);
    m_pSelection->UnselectAll();
    m_pSelection->AddSelection(made);
    return S_OK;
}

CComPtr<IAnnotation4Base> CSelectionRecognition::ConvertToRecognized(unsigned int index, const CAtlString& text)
{
    INotePageController* controller = m_pPage->GetNotePageController();
    INotePageModel* model = m_pPage->GetNotePageModel();
    const CComPtr<IAnnotation4Base> ink = m_pSelection->GetAt(index);
    if (ink == nullptr || controller == nullptr || model == nullptr)
        return CComPtr<IAnnotation4Base>();
    ITempFileManager* files = m_pPage->GetTempFileManager();

    // The current text tool's font, in the ink's colour (black when the ink
    // has none).
    CFontInfoProp font;
    if (const CComPtr<IAnnotation4Base> prototype =
            m_pToolManager != nullptr ? m_pToolManager->CreateTextPrototype(files) : CComPtr<IAnnotation4Base>())
        IgnoreResult(prototype->GetProperty(&font), "a text always has a font");
    const CComPtr<IAnnotation4Base> source = ColourSource(ink);
    CColorProp colour(PROP_COLOR, CColorProp::kMixed);
    IgnoreResult(source->GetProperty(&colour), "unread stays \"none\"");
    CLongProp opacity(PROP_ALPHA, kOpaque);
    IgnoreResult(source->GetProperty(&opacity), "unread stays opaque");
    font.m_value.m_colour = colour.m_value == CColorProp::kMixed ? 0 : colour.m_value;

    CComPtr<IAnnotation4Base> made;
    if (FAILED(CTextHelper::CreateTextAnnotation(text, font.m_value, files, kRecognizedTextLayoutWidth,
                                                 kRecognizedTextLayoutHeight, true, made)) ||
        made == nullptr)
        return CComPtr<IAnnotation4Base>();
    IgnoreResult(made->put_Rotation(ink->get_Rotation()), "a text takes any rotation");
    IgnoreResult(made->PutProperty(opacity), "and any opacity");
    CarryLaunch(ink, made, PROP_LINK, PROP_LINK_LAUNCH);
    CarryLaunch(ink, made, PROP_SOUND, PROP_SOUND_LAUNCH);

    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    IgnoreResult(ink->get_RawPosition(&left, &top, &right, &bottom), "ink always has a position");
    if (right - left < kMinimumRecognizedTextWidth)
        right = left + kMinimumRecognizedTextWidth;
    IgnoreResult(made->put_RawPosition(left, top, right, bottom), "a kind without a frame of its own ignores it");

    // The text takes the ink's place in the stacking order.
    const auto inkID = static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(ink));
    const UINT stackIndex = model->GetForegroundAnnotationIndex(inkID);
    // Fails only for an id the model does not know; the text's was just given.
    IgnoreResult(controller->AddToForeground(controller->AddToMasterList(made), stackIndex),
                 "the object was just put in the master list");
    controller->RemoveFromForeground(inkID);
    return made;
}
