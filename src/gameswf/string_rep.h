// The text of a string value, shared by every value and member name that
// holds it: immutable once made, reference counted, with its hash and what
// the interpreter asks of a name (does it hold a path separator) worked out
// once. Released texts go to a free list and are made again from there, so a
// script that builds and drops strings stops asking the heap for them. All on
// the player's thread.
#pragma once

#include "gameswf/tu_string.h"

#include <cstddef>
#include <cstdint>

namespace gameswf
{

class string_rep
{
public:
    // A new text with one reference (the caller's).
    static string_rep* make(const char* text, size_t size);
    static string_rep* make(const tu_string& text) { return make(text.data(), text.size()); }
    static string_rep* make(tu_string&& text);

    void add_ref() { ++m_ref_count; }
    void drop_ref()
    {
        if (--m_ref_count == 0)
            release();
    }
    int get_ref_count() const { return m_ref_count; }

    const tu_string& text() const { return m_text; }
    size_t size() const { return m_text.size(); }
    const char* c_str() const { return m_text.c_str(); }

    uint32_t hash() const
    {
        if (!(m_flags & HASHED))
            compute_hash();
        return m_hash;
    }
    // Whether the text holds '.', ':' or '/' (a path, not a plain name).
    bool is_path() const
    {
        if (!(m_flags & SCANNED))
            scan();
        return (m_flags & PATH) != 0;
    }
    // Whether the text is no path and no name a clip property can have
    // (property_names.h): a name only variables and members answer to.
    bool is_plain_name() const
    {
        if (!(m_flags & SCANNED))
            scan();
        return (m_flags & (PATH | PROPERTY)) == 0;
    }

    // What a member table last found under this name (as_member_table.h):
    // the stamp of the table's state then and the entry; 0 and null at first.
    uint64_t memo_stamp() const { return m_memo_stamp; }
    void* memo_entry() const { return m_memo_entry; }
    void remember(uint64_t stamp, void* entry) const
    {
        m_memo_stamp = stamp;
        m_memo_entry = entry;
    }

    // FNV-1a of the bytes: the hash of member names.
    static uint32_t hash_of(const char* text, size_t size)
    {
        uint32_t h = 2166136261u;
        for (size_t i = 0; i < size; ++i)
            h = (h ^ static_cast<uint8_t>(text[i])) * 16777619u;
        return h;
    }

    // Texts kept for reuse at most (the rest go back to the heap).
    static constexpr int kMaxFree = 4096;
    // A released text keeps its own buffer up to this many bytes.
    static constexpr size_t kMaxKeptCapacity = 256;

private:
    enum flag : uint8_t
    {
        HASHED = 0x01,
        SCANNED = 0x02,
        PATH = 0x04,
        PROPERTY = 0x08,
    };

    string_rep() = default;
    ~string_rep() = default;
    static string_rep* take();
    void release();
    void compute_hash() const;
    void scan() const;

    int m_ref_count = 0;
    mutable uint32_t m_hash = 0;
    mutable uint8_t m_flags = 0;
    mutable uint64_t m_memo_stamp = 0;
    mutable void* m_memo_entry = nullptr;
    tu_string m_text;
    string_rep* m_next_free = nullptr; // the free list's link while released
};

} // namespace gameswf
