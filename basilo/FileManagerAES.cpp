#include "FileManagerAES.h"

#include "AES256ECBCipher.h"
#include "OBLError.h"

#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QVariantMap>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString errorDomain = QStringLiteral("AES Encryption");
constexpr int errorCode = 1000;
const char* const fileOpenError = "File Open Error";
const char* const fileWriteError = "File write error";
const char* const partialBlockError = "Encrypted file length is not a multiple of 16 bytes";

// Large enough that the cipher and the disk, not call overhead, set the pace.
constexpr qsizetype chunkSize = 4 * 1024 * 1024;
static_assert(chunkSize % AES256ECBCipher::blockSize == 0);

bool fail(OBLError* error, const char* message)
{
    if (error) {
        *error = OBLError(errorDomain, errorCode,
                          QVariantMap{{QStringLiteral("description"), QString::fromLatin1(message)}});
    }
    return false;
}

// Where the bytes of a destination go: the path itself or, through any
// symbolic links, the file they end at. False when that is a folder or an
// existing file this process may not write, which an open for writing would
// refuse too; a missing file is fine (it is created).
bool resolveDestination(const QByteArray& destination, QByteArray& target)
{
    QByteArray current = destination;
    // As many links as the kernel follows before it gives up (ELOOP).
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status{};
        if (::lstat(current.constData(), &status) != 0) {
            target = current;
            return errno == ENOENT;
        }
        if (!S_ISLNK(status.st_mode)) {
            target = current;
            return !S_ISDIR(status.st_mode) && ::faccessat(AT_FDCWD, current.constData(), W_OK, AT_EACCESS) == 0;
        }
        std::vector<char> link(PATH_MAX);
        const ssize_t length = ::readlink(current.constData(), link.data(), link.size());
        if (length <= 0 || size_t(length) >= link.size())
            return false;
        const QByteArray linkTarget(link.data(), length);
        // A relative link is relative to the folder that holds the link.
        current = linkTarget.startsWith('/') ? linkTarget : current.left(current.lastIndexOf('/') + 1) + linkTarget;
    }
    return false;
}

// The destination is written under a hidden temporary name beside it and
// renamed over it once complete; until then the destination is untouched, and
// a run that fails removes its temporary file. No fsync: like the plain file
// writes of the rest of the system, durability is left to the file system.
class TemporaryDestination
{
public:
    explicit TemporaryDestination(const QByteArray& destination)
        : m_destination(destination)
    {
        const qsizetype slash = m_destination.lastIndexOf('/');
        const QByteArray folder = m_destination.left(slash + 1);
        const QByteArray name = m_destination.mid(slash + 1);
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            m_temporary = folder + '.' + name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
            m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd < 0 && errno != EEXIST)
                break;
        }
        // A replaced file keeps its permissions.
        struct stat existing{};
        if (m_fd >= 0 && ::stat(m_destination.constData(), &existing) == 0)
            ::fchmod(m_fd, existing.st_mode & 07777);
    }

    ~TemporaryDestination()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            ::unlink(m_temporary.constData());
        }
    }

    TemporaryDestination(const TemporaryDestination&) = delete;
    TemporaryDestination& operator=(const TemporaryDestination&) = delete;

    bool isOpen() const { return m_fd >= 0; }

    bool write(const char* data, qsizetype size)
    {
        while (size > 0) {
            const ssize_t written = ::write(m_fd, data, size_t(size));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            data += written;
            size -= written;
        }
        return true;
    }

    bool commit()
    {
        const int fd = std::exchange(m_fd, -1);
        const bool done = ::close(fd) == 0 && std::rename(m_temporary.constData(), m_destination.constData()) == 0;
        if (!done)
            ::unlink(m_temporary.constData());
        return done;
    }

private:
    QByteArray m_destination;
    QByteArray m_temporary;
    int m_fd = -1;
};

// Fills the buffer unless the source ends first; -1 on a read error.
qsizetype readFull(QFile& source, char* buffer, qsizetype size)
{
    qsizetype filled = 0;
    while (filled < size) {
        const qint64 got = source.read(buffer + filled, size - filled);
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        filled += got;
    }
    return filled;
}

bool transform(const QString& sourcePath, const QString& destinationPath, const QString& passphrase,
               AES256ECBCipher::Direction direction, OBLError* error)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(error, fileOpenError);
    // Checked before any work, as an open of the destination would be.
    QByteArray target;
    if (!resolveDestination(QFile::encodeName(destinationPath), target))
        return fail(error, fileOpenError);
    TemporaryDestination destination(target);
    if (!destination.isOpen())
        return fail(error, fileOpenError);

    AES256ECBCipher cipher(passphrase, direction);
    std::vector<char> buffer(static_cast<size_t>(chunkSize));
    for (;;) {
        qsizetype length = readFull(source, buffer.data(), chunkSize);
        if (length < 0)
            return fail(error, fileOpenError);
        if (length == 0)
            break;
        const qsizetype partial = length % AES256ECBCipher::blockSize;
        if (partial != 0) {
            // Only the end of the source can leave a partial block.
            if (direction == AES256ECBCipher::Direction::Decrypt)
                return fail(error, partialBlockError);
            const qsizetype filler = AES256ECBCipher::blockSize - partial;
            std::fill_n(buffer.data() + length, filler, ' ');
            length += filler;
        }
        cipher.process(reinterpret_cast<unsigned char*>(buffer.data()), length);
        if (!destination.write(buffer.data(), length))
            return fail(error, fileWriteError);
        if (length < chunkSize)
            break;
    }
    if (!destination.commit())
        return fail(error, fileWriteError);
    return true;
}

} // namespace

bool FileManagerAES::AESEncryptFile(const QString& sourcePath, const QString& destinationPath,
                                    const QString& passphrase, OBLError* error)
{
    return transform(sourcePath, destinationPath, passphrase, AES256ECBCipher::Direction::Encrypt, error);
}

bool FileManagerAES::AESDecryptFile(const QString& sourcePath, const QString& destinationPath,
                                    const QString& passphrase, OBLError* error)
{
    return transform(sourcePath, destinationPath, passphrase, AES256ECBCipher::Direction::Decrypt, error);
}
