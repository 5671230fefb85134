#pragma once
// The metadata reader's record of one file: the 28 media fields as read from
// the file's own metadata; what the reader does not set stays absent.
#include "PCMediaFields.h"

class PCMediaDataItem
{
public:
    PC_MEDIA_FIELDS(PC_MEDIA_FIELD_ACCESSORS)

    // For videos: 1 ordinary, 16 slow motion. It is mediaSample.
    const std::optional<qint32>& mediaGalleryType() const { return m_fields.mediaSample; }
    void setMediaGalleryType(std::optional<qint32> value) { m_fields.mediaSample = value; }

    const PCMediaFields& fields() const { return m_fields; }

private:
    PCMediaFields m_fields;
};
