// The object factory: empty page objects by kind number, and the kind an
// element of the page XML makes. Turning elements into objects is in
// CXMLAnnotationHelper (XMLAnnotationHelper.h).
#pragma once

#include "annotations/IAnnotation4Base.h"
#include "annotations/ITempFileManager.h"
#include "foundation/ComPtr.h"

// A new, empty object of the kind, holding one reference; null for a
// number that is no kind, and for a kind this build does not make yet.
CComPtr<IAnnotation4Base> CreateAnnotationObject(ANNOTATION_TYPE kind, ITempFileManager* manager);

// Flash movies and videos (kinds 8 and 11) are objects of the hosted-content
// library, which builds on this one: it installs their maker at start
// (InstallFlashAnnotationMaker), and until then the factory makes none.
using FlashAnnotationMaker = CComPtr<IAnnotation4Base> (*)(ITempFileManager* manager, ANNOTATION_TYPE kind);
// Installs the maker (null removes it) and returns the one it replaces.
FlashAnnotationMaker SetFlashAnnotationMaker(FlashAnnotationMaker maker);
// A new, empty group (kind 5).
CComPtr<IAnnotation4Base> CreateCollectionObject(ITempFileManager* manager);

// The kind an element makes: by its (case-sensitive) name, and for "g" by
// its "class" compared ignoring case. E_INVALIDARG for a name that is no
// object and for a "group" without a child element; the reader's failure
// for a "g" without a class.
[[nodiscard]] HRESULT GetAnnotationKindForElement(TiXmlElement* element, ANNOTATION_TYPE* kind);
