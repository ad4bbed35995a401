/*
 * Keeps a window's rectangle as floats and turns it into the integers the service receives only
 * through KDSDKTruncate.
 */
#include "board/KDSDKWnd.h"

#include <cmath>
#include <limits>

int32_t KDSDKTruncate(float value)
{
    if (std::isnan(value))
        return 0;
    // 2^31 is exactly representable; every float below it truncates into range.
    if (value >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    // Truncation toward zero: 3.9 gives 3, -3.9 gives -3, and 3e9 saturates to INT32_MAX above.
    return static_cast<int32_t>(value);
}

bool CKDSDKWnd::IsEmpty() const
{
    // -0.0f compares equal to 0.0f, so a rectangle of negative zeros still counts as empty.
    return m_fTop == 0.0f && m_fLeft == 0.0f && m_fWidth == 0.0f && m_fHeight == 0.0f && m_id == 0 &&
           m_secondValue == 0;
}

void CKDSDKWnd::GetWindowRect(float& top, float& left, float& width, float& height) const
{
    top = m_fTop;
    left = m_fLeft;
    width = m_fWidth;
    height = m_fHeight;
}

void CKDSDKWnd::SetWindowRect(float top, float left, float width, float height)
{
    m_fTop = top;
    m_fLeft = left;
    m_fWidth = width;
    m_fHeight = height;
}

bool CKDSDKWnd::ScreenToClient(int32_t& x, int32_t& y) const
{
    // Unsigned arithmetic wraps where signed would be undefined.
    x = static_cast<int32_t>(static_cast<uint32_t>(x) - static_cast<uint32_t>(KDSDKTruncate(m_fLeft)));
    // Example: x 100 with a left of 30.7 gives 70; x INT32_MIN with a left of 1 wraps to
    // INT32_MAX.
    y = static_cast<int32_t>(static_cast<uint32_t>(y) - static_cast<uint32_t>(KDSDKTruncate(m_fTop)));
    return true;
}

bool CKDSDKWnd::operator==(const CKDSDKWnd& other) const
{
    return m_id == other.m_id && m_secondValue == other.m_secondValue;
}
