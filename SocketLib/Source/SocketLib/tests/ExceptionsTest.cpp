/*
 * These tests send every error text through a logger installed with SetErrorLogger, which here
 * appends each line to a static vector, so a test can compare the exact traces. SetUp clears the
 * vector and installs the collector, and TearDown removes it again, so each test sees only its own
 * lines. The exception tests check four things: the error code, the error kind, the description
 * text (empty, null, or strerror's text) and the trace line built from them. The last two tests
 * cover the debug tracer's user count and the free function that copies a system error's text.
 */
#include "SocketLib/Exceptions.h"
#include "SocketLib/ErrorLog.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// A function-local static, so the vector exists on first use from any test; it lives across tests,
// which is why SetUp clears it.
std::vector<std::string>& ExceptionLog()
{
    static std::vector<std::string> lines;
    return lines;
}

void CollectException(const char* text)
{
    ExceptionLog().push_back(text);
}

class ExceptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ExceptionLog().clear();
        SetErrorLogger(&CollectException);
    }
    void TearDown() override { SetErrorLogger(nullptr); }
};
} // namespace

TEST_F(ExceptionsTest, LibraryExceptionHasEmptyDescriptionAndTracesCodeZero)
{
    // DEFAULT_ERROR_CODE gives an empty, non-null description, and the trace prints code 0
    // followed by nothing after the colon.
    CSocketLibException error(CExceptionBase::DEFAULT_ERROR_CODE);
    ASSERT_NE(error.GetErrorDescriptionA(), nullptr);
    EXPECT_STREQ(error.GetErrorDescriptionA(), "");
    error.PrintDebugTrace();
    ASSERT_EQ(ExceptionLog().size(), 1u);
    EXPECT_EQ(ExceptionLog()[0], "Exception (Error code = 0) : \n");
}

TEST_F(ExceptionsTest, SystemExceptionCarriesErrnoAndItsMessage)
{
    // errno is set just before construction because the exception takes its code from errno at
    // that moment.
    errno = ECONNREFUSED;
    CSystemException error;
    EXPECT_EQ(error.GetErrorCode(), ECONNREFUSED);
    EXPECT_EQ(error.GetErrorKind(), CExceptionBase::SYSTEM_ERROR);
    EXPECT_STREQ(error.GetErrorDescriptionA(), std::strerror(ECONNREFUSED));
}

TEST_F(ExceptionsTest, CopyKeepsCodeAndKindButNotDescription)
{
    errno = EPIPE;
    CSocketException error;
    // The description is fetched before copying, so the copy is taken from an object whose text
    // has already been asked for; the copy must still give the same code, kind and strerror text.
    error.GetErrorDescriptionA();
    CSocketException copy(error);
    EXPECT_EQ(copy.GetErrorCode(), EPIPE);
    EXPECT_EQ(copy.GetErrorKind(), CExceptionBase::SYSTEM_ERROR);
    EXPECT_STREQ(copy.GetErrorDescriptionA(), std::strerror(EPIPE));
}

TEST_F(ExceptionsTest, UnknownKindHasNoDescriptionAndTracesNull)
{
    // Code 7 with kind 5: this kind has no description, so the getter returns null and the trace
    // shows <null>.
    CExceptionBase error(7, 5);
    EXPECT_EQ(error.GetErrorDescriptionA(), nullptr);
    error.PrintDebugTrace();
    ASSERT_EQ(ExceptionLog().size(), 1u);
    EXPECT_EQ(ExceptionLog()[0], "Exception (Error code = 7) : <null>\n");
}

TEST_F(ExceptionsTest, WithoutLoggerTextsAreDropped)
{
    SetErrorLogger(nullptr);
    LogError("dropped %d", 1);
    EXPECT_TRUE(ExceptionLog().empty());
}

// Ending while the count is zero leaves it at zero; two starts followed by one end leave one user.
TEST(ErrorLogTest, DebugTracerCountNeverGoesBelowZero)
{
    EndDebugTracer();
    EXPECT_EQ(GetDebugTracerUserCount(), 0);
    StartDebugTracer();
    StartDebugTracer();
    EndDebugTracer();
    EXPECT_EQ(GetDebugTracerUserCount(), 1);
    EndDebugTracer();
    EndDebugTracer();
    EXPECT_EQ(GetDebugTracerUserCount(), 0);
}

TEST(ExceptionsFreeFunctionTest, SystemErrorDescription)
{
    unsigned char* text = nullptr;
    // The function allocates the text, and the caller frees it with delete[].
    GetSystemErrorDescriptionA(ENOENT, &text);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(reinterpret_cast<char*>(text), std::strerror(ENOENT));
    delete[] text;
}
