// CFlashParameters: the Flash parameters of a movie ("loop", "quality",
// "wmode", "windowtype", ...) as its page object keeps them, with the
// readings the object and its player take of them. Names match without
// regard to case.
#pragma once

#include "annotations/PWFObjectTag.h"
#include "foundation/AtlStringA.h"

class IORVELXMLWriter;
class TiXmlElement;

class CFlashParameters
{
public:
    void SetParameter(const CAtlStringA& name, const CAtlStringA& value) { m_Params.SetParameter(name, value); }
    CAtlStringA GetParameter(const CAtlStringA& name) { return m_Params.GetParameter(name); }
    int GetCount() const { return m_Params.GetCount(); }

    // True when absent or empty, when "true" in any case, or exactly "1".
    bool GetLoopParam();
    void SetLoopParam(bool loop);
    // True for "true" in any case; anything else is false.
    bool GetPlayingParam();
    bool GetMenuParam();
    bool GetDeviceFontParam();
    // The value, or the player's default when it is empty.
    void GetQualityParam(CAtlStringA& quality);
    void GetScaleModeParam(CAtlStringA& mode);
    void GetWModeParam(CAtlStringA& mode);
    void SetWindowtypeObjectParam(const CAtlStringA& type);
    bool IsBorderlessWindowtype();
    bool IsProtectedWindowtype();
    // The window mode asks for a transparent window.
    bool IsTransparentWMode();

    // Each child element of the page file's "object" element gives one
    // parameter by its "name" and "value".
    void FromXML(TiXmlElement* object);
    // The "object" element with one empty "param" per parameter, in the
    // order they are kept; nothing without parameters.
    [[nodiscard]] HRESULT ToXML(IORVELXMLWriter* writer) const;

private:
    bool IsLowerCase(const char* name, const char* value);
    CAtlStringA ValueOr(const char* name, const char* fallback);

    PWFObjectTag m_Params;
};
