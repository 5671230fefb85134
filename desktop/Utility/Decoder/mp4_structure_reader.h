#pragma once
// The box handlers behind mp4file::open: one object per open, filling the
// mp4file it was made for.
#include "mp4file.h"

namespace lib4pm {

class mp4_structure_reader
{
public:
    explicit mp4_structure_reader(mp4file& file) : m_file(file) {}
    void scan(file_reader& reader, bool seekable);

private:
    void moov_child(stream_reader_atom& box, uint64_t type, uint64_t size);
    void trak_child(mp4track& track, stream_reader_atom& box, uint64_t type, uint64_t size);
    void stbl_child(mp4track& track, stream_reader_atom& box, uint64_t type, uint64_t size);
    void read_stsd(mp4track& track, stream_reader_atom& box, uint64_t size);
    void read_audio_entry(mp4track& track, stream_reader_atom& entry, uint64_t type);
    void read_video_entry(mp4track& track, stream_reader_atom& entry, uint64_t type);
    void read_amr_entry(mp4track& track, stream_reader_atom& entry);
    void read_esds(mp4track& track, stream_reader_atom& esds);
    void read_xmp(stream_reader_atom& box);

    // User data (the tag readers).
    void udta_child(stream_reader_atom& box, uint64_t type, uint64_t size);
    void read_apple_meta(stream_reader_atom& box, uint64_t size);
    void read_apple_item(stream_reader_atom& item, uint64_t code, uint64_t size);
    void read_apple_covers(stream_reader_atom& item, uint64_t size);
    void read_3gpp_item(stream_reader_atom& box, uint64_t type);
    void read_chpl(stream_reader_atom& box);
    void read_sony(stream_reader_atom& box, uint64_t size);
    void read_sony_items(stream_reader_atom& box);
    void read_xv_tags(stream_reader_atom& box, uint64_t size);
    void read_xv_fields(stream_reader_atom& box, uint64_t size, t_metadata& out);
    void read_xv_covr(stream_reader_atom& box, uint64_t size);
    void read_xv_cvrx(stream_reader_atom& box);
    void read_index_map(stream_reader_atom& box);

    mp4file& m_file;
};

} // namespace lib4pm
