/*
 * Applies property changes to one page's objects through its CNotePageController. A change that
 * some property marks as needing a copy is made on a clone, which is registered and put in the old
 * object's foreground slot by TakePlace. For a group, a new group is built in which only the
 * members needing it are cloned and the rest are inserted as they are. A text inside nested groups
 * is replaced by rebuilding each group on the path down to it, innermost first. A picture's file
 * is swapped by writing an image element to XML and creating a new object from it.
 */
#include "libVantricaDocument/PagePropertyChanges.h"

#include "annotations/AnnotationManipulator.h"
#include "annotations/ITempFileManager.h"
#include "annotations/TextShape.h"
#include "annotations/XMLAnnotationHelper.h"
#include "foundation/Check.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/ResultCodes.h"
#include "libVantricaDocument/DocumentServices.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/PageObjectHelpers.h"
#include "libVantricaDocument/PageRepaint.h"
#include "libVantricaDocument/PageUndoRedo.h"

ITempFileManager* CPagePropertyChanges::WorkingFolder() const
{
    // Null when there are no services; the clone and copy calls get that null as their working
    // folder.
    return m_pServices != nullptr ? m_pServices->GetTempFileManager() : nullptr;
}

void CPagePropertyChanges::TakePlace(tagANNOTATION_ID oldID, tagANNOTATION_ID newID)
{
    // The old object's index is read and the new one is added there while the old is still listed;
    // only then is the old one removed.
    IgnoreResult(m_page.AddToForeground(newID, m_page.GetPageModel()->GetForegroundAnnotationIndex(oldID)),
                 "the object was just put in the master list");
    m_page.RemoveFromForeground(oldID);
}

bool CPagePropertyChanges::PropertyChangeRequiresCloning(IAnnotation4Base* object, CAtlArray<CAnnProp*>& properties)
{
    // Null entries are skipped, and an empty array needs no copy.
    for (UINT i = 0; i < properties.GetCount(); ++i)
        if (properties[i] != nullptr && ::PropertyChangeRequiresCloning(object, properties[i]->GetPropertyId()))
            return true;
    return false;
}

HRESULT CPagePropertyChanges::PutAnnotationProperties(tagANNOTATION_ID id, CAtlArray<CAnnProp*>& properties,
                                                      tagANNOTATION_ID* newID)
{
    // newID stays kNoAnnotationID whenever the object is changed in place rather than replaced.
    if (newID != nullptr)
        *newID = kNoAnnotationID;
    const CComPtr<IAnnotation4Base> object = m_page.FindRegistered(id);
    if (object == nullptr)
        return E_INVALIDARG;
    if (PropertyChangeRequiresCloning(object, properties))
        return ReplaceAnnotationWithOneWithCorrectProperties(object, properties, newID);
    // All the redraw requests made below are merged and sent once, when the guard is destroyed.
    const CRepaintsHeld held(m_page);
    for (UINT i = 0; i < properties.GetCount(); ++i) {
        if (properties[i] == nullptr)
            continue;
        // The area is read before the change because a property can move or resize the object; the
        // union of both areas is redrawn.
        const CRect before = object->get_RedrawRect(false, 1.0f);
        // A property the object refuses is skipped and the others are still applied; the method
        // still returns S_OK.
        if (SUCCEEDED(object->PutProperty(*properties[i])))
            m_page.Repaint().RequestRedraw(before | object->get_RedrawRect(false, 1.0f), false);
    }
    return S_OK;
}

