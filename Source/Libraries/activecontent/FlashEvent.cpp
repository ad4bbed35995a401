#include "activecontent/FlashEvent.h"

IFlashEvent::~IFlashEvent() = default;

void IFlashEvent::onEvent(CAtlString /*message*/)
{}

void IFlashEvent::setProperty(CAtlString name, CAtlString value)
{
    m_properties.SetAt(name, value);
}
