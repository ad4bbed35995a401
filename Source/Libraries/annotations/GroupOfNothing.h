// A group whose members could not be read is written as an empty group,
// which the reader refuses; readers leave such groups out where they stand
// for an object, so that what they read writes back readably.
#pragma once

#include "annotations/AnnotationCollection.h"

inline bool IsGroupOfNothing(IAnnotation4Base* object)
{
    const auto* group = dynamic_cast<const CoAnnotationCollection*>(object);
    return group != nullptr && object->GetAnnotationType() == ANNOTATION_GROUP && group->Members().IsEmpty();
}
