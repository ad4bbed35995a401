// The lock that the document layer holds on an open document file. The lock
// is a real advisory lock (flock) on the file, so two processes cannot both
// hold one document open for writing; within one process, locks on the same
// file share one system lock and do not exclude each other.
#pragma once

#include "foundation/OrvelFilePath.h"

class IFileLock
{
public:
    virtual ~IFileLock() = default;
    // The file's length recorded when the lock was opened; 0 when not open.
    virtual ULONGLONG GetLength() = 0;
    // Modes in use: 32 holds a lock on the open document or probes a save
    // target, 33 probes whether another program uses the file. Both take the
    // same exclusive lock.
    virtual bool Open(const COrvelFilePath& path, int mode) = 0;
    virtual void Close() = 0;
};

class CMACFileLock : public IFileLock
{
public:
    CMACFileLock() = default;
    ~CMACFileLock() override;
    CMACFileLock(const CMACFileLock&) = delete;
    CMACFileLock& operator=(const CMACFileLock&) = delete;

    ULONGLONG GetLength() override { return m_nLength; }
    // False when this lock is already open, the file does not exist, or
    // another process holds a lock on it.
    bool Open(const COrvelFilePath& path, int mode) override;
    void Close() override;

private:
    DWORD m_nLength = 0;
    bool m_bOpen = false;
    uint64_t m_device = 0;
    uint64_t m_inode = 0;
};

// A new lock, not open; the caller deletes it.
IFileLock* CreateFileLock();
