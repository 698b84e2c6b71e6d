#pragma once

// Implemented by list items that are shared rather than owned: a list adds a
// reference when the item enters it and releases it (never deletes it) when
// the item leaves.
class IRefCounting {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;

protected:
    virtual ~IRefCounting() {}
};