HRESULT CPagePropertyChanges::ReplaceAnnotationWithOneWithCorrectProperties(CComPtr<IAnnotation4Base> object,
                                                                            CAtlArray<CAnnProp*>& properties,
                                                                            tagANNOTATION_ID* newID)
{
    if (newID != nullptr)
        *newID = kNoAnnotationID;
    if (object == nullptr || m_page.GetPageModel() == nullptr)
        return E_INVALIDARG;
    const tagANNOTATION_ID oldID = AnnotationIDOf(object);
    const CComPtr<IAnnotation4List> oldGroup = AsAnnotationList(object);
    CComPtr<IAnnotation4Base> replacement;
    // A single object is cloned and given every property, ignoring those its kind refuses.
    if (oldGroup == nullptr) {
        replacement = CAnnotationManipulator::CloneAnnotation(object, WorkingFolder()).p();
        if (replacement == nullptr)
            return E_FAIL;
        for (UINT i = 0; i < properties.GetCount(); ++i)
            if (properties[i] != nullptr)
                IgnoreResult(replacement->PutProperty(*properties[i]), "a kind without the property keeps its own");
    } else {
        const CComPtr<IAnnotation4List> group = m_page.NewGroup();
        replacement = AsAnnotationBase(group).p();
        if (replacement == nullptr)
            return E_FAIL;
        // Members are copied in order to the same indexes. Only members that need it are cloned
        // and registered; the others are inserted into the new group themselves.
        const LONG count = MemberCount(oldGroup);
        for (LONG k = 0; k < count; ++k) {
            CComPtr<IAnnotation4Base> child = MemberAt(oldGroup, k);
            if (PropertyChangeRequiresCloning(child, properties)) {
                child = CAnnotationManipulator::CloneAnnotation(child, WorkingFolder()).p();
                if (child == nullptr)
                    return E_FAIL;
                IgnoreResult(m_page.AddToMasterList(child), "a new object always gets an id");
            }
            IgnoreResult(group->InsertAnnotation(child, k), "the group takes any object");
        }
        PreserveAnnotationPropertiesAfterReplacement(object, replacement);
        for (UINT i = 0; i < properties.GetCount(); ++i) {
            if (properties[i] == nullptr)
                continue;
            // Here, unlike the single-object path, the first property the group refuses ends the
            // change with its error.
            const HRESULT hr = replacement->PutProperty(*properties[i]);
            if (FAILED(hr))
                return hr;
        }
    }
    // The replacement is registered first, since TakePlace needs its id.
    const tagANNOTATION_ID replacementID = m_page.AddToMasterList(replacement);
    TakePlace(oldID, replacementID);
    if (newID != nullptr)
        *newID = replacementID;
    return S_OK;
}

void CPagePropertyChanges::PreserveAnnotationPropertiesAfterReplacement(CComPtr<IAnnotation4Base> oldObject,
                                                                        CComPtr<IAnnotation4Base> newObject)
{
    if (oldObject == nullptr || newObject == nullptr)
        return;
    CStringProp link(PROP_LINK, CAtlString());
    if (SUCCEEDED(oldObject->GetProperty(&link)))
        IgnoreResult(newObject->PutProperty(link), "a kind without the property keeps its own");
    CLongProp opacity(PROP_ALPHA, 255);
    // Opacity is carried over only when the read returns exactly S_OK, not any other success code.
    if (oldObject->GetProperty(&opacity) == S_OK)
        IgnoreResult(newObject->PutProperty(opacity), "a kind without the property keeps its own");
    IgnoreResult(newObject->put_Rotation(oldObject->get_Rotation()), "a kind that does not turn ignores it");
    CStringProp sound(PROP_SOUND, CAtlString());
    // The sound and its start are always written. An object without them passes on the empty
    // string and 0 set just above.
    IgnoreResult(oldObject->GetProperty(&sound), "an object without the property leaves the value as it was set");
    IgnoreResult(newObject->PutProperty(sound), "a kind without the property keeps its own");
    CLongProp soundStart(PROP_SOUND_LAUNCH, 0);
    IgnoreResult(oldObject->GetProperty(&soundStart), "an object without the property leaves the value as it was set");
    IgnoreResult(newObject->PutProperty(soundStart), "a kind without the property keeps its own");
    for (const PROPERTYID mirror : {PROP_FLIP_HORIZONTAL, PROP_FLIP_VERTICAL}) {
        CBoolProp mirrored(mirror, false);
        if (SUCCEEDED(oldObject->GetProperty(&mirrored)))
            IgnoreResult(newObject->PutProperty(mirrored), "a kind without the property keeps its own");
    }
}

bool CPagePropertyChanges::CollectionHasNeededText(const CNotePageModel& page, tagANNOTATION_ID group,
                                                   tagANNOTATION_ID text)
{
    // The search is depth-first through nested groups and stops at the first match.
    const CComPtr<IAnnotation4List> list = AsAnnotationList(page.FindInMasterList(group));
    const LONG count = MemberCount(list);
    for (LONG k = 0; k < count; ++k) {
        const tagANNOTATION_ID child = AnnotationIDOf(MemberAt(list, k));
        if (child == text)
            return true;
        // A group never holds itself, but a damaged registry must not turn
        // that into an endless walk.
        if (child != group && CollectionHasNeededText(page, child, text))
            return true;
    }
    return false;
}

