#pragma once

// A read cursor over one language table in memory. The end is the start plus
// the total length the table gives at offset 8.
class TLangProvider {
public:
    explicit TLangProvider(const unsigned char* table);

    // Read pointer to the start; false for a null table.
    bool Open();
    // Copies min(n, bytes left) and advances; false while closed.
    bool Read(void* dst, unsigned long n, unsigned long& got);
    // Read pointer to start + pos, at most the end; false while closed.
    bool Seek(unsigned long pos);
    // The current read pointer; null (closed) is a broken invariant.
    const unsigned char* DataPointer();
    void Close();

private:
    const unsigned char* m_read;  // null while closed
    const unsigned char* m_start;
    const unsigned char* m_end;
};
