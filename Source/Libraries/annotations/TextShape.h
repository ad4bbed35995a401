// The two property records that carry a text object's own values: its
// rich-text model (never owned by the record) and its shape with the
// layout rectangle (one counted reference held by the record).
#pragma once

#include "annotations/AnnProp.h"
#include "annotations/IAnnotation4Base.h"
#include "drawing/RectF.h"

class CTextProperties;

// Whoever filled the record through a get owns the model it names.
class CTextPropertiesPtr : public CAnnProp
{
public:
    static constexpr eAnnPropClass kClass = eAnnPropClass::TextModel;

    // The id is always PROP_TEXT_MODEL.
    explicit CTextPropertiesPtr(CTextProperties* model = nullptr) : CAnnProp(PROP_TEXT_MODEL, kClass), m_value(model) {}

    // The clone names the same model; neither record owns it.
    CAnnProp* Clone() const override { return new CTextPropertiesPtr(*this); }
    bool IsEqual(const CAnnProp& other) const override
    {
        const CTextPropertiesPtr* same = AnnPropCast<CTextPropertiesPtr>(&other);
        // Equal only when both name the very same model.
        return same != nullptr && same->m_value == m_value;
    }
    void SetInvalidValue() override { m_value = nullptr; }
    [[nodiscard]] HRESULT CopyFrom(const CAnnProp& other) override
    {
        const CTextPropertiesPtr* same = AnnPropCast<CTextPropertiesPtr>(&other);
        if (same == nullptr)
            return E_INVALIDARG;
        m_value = same->m_value;
        return S_OK;
    }

    CTextProperties* m_value;
};

class CTextShape : public CAnnProp
{
public:
    static constexpr eAnnPropClass kClass = eAnnPropClass::TextShape;

    explicit CTextShape(PROPERTYID id = PROP_TEXT_SHAPE) : CAnnProp(id, kClass) {}
    // The record holds one reference, taken here and given back by SetInvalidValue.
    CTextShape(PROPERTYID id, IAnnotation4Base* shape, const RectF& layout)
        : CAnnProp(id, kClass), m_shape(shape), m_layout(layout)
    {
        if (m_shape)
            m_shape->AddRef();
    }
    // Copying takes a reference of its own through the constructor above.
    CTextShape(const CTextShape& other) : CTextShape(other.m_id, other.m_shape, other.m_layout) {}
    ~CTextShape() override { SetInvalidValue(); }

    CAnnProp* Clone() const override { return new CTextShape(*this); }
    // Two shape records never compare equal, not even to themselves.
    bool IsEqual(const CAnnProp&) const override { return false; }
    void SetInvalidValue() override
    {
        if (m_shape)
            m_shape->Release();
        m_shape = nullptr;
    }
    [[nodiscard]] HRESULT CopyFrom(const CAnnProp& other) override
    {
        const CTextShape* same = AnnPropCast<CTextShape>(&other);
        if (same == nullptr)
            return E_INVALIDARG;
        // The new reference is taken before the old one is released, so copying a record that
        // holds the same shape cannot free it in between.
        if (same->m_shape)
            same->m_shape->AddRef();
        SetInvalidValue();
        m_shape = same->m_shape;
        m_layout = same->m_layout;
        return S_OK;
    }

    IAnnotation4Base* m_shape = nullptr;
    // With no layout given, the layout is the whole unit square.
    RectF m_layout{0.0f, 0.0f, 1.0f, 1.0f};
};
