#pragma once
// The optional test configuration "WQWFOTA/WQWFOTA.xml" in the working
// folder: a test check-in URL, and a local package for phones of a given
// CID and MID (a bare <mid> folder name only).
#include <QString>

#include <memory>
#include <mutex>

class TestManager
{
public:
    TestManager();
    ~TestManager();

    // Reads the file afresh; the local package's path or null.
    QString getConfigureImgFile(const QString& key);

    QString testURL() const;
    QString imgFilePath() const;
    bool bTestLocalFile() const;
    bool bTestServerURL() const;
    void setTestURL(const QString& url);
    void setImgFilePath(const QString& path);
    void setBTestLocalFile(bool on);
    void setBTestServerURL(bool on);

private:
    mutable std::mutex m_mutex;
    bool m_localFile = false;
    bool m_serverURL = false;
    QString m_imgFilePath;
    QString m_testURL;
};
