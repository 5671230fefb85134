#pragma once
// The payloads of the tag boxes the reader reads: iTunes "meta", the 3GPP
// items, the XV "tags" content and the Sony "USMT" content.
#include "lib4pm_metadata.h"

namespace lib4pm {

// Whether a chapter's map and covers can be stored as plain iTunes tags.
bool fits_apple_tags(const t_metadata& metadata, const t_cover_list& covers);

void write_apple_meta(stream_writer& out, const t_metadata& metadata, const t_cover_list& covers);
void write_3gpp_items(stream_writer& out, const t_metadata& metadata);
void write_xv_tags(stream_writer& out, const t_metadata& metadata, const t_cover_list& covers,
                   const array_t<t_xvtag_entry>& chapters);
struct sony_tag_content {
    t_metadata metadata;
    array_t<t_unknown_meta_entry> unknown;
    array_t<uint8_t> mtdf;
    bool has_mtdf = false;
    array_t<uint8_t> mtsm;
    bool has_mtsm = false;
    uint32_t cover_count = 0; // entries of the cover table, 0 for none
};
void write_sony_usmt(stream_writer& out, const sony_tag_content& content);

} // namespace lib4pm
