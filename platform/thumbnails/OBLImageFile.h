#pragma once
// A picture file opened for QImageReader, its handler chosen without making
// other threads wait.
//
// Qt chooses the handler of every picture read in the process under one lock,
// and looks at the file's first bytes while it holds it. The head is read
// before, so that the look finds it in memory (in the device's buffer, or in
// the page cache after Qt's seeks) rather than on a busy disk. And a thread
// of lowered priority (thumbnails, a library scan) has the choice made by a
// thread of the program's own priority: left by the processor inside the
// lock, such a thread had every other thread wait for its next turn, the
// window's artwork too, hundreds of milliseconds on a busy machine.
#include <QFile>
#include <QImageReader>

#include <sys/types.h>

class OBLImageFile
{
public:
    enum class Choice { byNameThenContent, byContent };

    // A file that does not open leaves a reader that says why it cannot read.
    explicit OBLImageFile(const QString& path, Choice choice = Choice::byNameThenContent);
    OBLImageFile(const OBLImageFile&) = delete;
    OBLImageFile& operator=(const OBLImageFile&) = delete;

    QImageReader& reader() { return m_reader; }
    // The thread that chose the reader's handler.
    pid_t chosenOn() const { return m_chosenOn; }

    // What the file's bytes say it is, as QImageReader::imageFormat(path).
    static QByteArray formatOf(const QString& path);

    // At the program's start, on the main thread, before any thread reads a
    // picture: loads every picture plugin (a file no handler knows has Qt
    // try each, loading its library from disk under the same lock), and
    // starts the thread that chooses for threads of lowered priority, at the
    // main thread's own.
    static void loadImageHandlers();

private:
    QFile m_file;
    QImageReader m_reader;
    pid_t m_chosenOn = 0;
};
