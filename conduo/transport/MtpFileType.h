#pragma once
// libmtp's file type number for a file name, from its extension (the text
// after the last "."), ignoring case; 44 (undefined) for anything else.
#include <QString>

int find_filetype(const QString& fileName);