HRESULT CPagePropertyChanges::ReplaceTextAnnotationInsideGroup(tagANNOTATION_ID group, tagANNOTATION_ID text,
                                                               const CTextPropertiesPtr& richText,
                                                               tagANNOTATION_ID* newGroup, tagANNOTATION_ID* newText)
{
    // newText is written only when the text is found and cloned.
    if (newGroup != nullptr)
        *newGroup = kNoAnnotationID;
    const CComPtr<IAnnotation4Base> oldObject = m_page.FindRegistered(group);
    const CComPtr<IAnnotation4List> oldGroup = AsAnnotationList(oldObject);
    if (oldGroup == nullptr)
        return E_UNEXPECTED;
    const CComPtr<IAnnotation4List> rebuilt = m_page.NewGroup();
    const CComPtr<IAnnotation4Base> rebuiltObject = AsAnnotationBase(rebuilt);
    if (rebuiltObject == nullptr)
        return E_FAIL;
    bool handled = false;
    const LONG count = MemberCount(oldGroup);
    for (LONG k = 0; k < count; ++k) {
        CComPtr<IAnnotation4Base> child = MemberAt(oldGroup, k);
        const tagANNOTATION_ID childID = AnnotationIDOf(child);
        // `handled` limits the change to the first member that is the text, or that holds it.
        if (!handled && childID == text) {
            child = CAnnotationManipulator::CloneAnnotation(child, WorkingFolder()).p();
            if (child == nullptr)
                return E_FAIL;
            const HRESULT hr = child->PutProperty(richText);
            if (FAILED(hr))
                return hr;
            const tagANNOTATION_ID cloneID = m_page.AddToMasterList(child);
            if (newText != nullptr)
                *newText = cloneID;
            handled = true;
        } else if (!handled && AsAnnotationList(child) != nullptr &&
                   CollectionHasNeededText(*m_page.GetPageModel(), childID, text)) {
            tagANNOTATION_ID innerID = kNoAnnotationID;
            // The inner group is rebuilt the same way. It is not in the foreground list, so it is
            // only registered, and its new id is inserted here in its place.
            const HRESULT hr = ReplaceTextAnnotationInsideGroup(childID, text, richText, &innerID, newText);
            if (FAILED(hr))
                return hr;
            child = m_page.FindRegistered(innerID).p();
            handled = true;
        }
        IgnoreResult(rebuilt->InsertAnnotation(child, k), "the group takes any object");
    }
    CStringProp link(PROP_LINK, CAtlString());
    if (SUCCEEDED(oldObject->GetProperty(&link)))
        IgnoreResult(rebuiltObject->PutProperty(link), "a kind without the property keeps its own");
    const tagANNOTATION_ID rebuiltID = m_page.AddToMasterList(rebuiltObject);
    // Only a top-level group takes the old group's place in the stacking order.
    if (m_page.GetPageModel()->IsInForegroundList(group))
        TakePlace(group, rebuiltID);
    if (newGroup != nullptr)
        *newGroup = rebuiltID;
    return S_OK;
}

tagANNOTATION_ID CPagePropertyChanges::ReplaceImageFile(tagANNOTATION_ID id, const COrvelFilePath& path)
{
    const CComPtr<IAnnotation4Base> old = m_page.FindRegistered(id);
    if (old == nullptr)
        return kNoAnnotationID;
    float left = 0, top = 0, right = 0, bottom = 0;
    // The new picture keeps the old object's frame: x and y from its top-left corner, and its
    // width and height from the differences.
    IgnoreResult(old->get_RawPosition(&left, &top, &right, &bottom), "a kind without a frame answers zeros");
    // A picture object reads only files of the working folder, so an
    // outside file is copied in and named by its token.
    CAtlString href = path.GetFilePathString();
    CAtlString token;
    ITempFileManager* folder = WorkingFolder();
    if (folder != nullptr && path.FileExists() && SUCCEEDED(folder->CopyFileToWorkingSet(path, CAtlString(), token)))
        href = token;
    // The writer escapes the path, so no file name can add markup to the
    // element.
    CComPtr<IORVELXMLWriter> writer;
    if (FAILED(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer)) || writer == nullptr)
        return kNoAnnotationID;
    HRESULT hr = writer->startElement("image");
    // KeepFirstFailure lets every later write run but keeps the first error in hr.
    KeepFirstFailure(hr, writer->WriteFloatAttribute("x", left));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("y", top));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("width", right - left));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("height", bottom - top));
    KeepFirstFailure(hr, writer->WriteTextAttributeW("xlink:href", href));
    KeepFirstFailure(hr, writer->endElement("image"));
    if (FAILED(hr))
        return kNoAnnotationID;
    const CAtlStringA text = writer->get_output();
    CComPtr<IAnnotation4Base> replacement;
    if (FAILED(CXMLAnnotationHelper::CreateAnnotationFromXMLText(text, WorkingFolder(), &replacement)) ||
        replacement == nullptr)
        return kNoAnnotationID;
    const tagANNOTATION_ID newID = m_page.AddToMasterList(replacement);
    PreserveAnnotationPropertiesAfterReplacement(old, replacement);
    // Opacity is written again here; when the old object has none, the default of 255 is passed
    // on.
    CLongProp opacity(PROP_ALPHA, 255);
    IgnoreResult(old->GetProperty(&opacity), "an object without the property leaves the value as it was set");
    IgnoreResult(replacement->PutProperty(opacity), "a kind without the property keeps its own");
    // Any failure before this returns kNoAnnotationID and leaves the old object in place.
    TakePlace(id, newID);
    return newID;
}
