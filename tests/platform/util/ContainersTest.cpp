/*
 * Checks lists, counted references, bit sets and an owning pointer, mostly through a table of
 * cases that render their outcome as a string. Items note their id in a vector when destroyed, so
 * the tests can see which objects were deleted, and in which order. Ownership is the main theme:
 * owning lists delete their items, non-owning ones leave them alone, and counted items are
 * released instead. The pointer test at the end follows objects through copy, assignment, vector
 * growth and release.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "IRefCounting.h"
#include "TList.h"
#include "TListItemRef.h"
#include "TSet.h"
#include "TTemplateList.h"
#include "TUniPtr.h"

namespace {

// An item that records its own destruction.
struct TItem : TListItem {
    TItem(int id, std::vector<int>* dead) : id(id), dead(dead) {}
    ~TItem() override {
        if (dead) dead->push_back(id);
    }
    int id;
    // May be null when deletions don't matter; otherwise the vector must outlive the item, so the
    // cases declare it before the list.
    std::vector<int>* dead;
};

// Counts references without ever deleting itself, so it can live on the stack and show the count
// at each step.
struct TShared : TListItem, IRefCounting {
    void AddRef() override { ++refs; }
    void Release() override { --refs; }
    int refs = 0;
};

std::string Ids(const TTemplateList<TItem>& l) {
    std::string r;
    for (unsigned long i = 0; i < l.Count(); ++i) r += l[i] ? std::to_string(l[i]->id) : std::string("-");
    return r;
}

// Appends items with the ids 0 to n - 1, made with new because an owning list will delete them.
void Fill(TTemplateList<TItem>& l, int n, std::vector<int>* dead = nullptr) {
    for (int i = 0; i < n; ++i) l.Add(new TItem(i, dead));
}

// Bit 0 comes first, and the length of the result shows the size of the set.
std::string Bits(const TSet& s) {
    std::string r;
    for (unsigned long i = 0; i < s.NBits(); ++i) r += s[i] ? '1' : '0';
    return r;
}

struct Case {
    const char* what;
    std::function<std::string()> run;
    std::string expect;
};

const std::vector<Case> kCases = {
    {"9 items give 16 slots, removing 2 gives 8", [] {
         TTemplateList<TItem> l;
         Fill(l, 9);
         const std::string grown = std::to_string(l.Capacity());
         l.Delete(0);
         l.Delete(0);
         return grown + "," + std::to_string(l.Capacity()) + "," + std::to_string(l.Count());
     }, "16,8,7"},
    {"Add at 65535 appends, at 0 moves the rest up", [] {
         TTemplateList<TItem> l;
         Fill(l, 3);
         // A position past the end appends and returns the real index, here 3. The item added at 0
         // then moves ids 0, 1, 2 and 7 up by one.
         const unsigned long end = l.Add(new TItem(7, nullptr), 65535);
         const unsigned long front = l.Add(new TItem(9, nullptr), 0);
         return std::to_string(end) + std::to_string(front) + "|" + Ids(l);
     }, "30|90127"},
    {"Get(Count()) is null, Swap(0, Count()) does nothing", [] {
         TTemplateList<TItem> l;
         Fill(l, 3);
         // An index equal to the count is out of range and must leave the order alone; the swap of
         // 0 and 2 below is valid and turns 012 into 210.
         l.Swap(0, l.Count());
         const bool null = l.Get(l.Count()) == nullptr;
         l.Swap(0, 2);
         return std::to_string(null) + Ids(l);
     }, "1210"},
    {"a copy is empty and does not own; assignment leaves the target", [] {
         TTemplateList<TItem> l;
         Fill(l, 2);
         // Neither copying nor assigning takes over items, so no item ends up with two owners that
         // would both delete it.
         TTemplateList<TItem> copy(l);
         TTemplateList<TItem> target;
         Fill(target, 1);
         target = l;
         return std::to_string(copy.Count()) + std::to_string(int(copy.IsOwner())) + Ids(target);
     }, "000"},
    {"Add(list) between owners is refused", [] {
         TTemplateList<TItem> a, b;
         Fill(a, 2);
         Fill(b, 2);
         // 65535 reports the refusal. Two owning lists with the same items would delete them
         // twice.
         return std::to_string(a.Add(b, 0)) + "," + std::to_string(a.Count());
     }, "65535,2"},
    {"Add(list) into a non-owning view inserts the same items", [] {
         TTemplateList<TItem> owner;
         Fill(owner, 3);
         TTemplateList<TItem> view;
         // Switched off before the first item goes in, since the view will share items with the
         // owner.
         view.IsOwner(0);
         view.Add(new TItem(8, nullptr));
         TItem* eight = view[0];
         const unsigned long at = view.Add(owner, 0);
         const bool same = view[1] == owner[1];
         // Inserting the owner's three items moved the view's own item to index 3. It is taken out
         // and deleted by hand, as neither list would do it.
         view.Remove(3);
         delete eight;
         return std::to_string(at) + std::to_string(same) + Ids(view);
     }, "01012"},
    {"Remove returns the item, Delete and Clear delete owned ones", [] {
         std::vector<int> dead;
         TTemplateList<TItem> l;
         Fill(l, 4, &dead);
         TListItem* taken = l.Remove(1);
         l.Delete(0);
         const bool none = l.Remove(9) == nullptr;
         l.Clear();
         std::string r = std::to_string(none) + "|";
         // Id 0 went through Delete, 2 and 3 through Clear. Id 1 was handed out by Remove, and
         // deleting it after this loop keeps it out of the result.
         for (int d : dead) r += std::to_string(d);
         delete taken;
         return r + "|" + std::to_string(l.Capacity());
     }, "1|023|0"},
    {"a non-owning list deletes nothing", [] {
         std::vector<int> dead;
         // These live on the stack, so a list that deleted them would corrupt memory. The inner
         // scope also runs the list's destructor before the count is read.
         TItem a(1, &dead), b(2, &dead);
         {
             TTemplateList<TItem> l;
             l.IsOwner(0);
             l.Add(&a);
             l.Add(&b);
             l.Delete(0);
         }
         return std::to_string(dead.size());
     }, "0"},
    {"shared items are referenced, never deleted", [] {
         TShared s;
         {
             TList l;
             l.Add(&s);
             l.Add(&s);
             const int held = s.refs;
             l.Delete(0);
             TListItemRef ref;
             ref = &s;
             const int withRef = s.refs;
             ref = nullptr;
             // Two adds give 2, Delete drops one, the reference brings it back to 2 and clearing
             // it leaves 1. The string is built before the list goes out of scope and releases the
             // last one.
             return std::to_string(held) + std::to_string(withRef) + std::to_string(s.refs);
         }
     }, "221"},
    {"TSet(10): Next and Prev", [] {
         TSet s(10);
         const unsigned long none = s.Next(0);
         s[9] = 1;
         // Without a match Next stops at the size rounded up to whole bytes, 16 for 10 bits, or at
         // its own start if that is beyond. Prev then returns 4294967295, and it accepts a start
         // past the end.
         return std::to_string(none) + "," + std::to_string(s.Next(0)) + "," + std::to_string(s.Prev(100)) + "," +
                std::to_string(s.Prev(8)) + "," + std::to_string(s.Next(10)) + "," + std::to_string(s.Next(40));
     }, "16,9,9,4294967295,16,40"},
    {"Next and Prev across bytes", [] {
         TSet s(24);
         s[3] = 1;
         s[17] = 1;
         // Both searches include their starting bit, so 3 finds itself in either direction.
         return std::to_string(s.Next(4)) + "," + std::to_string(s.Prev(16)) + "," + std::to_string(s.Prev(3)) +
                "," + std::to_string(s.Next(3));
     }, "17,3,3,3"},
    {"writing bit 20 of a 10-bit set grows it to 21 bits", [] {
         TSet s(10);
         s[20] = 1;
         // Reading through a const reference leaves the size alone; bit 21 is past the end and
         // reads as 0.
         const TSet& c = s;
         return std::to_string(s.NBits()) + "," + std::to_string(c[20]) + "," + std::to_string(c[21]);
     }, "21,1,0"},
    {"bits dropped by a shrink read clear after growing again", [] {
         TSet s(13);
         s.Fill(1);
         // Must clear bits 10 to 12, or they would reappear as 1 when the set grows back to 13.
         s.Capacity(10);
         s.Capacity(13);
         return Bits(s);
     }, "1111111111000"},
    {"Fill keeps the spare bits clear", [] {
         TSet s(10);
         // Ten bits fill the first byte and two bits of the second, giving 255 and 3. Spilling to
         // a null pointer is accepted.
         s.Fill(1);
         unsigned char out[2] = {0, 0};
         s.Spill(out);
         s.Spill(nullptr);
         return std::to_string(out[0]) + "," + std::to_string(out[1]);
     }, "255,3"},
    {"&= and |= grow to the larger set", [] {
         TSet a(4), b(12);
         a[0] = 1;
         a[1] = 1;
         b[1] = 1;
         b[11] = 1;
         TSet o(a);
         // The 4-bit set grows to 12 in both operations. The copy o is taken first, because the &=
         // below changes a.
         o |= b;
         a &= b;
         return Bits(o) + "|" + Bits(a);
     }, "110000000001|010000000000"},
    {"a smaller other leaves the upper bytes", [] {
         TSet a(16), b(4);
         a[12] = 1;
         a[0] = 1;
         // Only the byte that b has takes part: bit 0 is cleared and bit 12 survives.
         a &= b;
         return Bits(a);
     }, "0000000000001000"},
    {"copy and Clear", [] {
         TSet a(9);
         a[8] = 1;
         TSet b(a);
         // Clear leaves a with no bits at all, while b, copied before, keeps its own storage.
         a.Clear();
         TSet c;
         c = b;
         return std::to_string(a.NBits()) + Bits(b) + "|" + Bits(c);
     }, "0000000001|000000001"},
};

}  // namespace

TEST(Containers, EdgeCases) {
    for (const Case& c : kCases) EXPECT_EQ(c.run(), c.expect) << c.what;
}

TEST(Containers, UniPtrCopyMovesOwnership) {
    std::vector<int> dead;
    TUniPtr<TItem> a(new TItem(1, &dead));
    // Copying empties the source, so one object never has two owners.
    TUniPtr<TItem> b(a);
    EXPECT_FALSE(a.Valid());
    ASSERT_TRUE(b.Valid());
    EXPECT_EQ(b->id, 1);

    TUniPtr<TItem> c(new TItem(2, &dead));
    c = b;  // deletes its own object first
    EXPECT_EQ(dead, std::vector<int>({2}));
    EXPECT_FALSE(b.Valid());
    // Assigning to itself must neither delete nor lose the object.
    c = c;
    EXPECT_TRUE(c.Valid());

    std::vector<TUniPtr<TItem>> held;
    for (int i = 10; i < 20; ++i) held.push_back(TUniPtr<TItem>(new TItem(i, &dead)));
    EXPECT_EQ(dead.size(), 1U);  // growing the vector moved, never deleted

    // Gives the object up without deleting it, so the test must do so.
    TItem* raw = c.Release();
    EXPECT_FALSE(c.Valid());
    delete raw;
    held.clear();
    // Id 2 from the assignment, id 1 deleted by hand and the ten from the vector make 12.
    EXPECT_EQ(dead.size(), 12U);
}
