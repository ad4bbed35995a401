// CoAnnotationMetafile: a vector picture (kind 7) held as a compound of
// drawing primitives, as older documents bring pictures in a vector format
// onto a page. It behaves as one picture: its members cannot be reached,
// colour and opacity changes go to the members that carry them, and its
// rotation stays its own when it writes them.
#pragma once

#include "annotations/CompoundAnnotation.h"

class CoAnnotationMetafile : public CCompoundAnnotation
{
public:
    explicit CoAnnotationMetafile(ITempFileManager* manager);

    HRESULT PutProperty(const CAnnProp& property) override;
    HRESULT GetProperty(CAnnProp* property) override;
    HRESULT LoadFromXML(TiXmlElement* element) override;
    ANNOTATION_TYPE GetAnnotationType() override { return ANNOTATION_METAFILE; }

private:
    HRESULT SaveElementToXML(XSAVE mode, IORVELXMLWriter* writer) override;
};
