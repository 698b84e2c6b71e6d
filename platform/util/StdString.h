#pragma once
#include <string>
#include "Types.h"

// The system's byte string (no encoding assumed): paths, shell commands, tool
// output, file names. The standard byte string plus the extra operations the
// program uses. Positions not found are npos.
class StdString : public std::string {
public:
    StdString() {}
    StdString(const StdString& s) : std::string(s) {}
    StdString(const std::string& s) : std::string(s) {}
    StdString(const char* s) : std::string(s ? s : "") {}
    StdString(char c) : std::string(1, c) {}
    virtual ~StdString() {}

    static void Assign(StdString& dest, const char* s);
    static void Append(StdString& dest, const char* s);

    bool Empty();
    StdString& Remove(char c);

    size_t Find(const StdString& s) const;
    size_t Find(const char* s) const;
    size_t Find(const char* s, long pos) const;
    size_t Find(char c) const;
    size_t Find(char c, unsigned pos) const;
    size_t ReverseFind(char c) const;
    size_t ReverseFind(const char* s, unsigned pos) const;

    size_t GetLength() const { return size(); }
    bool IsEmpty() const { return empty(); }

    StdString Left(long n) const;
    StdString Right(long n) const;
    StdString Mid(unsigned long start) const;
    StdString Mid(long start, long count) const;

    StdString& ToUpper();
    StdString& ToLower();
    StdString& MakeReverse();
    StdString& Trim();
    StdString& TrimLeft();
    StdString& TrimRight();
    StdString& TrimLeft(char c);
    StdString& TrimRight(char c);
    StdString& TrimLeft(const char* set);
    StdString& TrimRight(const char* set);
    // Trim() then ToLower().
    StdString& Normalize();

    int Replace(char a, char b);
    // Replaced text is never searched again; an empty old replaces nothing.
    int Replace(const char* oldText, const char* newText);
    size_t Insert(unsigned pos, char c);
    size_t Insert(unsigned pos, const char* s);
    size_t Delete(unsigned pos, unsigned n);

    int Compare(const char* s) const;
    int CompareNoCase(const char* s) const;

    char* GetBuffer(int n);
    void ReleaseBuffer(int n);

    // printf-style; output longer than strlen(fmt) + 1024 bytes is cut.
    void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void Format(StdString& fmt, ...);
    void IntToString(long v);
    void DoubleToString(double v, StdString fmt);

    // Returns the new length (0 when the file cannot be read).
    size_t ReadFromFile(StdString& path);
    // Returns the bytes written (0 on any failure).
    size_t WriteToFile(StdString& path) const;

    StdString& operator=(const StdString& s);
    StdString& operator=(const char* s);
    StdString& operator=(char c);
    StdString& operator+=(const StdString& s);
    StdString& operator+=(const char* s);
    StdString& operator+=(char c);
    StdString operator+(const StdString& s) const;
    StdString operator+(const char* s) const;
    StdString operator+(char c) const;

    // Conversions. long and unsigned long trim and lower-case the string in
    // place; bool normalizes it in place.
    // Non-const forms too, so that a plain string converts without ambiguity.
    operator double() const;
    operator float() const;
    operator double() { return static_cast<const StdString&>(*this).operator double(); }
    operator float() { return static_cast<const StdString&>(*this).operator float(); }
    operator long();
    operator unsigned long();
    operator bool();
};
