#include "mp4_offset_tables.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace lib4pm {

namespace {

// The boxes the tag writer goes into; every other box is passed over whole.
constexpr uint32_t containers[] = {
    fourcc("moov"), fourcc("udta"), fourcc("mdia"), fourcc("meta"), fourcc("ilst"), fourcc("stbl"),
    fourcc("minf"), fourcc("moof"), fourcc("traf"), fourcc("trak"), fourcc("stsd"),
};
// The children that say a "meta" box is a plain box (QuickTime's form), not
// one with version and flags in front of them.
constexpr uint32_t plain_meta_children[] = {
    fourcc("hdlr"), fourcc("ilst"), fourcc("mhdr"), fourcc("ctry"), fourcc("lang"),
};
// moov.trak.mdia.minf.stbl.stsd is six levels, moov.udta.meta.ilst.item five.
constexpr int max_depth = 32;
// A fragmented film of two hours in fragments of a second has some 40,000
// boxes; the bound keeps the walk short whatever a file nests.
constexpr uint64_t max_boxes = 1000000;

uint32_t be32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

std::string box_name(uint32_t type)
{
    std::string name;
    for (int shift = 24; shift >= 0; shift -= 8)
        name += char(type >> shift);
    return name;
}

[[noreturn]] void refuse(uint32_t type, uint64_t at, const std::string& what)
{
    throw std::runtime_error("\"" + box_name(type) + "\" box at byte " + std::to_string(at) + " " + what);
}

class offset_table_walk
{
public:
    explicit offset_table_walk(file_reader& reader) : m_reader(reader), m_size(reader.get_size()) {}

    void run()
    {
        uint64_t at = 0;
        while (!m_ended && m_size >= 8 && at <= m_size - 8)
            at = walk(at, 0, place{});
    }

private:
    bool read_at(uint64_t at, uint8_t* buffer, size_t n)
    {
        if (at > m_size || n > m_size - at)
            return false;
        m_reader.seek(at);
        size_t done = 0;
        while (done < n) {
            const size_t got = m_reader.read(buffer + done, n - done);
            if (got == 0)
                return false;
            done += got;
        }
        return true;
    }

    uint64_t end_walk()
    {
        m_ended = true;
        return m_size;
    }

    // The position after the box at `at`, where the writer reads on: behind
    // a box passed over, behind the last child of a container (which may lie
    // past the container's own end: the writer does not hold a child to its
    // parent). TagLib's releases differ in what they give up on: a box past
    // the end of the file, a type of unprintable bytes, a size of 0 or a
    // 64-bit size above 2^32 end the walk in some and not in others, so the
    // walk goes on through them all and sees every table any of them sees.
    // Only a size below 8 and a header cut by the end of the file end it in
    // every release.
    // Where a box lies, as far as the writer's new tag is concerned.
    struct place {
        uint32_t parent = 0;
        // First among its parent's children.
        bool first = false;
        // Inside the "ilst" box a new tag replaces.
        bool in_tag = false;
    };

    uint64_t walk(uint64_t at, int depth, const place& where)
    {
        uint8_t head[16];
        if (!read_at(at, head, 8))
            return end_walk();
        uint64_t length = be32(head);
        uint64_t header = 8;
        if (length == 0) {
            length = m_size - at;
        } else if (length == 1) {
            if (!read_at(at + 8, head + 8, 8))
                return end_walk();
            length = (uint64_t(be32(head + 8)) << 32) | be32(head + 12);
            header = 16;
        }
        if (length < 8)
            return end_walk();
        const uint32_t type = be32(head + 4);
        if (++m_boxes > max_boxes)
            refuse(type, at, "comes after more boxes than any song's file holds");
        // What of the box lies in the file: all a writer can touch.
        const uint64_t held = std::min(length, m_size - at);
        // The writer replaces the tag and the free boxes beside it, and pads
        // the new tag out to their size.
        if (where.parent == fourcc("meta") && (type == fourcc("ilst") || type == fourcc("free")) && held < length)
            refuse(type, at, "runs past the end of the file, and a new tag would be padded out to it");
        if (std::find(std::begin(containers), std::end(containers), type) == std::end(containers)) {
            check_leaf(type, at, held, where);
            return length > UINT64_MAX - at ? UINT64_MAX : at + length;
        }
        if (depth >= max_depth)
            refuse(type, at, "lies deeper in the box tree than any song's boxes do");
        const uint64_t end = length > UINT64_MAX - at ? UINT64_MAX : at + length;
        uint64_t child = at + header;
        if (type == fourcc("meta")) {
            // Releases that know QuickTime's plain "meta" read its children
            // at once when the first one is of their names; the others always
            // skip a version and flags first. Both ways are walked, and
            // where the second gives up is no end for the first.
            uint8_t peek[8];
            const bool plain = read_at(child, peek, 8)
                && std::find(std::begin(plain_meta_children), std::end(plain_meta_children), be32(peek + 4))
                       != std::end(plain_meta_children);
            if (plain) {
                const bool ended = m_ended;
                children(type, child + 4, end, depth, where.in_tag);
                m_ended = ended;
            } else {
                child += 4;
            }
        } else if (type == fourcc("stsd")) {
            child += 8;
        }
        return children(type, child, end, depth, where.in_tag || type == fourcc("ilst"));
    }

    uint64_t children(uint32_t parent, uint64_t child, uint64_t end, int depth, bool in_tag)
    {
        place where{parent, true, in_tag};
        while (!m_ended && child < end && child < m_size) {
            child = walk(child, depth + 1, where);
            where.first = false;
        }
        return child;
    }

    // `held` is what of the box lies in the file.
    void check_leaf(uint32_t type, uint64_t at, uint64_t held, const place& where)
    {
        uint8_t field[4];
        const bool rewritten = type == fourcc("stco") || type == fourcc("co64") || type == fourcc("tfhd");
        // A new tag goes in front of the first child of "moov" or of its
        // "udta" (where the writer makes one), and the writer moves only the
        // tables that start after that point: one that starts right there
        // keeps its place, and its count is read from the new tag's bytes;
        // one inside the tag it replaces is read from wherever it moved to.
        const bool at_insertion = where.first
            && (where.parent == fourcc("moov") || where.parent == fourcc("udta") || where.parent == fourcc("meta"));
        if (rewritten && at_insertion)
            refuse(type, at, "lies where a new tag goes in");
        if (rewritten && where.in_tag)
            refuse(type, at, "lies inside the tag a new one replaces");
        if (type == fourcc("stco") || type == fourcc("co64")) {
            // The count is read at byte 12 and the entries written from byte
            // 16, whatever the header's size.
            if (held < 16 || !read_at(at + 12, field, 4))
                refuse(type, at, "has no room for its entry count");
            const uint64_t entry = type == fourcc("stco") ? 4 : 8;
            const uint64_t count = be32(field);
            const uint64_t room = (held - 16) / entry;
            if (count > room)
                refuse(type, at,
                       "claims " + std::to_string(count) + " entries; it holds " + std::to_string(room));
        } else if (type == fourcc("tfhd")) {
            if (held < 12 || !read_at(at + 8, field, 4))
                refuse(type, at, "has no room for its flags");
            const bool base_offset = field[3] & 1;
            if (base_offset && held < 24)
                refuse(type, at, "claims a base offset it has no room for");
        }
    }

    file_reader& m_reader;
    const uint64_t m_size;
    uint64_t m_boxes = 0;
    bool m_ended = false;
};

} // namespace

void check_offset_tables(file_reader& reader)
{
    offset_table_walk(reader).run();
}

} // namespace lib4pm
