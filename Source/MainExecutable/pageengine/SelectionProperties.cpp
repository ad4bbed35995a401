// Writing properties over the selection, links, the properties window and
// picture transparency, and the questions about the selection's content.
#include "pageengine/SelectionProperties.h"

#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/FileBasedAnnotation.h"
#include "annotations/XMLAnnotationHelper.h"
#include "foundation/Check.h"
#include "libVantricaDocument/INotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "pageengine/SelectedAnnotationLayer.h"
#include "pageengine/WhiteboardPageUtilities.h"

#include <memory>
#include <utility>

namespace {

// The launch option that opens a link (plays a sound) when the object
// itself is clicked.
constexpr LONG kLaunchOnObjectClick = 1;
// What a file link and a page link start with.
constexpr char16_t kFileScheme[] = u"file://";
constexpr char16_t kPageScheme[] = u"page://";
constexpr int kSchemeLength = 7;

// Attach takes over the reference `made` already carries without adding one. Assigning the raw
// pointer would add a second reference that nothing releases.
CComPtr<IAnnotation4Base> Owned(IAnnotation4Base* made)
{
    CComPtr<IAnnotation4Base> object;
    object.Attach(made);
    return object;
}

// The captions of the links that turn to a page relative to the current
// one.
constexpr std::pair<tagLINK_TYPE, tagTSCALLBACK> kPageTurnCaptions[] = {
    {LINK_TYPE_FIRST_PAGE, TSCALLBACK_FIRST_PAGE},
    {LINK_TYPE_LAST_PAGE, TSCALLBACK_LAST_PAGE},
    {LINK_TYPE_PREVIOUS_PAGE, TSCALLBACK_PREVIOUS_PAGE},
    {LINK_TYPE_NEXT_PAGE, TSCALLBACK_NEXT_PAGE},
};

} // namespace

// ------------------------------------------------------------ writing properties

HRESULT CSelectionProperties::PutOnEverySelected(
    const std::function<void(INotePageController&, CAtlArray<tagANNOTATION_ID>&)>& pushUndo, const PutOne& put)
{
    // Without a controller or a model, nothing is written and no undo record is pushed, yet S_OK
    // is returned.
    INotePageController* controller = m_pPage != nullptr ? m_pPage->GetNotePageController() : nullptr;
    INotePageModel* model = m_pPage != nullptr ? m_pPage->GetNotePageModel() : nullptr;
    if (controller == nullptr || model == nullptr)
        return S_OK;
    CAtlArray<tagANNOTATION_ID> ids;
    // The identifiers are copied before any change, because replacing an object edits the
    // selection during the loop below.
    m_selection.CreateIDArray(ids);
    // One undo record covers all the identifiers and is pushed before any of them changes.
    pushUndo(*controller, ids);
    // UI updates and page redraws are held for the whole loop and released in reverse order after
    // it.
    controller->LockUIUpdates();
    m_pPage->LockPageRedraw();
    for (UINT i = 0; i < ids.GetCount(); i++) {
        // The replacement stays kNoAnnotationID when the object changed in place; that object then
        // simply stays selected.
        tagANNOTATION_ID replacement = kNoAnnotationID;
        // An object that cannot take the property stays as it was; the
        // others still change.
        if (FAILED(put(*controller, ids[i], &replacement)) || replacement == kNoAnnotationID)
            continue;
        // When the controller gave a new object, the old one leaves the selection and the new one
        // joins it.
        m_selection.Unselect(model->FindInMasterList(ids[i]));
        m_selection.AddSelection(model->FindInMasterList(replacement));
    }
    m_pPage->UnlockPageRedraw();
    controller->UnlockUIUpdates(true);
    return S_OK;
}

HRESULT CSelectionProperties::PutSelectedItemsProperty(const CAnnProp& record)
{
    return PutOnEverySelected(
        [&record](INotePageController& controller, CAtlArray<tagANNOTATION_ID>& ids) {
            // The record is captured by reference; both lambdas run only within the
            // PutOnEverySelected call.
            controller.PushPropertyForUndo(ids, record);
        },
        [&record](INotePageController& controller, tagANNOTATION_ID id, tagANNOTATION_ID* replacement) {
            return controller.PutAnnotationProperty(id, record, replacement);
        });
}

HRESULT CSelectionProperties::PutSelectedItemsProperties(CAtlArray<CAnnProp*>& records)
{
    return PutOnEverySelected(
        [&records](INotePageController& controller, CAtlArray<tagANNOTATION_ID>& ids) {
            controller.PushPropertiesForUndo(ids, records);
        },
        [&records](INotePageController& controller, tagANNOTATION_ID id, tagANNOTATION_ID* replacement) {
            return controller.PutAnnotationProperties(id, records, replacement);
        });
}

