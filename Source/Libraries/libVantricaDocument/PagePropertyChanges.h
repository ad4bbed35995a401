// CPagePropertyChanges: the property changes of one page's objects. A
// change that alters how an object is laid out (a text's size, say) is
// made on a copy that takes the object's place in the stacking order; in a
// group only the members that need it are copied, into a new group. The
// replaced objects stay registered, unchanged, so that the page-state
// records can bring them back. Part of the page controller
// (CNotePageController), through which it changes the page.
#pragma once

#include "annotations/AnnProp.h"
#include "annotations/IAnnotation4Base.h"
#include "foundation/AtlArray.h"
#include "foundation/ComPtr.h"
#include "libVantricaDocument/DocumentTypes.h"

class CNotePageController;
class CNotePageModel;
class COrvelFilePath;
class CTextPropertiesPtr;
class IDocumentServicesForSubObjects;
class ITempFileManager;

class CPagePropertyChanges
{
public:
    CPagePropertyChanges(CNotePageController& page, IDocumentServicesForSubObjects* services)
        : m_page(page), m_pServices(services)
    {}

    // As INotePageController's operations of the same names.
    [[nodiscard]] HRESULT PutAnnotationProperties(tagANNOTATION_ID id, CAtlArray<CAnnProp*>& properties,
                                                  tagANNOTATION_ID* newID);
    [[nodiscard]] HRESULT ReplaceTextAnnotationInsideGroup(tagANNOTATION_ID group, tagANNOTATION_ID text,
                                                           const CTextPropertiesPtr& richText,
                                                           tagANNOTATION_ID* newGroup, tagANNOTATION_ID* newText);
    tagANNOTATION_ID ReplaceImageFile(tagANNOTATION_ID id, const COrvelFilePath& path);

    // Whether one of the properties needs the object copied.
    static bool PropertyChangeRequiresCloning(IAnnotation4Base* object, CAtlArray<CAnnProp*>& properties);
    // The link, opacity, rotation, sound and mirroring of the replaced
    // object, given to its replacement.
    static void PreserveAnnotationPropertiesAfterReplacement(CComPtr<IAnnotation4Base> oldObject,
                                                             CComPtr<IAnnotation4Base> newObject);
    // Whether the group, or a group inside it, holds the text.
    static bool CollectionHasNeededText(const CNotePageModel& page, tagANNOTATION_ID group, tagANNOTATION_ID text);

private:
    [[nodiscard]] HRESULT ReplaceAnnotationWithOneWithCorrectProperties(CComPtr<IAnnotation4Base> object,
                                                                        CAtlArray<CAnnProp*>& properties,
                                                                        tagANNOTATION_ID* newID);
    // The replacement takes the old object's place in the stacking order.
    void TakePlace(tagANNOTATION_ID oldID, tagANNOTATION_ID newID);
    ITempFileManager* WorkingFolder() const;

    CNotePageController& m_page;
    IDocumentServicesForSubObjects* m_pServices;
};
