/*
 * Files the component under the generic interface and both text-recognition sides: host and
 * library.
 */
#include "activecontent/TextRecognitionComponent.h"

CTextRecognitionComponent::CTextRecognitionComponent()
{
    initializeInterface(u"IGeneric", IID_IGeneric);
    initializeInterface(u"itextrecognitionhostcomponents", IID_ITextRecognitionHostComponent);
    initializeInterface(u"itextrecognitionlibcomponents", IID_ITextRecognitionLibComponent);
}