// ------------------------------------------------------------ links

HRESULT CSelectionProperties::PutSelectedItemsLinkProperties(const CAtlString& link, const CAtlString& text, int option)
{
    // With a selection, the link goes onto every selected object. With none, a new text object
    // carrying the link is made instead.
    if (m_selection.GetCount() != 0) {
        // The two records are owned here and freed on return; the array only holds raw pointers to
        // them for the call.
        std::unique_ptr<CAnnProp> target(new CStringProp(PROP_LINK, link));
        std::unique_ptr<CAnnProp> launch(new CLongProp(PROP_LINK_LAUNCH, option));
        CAtlArray<CAnnProp*> records;
        records.Add(target.get());
        records.Add(launch.get());
        return PutSelectedItemsProperties(records);
    }
    CreateLinkedText(link, text, option);
    return S_OK;
}

CAtlString CSelectionProperties::DefaultLinkText(const CAtlString& link, tagLINK_TYPE kind)
{
    CAtlString text;
    // Page-turn links take their translated caption and ignore the link itself.
    for (const auto& [turn, caption] : kPageTurnCaptions) {
        if (turn == kind) {
            m_pPage->GetTranslatedStringCallback(caption, text);
            return text;
        }
    }
    switch (kind) {
    case LINK_TYPE_FILE:
        // The scheme matched without regard to case.
        text = link.Left(kSchemeLength).CompareNoCase(kFileScheme) == 0 ? link.Mid(kSchemeLength) : link;
        break;
    case LINK_TYPE_PAGE: {
        // Only this page's model is in reach: another page is shown by its
        // identifier rather than by this page's name.
        const tagPAGEID page = link.Left(kSchemeLength) == kPageScheme ? link.Mid(kSchemeLength) : link;
        const INotePageModel* model = m_pPage->GetNotePageModel();
        text = model != nullptr && model->GetUniquePageID() == page ? model->GetPageName() : CAtlString(page);
        break;
    }
    case LINK_TYPE_WEB:
    default:
        // Web links and unknown kinds get empty text here.
        break;
    }
    return text;
}

void CSelectionProperties::CreateLinkedText(const CAtlString& link, const CAtlString& text, int option)
{
    INotePageController* controller = m_pPage != nullptr ? m_pPage->GetNotePageController() : nullptr;
    // An empty link, or no controller, creates nothing.
    if (controller == nullptr || link.IsEmpty())
        return;
    tagLINK_TYPE kind = LINK_TYPE_WEB;
    // Only S_OK goes on; every other answer, including other success codes, creates nothing.
    if (FindVQLinkType(link, kind) != S_OK)
        return;
    // Text given by the caller wins; empty text takes the default for the link kind.
    const CAtlString shown = text.IsEmpty() ? DefaultLinkText(link, kind) : text;
    IAnnotation4Base* made = nullptr;
    if (FAILED(CAnnotationManipulator::CreateTextAnnotationForLink(link, shown, m_pPage->GetTempFileManager(), &made,
                                                                   0)) ||
        made == nullptr)
        return;
    // The creation's reference is taken over here, so it is released when `object` goes out of
    // scope on every path below.
    const CComPtr<IAnnotation4Base> object = Owned(made);
    // The undo state is pushed only once the object exists, so a failed creation records nothing.
    controller->PushPageStateForUndo(UNDOTYPE_INSERT_HYPERLINK, false);
    // A text takes any launch option.
    IgnoreResult(object->PutProperty(CLongProp(PROP_LINK_LAUNCH, option)), "a kind without the property keeps its own");
    // The id was just given: adding it cannot fail.
    IgnoreResult(controller->AddToForeground(controller->AddToMasterList(object), kTopOfPage),
                 "the object was just put in the master list");
}

// ------------------------------------------------------------ the view's dialogs

HRESULT CSelectionProperties::InvokePropertyDlg()
{
    CAnnotationArray objects;
    m_selection.CreateAnnotationArray(objects);
    // Objects no longer on the page are left out. Without a page the answer is E_FAIL.
    return m_pPage != nullptr ? m_pPage->InvokePropertiesDialog(objects) : E_FAIL;
}

