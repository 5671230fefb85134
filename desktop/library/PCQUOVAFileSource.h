#pragma once
// A highlight video opened read-only for the maker-table reader: positioned
// reads from a start offset (always 0 here) and the size taken at opening.
//
// Results: -1 success, -2 no file, -3 positioning failed; readBytes answers
// the number of bytes read (0 at or beyond the end) instead of -1.
#include <QtGlobal>

#include <cstdio>
#include <memory>

class QString;

class PCQUOVAFileSource
{
public:
    // Logs when the path is empty or the file does not open.
    explicit PCQUOVAFileSource(const QString& path);
    ~PCQUOVAFileSource();
    PCQUOVAFileSource(const PCQUOVAFileSource&) = delete;
    PCQUOVAFileSource& operator=(const PCQUOVAFileSource&) = delete;

    int checkOpen() const;
    // Up to length bytes from offset, clipped to the bytes left.
    qint64 readBytes(qint64 offset, void* buffer, qint64 length);
    // The size taken at opening (-1 when none was obtained).
    int fileSize(qint64* size) const;

private:
    struct Closer
    {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> m_file;
    qint64 m_startOffset = 0;
    qint64 m_size = -1;
};
