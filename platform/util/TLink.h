#pragma once
#include <atomic>

// An upward call of a lower layer: a pointer to the provider's interface,
// wired by the bring-up step that starts the provider. Until then a
// stand-in answers with neutral values. A provider that the program does
// not have yet is wired as WireStandIn() so its absence is deliberate; a
// call through a link nobody wired is reported with the link's name
// (ZpkOnUnwiredLink, once until it is wired) before the stand-in answers.
//
// Links are constant-initialised globals, so they are usable during static
// construction and from any thread.

// Each executable says what an unwired link does: the program writes the
// name to stderr (and stops in a debug build), tests fail the running test.
void ZpkOnUnwiredLink(const char* name);

template <class I>
class TLink {
public:
    constexpr TLink(const char* name, I* standIn)
        : m_name(name), m_standIn(standIn), m_provider(nullptr), m_reported(false) {}
    TLink(const TLink&) = delete;
    TLink& operator=(const TLink&) = delete;

    // A null provider leaves the link unwired again (tests).
    void Wire(I* provider) {
        m_provider.store(provider, std::memory_order_release);
        m_reported.store(false);
    }
    void WireStandIn() { Wire(m_standIn); }
    void Unwire() { Wire(nullptr); }
    bool IsWired() const { return m_provider.load(std::memory_order_acquire) != nullptr; }
    // What the link is wired to (null: unwired), so a test can put it back.
    I* Provider() const { return m_provider.load(std::memory_order_acquire); }
    const char* Name() const { return m_name; }

    I* operator->() {
        I* p = m_provider.load(std::memory_order_acquire);
        if (p != nullptr) return p;
        if (!m_reported.exchange(true)) ZpkOnUnwiredLink(m_name);
        return m_standIn;
    }

private:
    const char* const m_name;
    I* const m_standIn;
    std::atomic<I*> m_provider;
    std::atomic<bool> m_reported;
};
