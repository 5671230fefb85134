#pragma once
// The tables a tag writer rewrites in place. When a new tag changes the size
// of the boxes in front of the media data, TagLib's MP4 writer moves every
// chunk offset: it takes each chunk offset table's entry count from the file
// and writes that many entries from the table's start, whatever its box holds
// ("stco" 4 bytes each, "co64" 8 bytes each), and a track fragment's base
// offset ("tfhd" with flag 1, 8 bytes at byte 16). A table of 1.8 billion
// entries in a box of 20 bytes is written on past the file's end, 7 GB of it.
// And it moves only the tables that start after the place the new tag goes:
// a table that starts right there (first in "moov" or "udta") stays, and its
// count is read from the tag's own bytes, as is one inside the tag it
// replaces; and it pads the new tag out to the size of the old one and the
// free boxes beside it, however far past the end of the file they claim to
// run.
//
// check_offset_tables walks the boxes as that writer does, in any of
// TagLib's releases (the same container boxes, "meta" with and without its
// version and flags, the entries of "stsd", on through what only some
// releases give up on) and throws std::runtime_error, naming the box, for a
// table or fragment header that claims more than its box holds, or than the
// file holds from the box on, or that starts where a new tag goes (first in
// "moov", "udta" or "meta") or inside the tag, and for a tag or its padding
// that runs past the end of the file. Boxes nested deeper than any song's, and more
// boxes than any song's file has, are refused as well.
#include "lib4pm_stream.h"

namespace lib4pm {

void check_offset_tables(file_reader& reader);

} // namespace lib4pm
