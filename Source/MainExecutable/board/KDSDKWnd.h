// A window as the board's service sees it: the screen rectangle of its
// content, the id the board client gave it, and a second value that is part
// of its identity (0 in every record this program makes).
#pragma once

#include <cstdint>

// Which input the service is to deliver to a window.
enum KDSDK_MOUSE_EVENT_FLAG : int32_t {
    KDSDK_MOUSE_EVENT_MOUSE = 1, // the system's mouse events drive the window
    KDSDK_MOUSE_EVENT_BOARD = 2  // the board's own contact events do
};

class CKDSDKWnd
{
public:
    CKDSDKWnd() = default;
    ~CKDSDKWnd() = default;

    void Empty() { *this = CKDSDKWnd(); }
    // All four floats 0.0 and both integers 0.
    bool IsEmpty() const;

    int32_t GetId() const { return m_id; }
    void SetId(int32_t id) { m_id = id; }

    // In field order: vertical origin, horizontal origin, width, height.
    void GetWindowRect(float& top, float& left, float& width, float& height) const;
    void SetWindowRect(float top, float left, float width, float height);

    // Makes a screen point relative to the window's origin, each origin
    // truncated toward zero first; always true. The result wraps as 32-bit
    // arithmetic does, so no point the service sends can overflow it.
    bool ScreenToClient(int32_t& x, int32_t& y) const;

    // The identity: id and second value; the rectangle is not compared.
    bool operator==(const CKDSDKWnd& other) const;

private:
    float m_fTop = 0.0f;
    float m_fLeft = 0.0f;
    float m_fWidth = 0.0f;
    float m_fHeight = 0.0f;
    int32_t m_id = 0;
    int32_t m_secondValue = 0;
};

// A float truncated toward zero to 32 bits: the integer the service gets for
// a rectangle value. Values beyond the range saturate and NaN gives 0, where
// a plain conversion would be undefined.
int32_t KDSDKTruncate(float value);
