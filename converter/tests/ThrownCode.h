// The result code that a call throws as a class-library exception.
#pragma once

#include "foundation/Exception.h"

#include <gtest/gtest.h>

#include <functional>

namespace ZRKTest {

// The code of the OLE exception that the call throws; S_OK when it throws
// none.
inline HRESULT ThrownCode(const std::function<void()>& call)
{
    try {
        call();
    } catch (CException* e) {
        const HRESULT code = COleException::Process(e);
        EXPECT_NE(dynamic_cast<COleException*>(e), nullptr);
        e->Delete();
        return code;
    }
    return S_OK;
}

} // namespace ZRKTest
