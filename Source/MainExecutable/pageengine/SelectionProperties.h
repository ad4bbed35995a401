// CSelectionProperties: the properties of the selected objects. It writes
// one or several properties on every selected object as one undo step,
// links the selection (or, with nothing selected, creates a text object
// that carries the link), hands the selection to the view's properties
// window and its picture-transparency tool, and answers the questions about
// the selection's content that the property commands are enabled by.
//
// Every change goes through the page's controller; where the controller
// rebuilds an object to carry the new property, the rebuilt object takes
// the old one's place in the selection.
#pragma once

#include "pageengine/ISelectionPropertyQueries.h"
#include "annotations/AnnProp.h"
#include "annotations/AnnotationTypes.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "libVantricaDocument/DocumentTypes.h"

#include <functional>

class CSelectedAnnotationLayer;
class INotePageController;
class IWhiteboardPageUtilities;

class CSelectionProperties : public ISelectionPropertyQueries
{
public:
    CSelectionProperties(IWhiteboardPageUtilities* page, CSelectedAnnotationLayer& selection)
        : m_pPage(page), m_selection(selection)
    {}

    // Sets the property on every selected object, as one undo step and one
    // repaint; S_OK.
    [[nodiscard]] HRESULT PutSelectedItemsProperty(const CAnnProp& record);
    // The same with several properties at once.
    [[nodiscard]] HRESULT PutSelectedItemsProperties(CAtlArray<CAnnProp*>& records);
    // Gives the selected objects the link and its launch option. With
    // nothing selected, a new text object showing the text (or, without
    // one, a text made from the link) carries the link on top of the page;
    // an empty link or one that is no link creates nothing.
    [[nodiscard]] HRESULT PutSelectedItemsLinkProperties(const CAtlString& link, const CAtlString& text, int option);
    // The view's properties window for the selected objects; its answer.
    [[nodiscard]] HRESULT InvokePropertyDlg() override;
    // Has the view make the background of the first selected picture
    // transparent; the picture is replaced, as one undo step, only when the
    // view wrote a new one.
    void ModifyImageBackgroundTransparency() override;

    // The text shown by a link created without one: the bare path of a file
    // link, the translated caption of a page action, for a link to a page
    // that page's name when it is this page and its identifier otherwise,
    // and nothing for an address.
    CAtlString DefaultLinkText(const CAtlString& link, tagLINK_TYPE kind);

    // Appends the kind of each selected object, topmost first.
    void GetSelectedAnnotationTypes(CAtlArray<ANNOTATION_TYPE>& types) override;
    // Some selected object is a text or a group holding one.
    bool HasTextAnnotations() override;
    // Selected object i is an animated picture; false when it cannot say.
    bool IsAnimatedGif(unsigned int index);
    // Every selected object is a Flash object, a Flash video or an animated
    // picture: nothing the properties window could show. True for an empty
    // selection.
    bool IsOnlyNoPropertyAnns() override;
    // Some selected object plays its sound (opens its link) when the object
    // itself is clicked.
    bool HasSoundAndObjectLaunchAnns() override;
    bool HasLinkAndObjectLaunchAnns() override;

private:
    using PutOne = std::function<HRESULT(INotePageController&, tagANNOTATION_ID, tagANNOTATION_ID*)>;
    // The frame of both property writes: the undo record pushed by
    // pushUndo, then each selected object written under the controller's
    // and the page's redraw locks, a replacement taking its object's place
    // in the selection.
    HRESULT PutOnEverySelected(const std::function<void(INotePageController&, CAtlArray<tagANNOTATION_ID>&)>& pushUndo,
                               const PutOne& put);
    // The link is on top of the page, in a new text object.
    void CreateLinkedText(const CAtlString& link, const CAtlString& text, int option);
    bool HasLaunchOnClick(PROPERTYID target, PROPERTYID option);

    IWhiteboardPageUtilities* m_pPage;
    CSelectedAnnotationLayer& m_selection;
};
