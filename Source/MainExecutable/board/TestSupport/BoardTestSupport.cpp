/*
 * Implements the board test doubles. CMainThreadQueue counts hand-offs under one mutex and lets
 * the test's thread run them later through Drain; CRecordingEventHandler turns each event into a
 * text stamped with its thread and forwards hand-off requests to that queue. CFixedOwnerLookup
 * installs itself as the service-owner lookup for its lifetime and answers every port alike. The
 * free functions read /proc and the allocator so tests can check that no thread, descriptor or
 * memory is left behind.
 */
#include "board/TestSupport/BoardTestSupport.h"

#include "Base/SanitizerBuild.h"

#include <algorithm>
#include <dirent.h>
#include <malloc.h>

#if defined(VANTRICA_SANITIZED)
#include <sanitizer/allocator_interface.h>
#endif

namespace BoardTest {
// Runs on whatever thread hands off and wakes WaitForPending; the hand-off is always accepted.
bool CMainThreadQueue::OnMessageReceived()
{
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_pending;
    ++m_handOffs;
    m_changed.notify_all();
    return true;
}

int CMainThreadQueue::Pending() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_pending;
}

int CMainThreadQueue::HandOffs() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_handOffs;
}

bool CMainThreadQueue::WaitForPending(int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> guard(m_lock);
    // The predicate guards against spurious wake-ups; false means the time-out passed with fewer
    // than count turns pending.
    return m_changed.wait_for(guard, timeout, [&] { return m_pending >= count; });
}

int CMainThreadQueue::Drain(IBoardMessageProcessor* processor)
{
    int ran = 0;
    while (true) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_pending == 0)
                return ran;
            --m_pending;
        }
        processor->KDSDKProcessData(1);
        ++ran;
    }
}

namespace {
std::string Hex(const unsigned char* bytes, size_t size, int width)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < size; i += static_cast<size_t>(width))
        for (int k = width - 1; k >= 0; --k) {
            const unsigned char byte = bytes[i + static_cast<size_t>(k)];
            hex += digits[byte >> 4];
            hex += digits[byte & 15];
        }
    return hex;
}
} // namespace

std::string UnitsHex(const char16_t* text)
{
    if (!text)
        return "null";
    std::string hex;
    for (const char16_t* unit = text; *unit; ++unit) {
        // The unit is split low byte first and Hex reverses each pair, so the unit 0x0041 becomes
        // "0041" on any host.
        const unsigned char bytes[2] = {static_cast<unsigned char>(*unit & 0xFF),
                                        static_cast<unsigned char>(*unit >> 8)};
        hex += Hex(bytes, 2, 2);
    }
    return hex;
}

std::string BytesHex(const char* text)
{
    if (!text)
        return "null";
    // The copy ends at the first zero byte, which is not written.
    std::string bytes(text);
    return Hex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 1);
}

void CRecordingEventHandler::Record(std::string text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The thread id lets tests tell calls made on the delivery thread from those made on the main
    // thread.
    m_calls.push_back({std::move(text), std::this_thread::get_id()});
    m_changed.notify_all();
}

void CRecordingEventHandler::Contact(const char* name, int32_t x, int32_t y, int32_t z, int32_t id)
{
    Record(std::string(name) + "(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) + "," +
           std::to_string(id) + ")");
}

void CRecordingEventHandler::OnXMLAnnotW(const char16_t* text)
{
    Record("OnXMLAnnotW(" + UnitsHex(text) + ")");
}

void CRecordingEventHandler::OnXMLAnnotA(const char* text)
{
    Record("OnXMLAnnotA(" + BytesHex(text) + ")");
}

void CRecordingEventHandler::OnXMLToolChangeW(int32_t id, const char16_t* xml)
{
    Record("OnXMLToolChangeW(" + std::to_string(id) + "," + UnitsHex(xml) + ")");
}

void CRecordingEventHandler::OnXMLToolChangeA(int32_t id, const char* xml)
{
    Record("OnXMLToolChangeA(" + std::to_string(id) + "," + BytesHex(xml) + ")");
}

int CRecordingEventHandler::OnMessageReceived()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_handOffRequests;
    }
    // Counted even when no queue is set; the answer is 1 only when the queue took the message.
    return m_pMainThread && m_pMainThread->OnMessageReceived() ? 1 : 0;
}

int CRecordingEventHandler::HandOffRequests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_handOffRequests;
}

std::vector<RecordedCall> CRecordingEventHandler::Calls() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_calls;
}

std::vector<std::string> CRecordingEventHandler::CallTexts() const
{
    std::vector<std::string> texts;
    // Calls() copies under the lock, so the texts are built without holding it.
    for (const RecordedCall& call : Calls())
        texts.push_back(call.text);
    return texts;
}

size_t CRecordingEventHandler::CallCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_calls.size();
}

size_t CRecordingEventHandler::CountOf(const std::string& prefix) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // rfind at position 0 matches only at the start, so the prefix "OnXY" counts every contact
    // call.
    return static_cast<size_t>(std::count_if(
        m_calls.begin(), m_calls.end(), [&](const RecordedCall& call) { return call.text.rfind(prefix, 0) == 0; }));
}

bool CRecordingEventHandler::WaitForCalls(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> guard(m_lock);
    return m_changed.wait_for(guard, timeout, [&] { return m_calls.size() >= count; });
}

void CRecordingEventHandler::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The count of hand-off requests is not reset.
    m_calls.clear();
}

CFixedOwnerLookup::CFixedOwnerLookup(uint32_t owner) : m_owner(owner)
{
    // Registering here and clearing in the destructor ties the lookup to this object's scope; the
    // destructor always restores the kernel lookup, so only one of these should live at a time.
    BoardServiceOwner::SetLookup(this);
}

CFixedOwnerLookup::~CFixedOwnerLookup()
{
    BoardServiceOwner::SetLookup(nullptr);
}

void CFixedOwnerLookup::SetOwner(uint32_t owner)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_owner = owner;
}

void CFixedOwnerLookup::SetFailing(bool failing)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_bFailing = failing;
}

int CFixedOwnerLookup::Lookups() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lookups;
}

bool CFixedOwnerLookup::GetListenerOwners(uint16_t, std::vector<uint32_t>* owners)
{
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_lookups;
    // The port is ignored; a failing lookup still counts and leaves the list empty.
    owners->clear();
    if (m_bFailing)
        return false;
    owners->push_back(m_owner);
    return true;
}

namespace {
int EntriesOf(const char* folder)
{
    DIR* directory = opendir(folder);
    if (!directory)
        return -1;
    int count = 0;
    // Skipping names that start with a dot drops "." and ".."; the real entries of these /proc
    // folders are numbers.
    while (dirent* entry = readdir(directory))
        if (entry->d_name[0] != '.')
            ++count;
    closedir(directory);
    return count;
}
} // namespace

int ThreadCount()
{
    // -1 when the folder cannot be opened.
    return EntriesOf("/proc/self/task");
}

int DescriptorCount()
{
    // The listing's own descriptor is among the entries while it reads them.
    return EntriesOf("/proc/self/fd") - 1;
}

size_t AllocatedBytes()
{
#if defined(VANTRICA_SANITIZED)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    // uordblks is the heap space in use and hblkhd the space in mmap-ed blocks; their sum is what
    // is allocated.
    return info.uordblks + info.hblkhd;
#endif
}
} // namespace BoardTest
