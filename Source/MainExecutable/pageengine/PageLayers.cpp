/*
 * Keeps the text-editing layer's state: the editor and the annotation being edited, set when
 * editing starts and dropped when it finishes. The focus and toolbar calls do nothing while no
 * editor is held.
 */
#include "pageengine/PageLayers.h"

#include "pageengine/RichEditWrapper.h"

void CTextEditingLayer::OnTextEditingStarted(const CComPtr<IRichEditWrapper>& editor,
                                             const CComPtr<IAnnotation4Base>& object)
{
    m_pEditor = editor;
    m_pObject = object;
    // Editing counts as started only when an editor was given.
    m_bEditing = editor != nullptr;
}

CComPtr<IAnnotation4Base> CTextEditingLayer::FinishEditingText()
{
    m_bEditing = false;
    m_pEditor = nullptr;
    m_pObject = nullptr;
    return CComPtr<IAnnotation4Base>();
}

void CTextEditingLayer::SetFocus()
{
    if (m_pEditor != nullptr)
        m_pEditor->SetFocus();
}

void CTextEditingLayer::HighlightFontToolbar()
{
    if (m_pEditor != nullptr)
        m_pEditor->HighlightFontToolbar();
}
