// CNonCopyable: a private base for the classes that own windows, engine
// objects or a running state and so must never be copied or assigned; it
// says so once instead of each class spelling out the deleted pair.
#pragma once

class CNonCopyable
{
public:
    CNonCopyable(const CNonCopyable&) = delete;
    CNonCopyable& operator=(const CNonCopyable&) = delete;

protected:
    CNonCopyable() = default;
    ~CNonCopyable() = default;
};
