#pragma once

// Base of everything a TList holds; the virtual destructor lets an owning
// list delete its items whatever their type.
class TListItem {
public:
    virtual ~TListItem() {}
};