void CSelectionProperties::ModifyImageBackgroundTransparency()
{
    INotePageController* controller = m_pPage != nullptr ? m_pPage->GetNotePageController() : nullptr;
    // Acts on the first selected object only, which is the topmost.
    const CComPtr<IAnnotation4Base> object = m_selection.GetAt(0);
    if (controller == nullptr || object == nullptr)
        return;
    IFileBasedAnnotation* picture = nullptr;
    if (FAILED(object->QueryInterface(UUID_IFileBasedAnnotation, reinterpret_cast<void**>(&picture))) ||
        picture == nullptr)
        return;
    COrvelFilePath copy;
    const HRESULT copied = picture->CreateCopyOfTempFile(&copy);
    // The interface is released straight after the copy; `object` still holds the picture.
    picture->Release();
    if (FAILED(copied))
        return;
    // Only a picture the view actually wrote replaces the old one: a tool
    // that declined, or wrote nothing, leaves the page and the undo list
    // alone.
    COrvelFilePath result;
    if (FAILED(m_pPage->ModifyImageToHaveTransparentBackground(copy, &result)) || result.GetFilePathString().IsEmpty())
        return;
    // The undo snapshot is taken after the view produced a picture and before the file is
    // replaced.
    controller->PushPageStateForUndo(UNDOTYPE_BACKGROUND_TRANSPARENCY, false);
    const tagANNOTATION_ID shown =
        controller->ReplaceImageFile(static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(object)), result);
    // ReplaceImageFile gives the identifier now shown. kNoAnnotationID leaves the selection as it
    // was.
    if (shown == kNoAnnotationID)
        return;
    // The shown identifier may differ from the old one, so the selection is rebuilt around it
    // alone.
    m_selection.UnselectAll();
    INotePageModel* model = m_pPage->GetNotePageModel();
    if (model != nullptr)
        m_selection.AddSelection(model->FindInMasterList(shown));
}

// ------------------------------------------------------------ what the selection holds

void CSelectionProperties::GetSelectedAnnotationTypes(CAtlArray<ANNOTATION_TYPE>& types)
{
    for (UINT i = 0; i < m_selection.GetCount(); i++) {
        const CComPtr<IAnnotation4Base> object = m_selection.GetAt(i);
        // Objects gone from the page add nothing, so `types` can be shorter than the selection.
        if (object != nullptr)
            types.Add(object->GetAnnotationType());
    }
}

bool CSelectionProperties::HasTextAnnotations()
{
    CAtlArray<tagANNOTATION_ID> texts;
    m_selection.GetSelectedTextAnnotations(texts);
    return !texts.IsEmpty();
}

bool CSelectionProperties::IsAnimatedGif(unsigned int index)
{
    const CComPtr<IAnnotation4Base> object = m_selection.GetAt(index);
    CBoolProp animated(PROP_ANIMATED, false);
    // An unreadable flag and a false flag both answer false.
    return object != nullptr && SUCCEEDED(object->GetProperty(&animated)) && animated.m_value;
}

bool CSelectionProperties::IsOnlyNoPropertyAnns()
{
    for (UINT i = 0; i < m_selection.GetCount(); i++) {
        // Every object must be a movie, a video or an animated picture for true. An empty
        // selection answers true.
        if (!CAnnotationManipulator::IsFlashOrVideoAnnotation(m_selection.GetAt(i)) && !IsAnimatedGif(i))
            return false;
    }
    return true;
}

bool CSelectionProperties::HasLaunchOnClick(PROPERTYID target, PROPERTYID option)
{
    for (UINT i = 0; i < m_selection.GetCount(); i++) {
        const CComPtr<IAnnotation4Base> object = m_selection.GetAt(i);
        if (object == nullptr)
            continue;
        CStringProp file(target, CAtlString());
        // The target needs exactly S_OK and a non-empty value. Objects without one are skipped,
        // even if their launch option is set.
        if (object->GetProperty(&file) != S_OK || file.m_value.IsEmpty())
            continue;
        CLongProp launch(option, 0);
        // The first object with a target and launch option 1 answers true at once; a different
        // option moves on to the next object.
        if (SUCCEEDED(object->GetProperty(&launch)) && launch.m_value == kLaunchOnObjectClick)
            return true;
    }
    return false;
}

bool CSelectionProperties::HasSoundAndObjectLaunchAnns()
{
    return HasLaunchOnClick(PROP_SOUND, PROP_SOUND_LAUNCH);
}

bool CSelectionProperties::HasLinkAndObjectLaunchAnns()
{
    return HasLaunchOnClick(PROP_LINK, PROP_LINK_LAUNCH);
}
