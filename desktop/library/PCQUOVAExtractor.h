#pragma once
// The phone maker's metadata table inside a highlight video: still frames as
// JPEG blocks, the cover frame's index, and the slow-motion marker.
//
// The table is found through the payload of the MP4 box "moov.udta.zltb"
// (version, 32-bit flag, table offset and size, big-endian), parsed once on
// the first call that needs it, and the frames are kept in memory from then
// on. Every offset and size the file gives is checked against the file's
// size before it is used; a frame block above 16 MiB, or frames above
// 64 MiB in one file, are refused with a log line. A failed parse is not
// retried: what was read before the failure stays.
//
// Shared between the pages that show one video: the calls may come from any
// thread.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariantList>

#include <memory>
#include <mutex>

class PCQUOVAFileSource;

// The entries of one tag: for data entries {"index", "info"} dictionaries in
// table order ("info" is "<index>,<block offset>,<block size>"); for the
// cover entry ("QCVR") one {"index"} with the cover's data index.
class ZeltoMetadata
{
public:
    bool mIsData() const { return m_isData; }
    void setMIsData(bool isData) { m_isData = isData; }
    const QVariantList& mDataInfo() const { return m_dataInfo; }
    void addDataInfo(const QVariantMap& info) { m_dataInfo.append(info); }

private:
    bool m_isData = false;
    QVariantList m_dataInfo;
};

class PCQUOVAExtractor
{
public:
    // initWithFile: not parsed yet.
    explicit PCQUOVAExtractor(const QString& fileName);
    ~PCQUOVAExtractor();
    PCQUOVAExtractor(const PCQUOVAExtractor&) = delete;
    PCQUOVAExtractor& operator=(const PCQUOVAExtractor&) = delete;

    QString fileName() const { return m_fileName; }

    int frameCount();
    // A null array (logged) for an index out of range.
    QByteArray frame(int index);
    // The position, among the "QJPG" entries, of the one the cover entry
    // names; 0 when there is no cover or it is not among them.
    int coverIndex();
    // Writes the frame as "<folder>/<name without extension>_<k>.jpg" with
    // the first k from 1 to 1000 whose file does not exist: the file is
    // created exclusively and written in one step; a failed write removes it.
    bool saveToFile(long index);
    // The video's "_zlt" box reads "slmt" at bytes 4 to 7. Needs no parse.
    bool IsSlowMotion() const;

    // The parsed state, for the pages that show it and for tests.
    quint32 zeltoTableVersion();
    qint64 zeltoDataSize();
    QHash<QString, ZeltoMetadata> zeltoMetadata();

private:
    void parseIfNeeded();
    void parseZelto();
    void parseZeltoMetaData();
    int parseZeltoTable(quint64 offset, quint32 size, bool bitsCheck);
    int checkZeltoData(const QByteArray& tag, quint64 offset, quint32 size);
    int getZELTOData(const QByteArray& tag, quint32 index, quint64 offset, quint32 size);
    void printMetadata();
    // Exactly length bytes at offset, or false.
    bool readFully(quint64 offset, char* buffer, qint64 length);

    const QString m_fileName;
    std::mutex m_mutex;
    std::unique_ptr<PCQUOVAFileSource> m_source;
    qint64 m_fileSize = -1;
    quint32 mZeltoTableVersion = 0;
    qint64 mZeltoDataSize = 0;
    qint64 m_frameBytes = 0;
    QList<QByteArray> mZeltoData;
    QHash<QString, ZeltoMetadata> mZeltoMetadata;
    bool hasParsed = false;
};
