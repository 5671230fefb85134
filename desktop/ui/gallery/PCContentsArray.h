#pragma once
// Counting gallery entries among file paths the way the gallery shows them:
// the shots of one burst count once, an old-form highlight-video group (its
// shot still, video and stills) once, a new-form still with its video once.
// Paths alone (names and folders), no library; no state between calls.
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class PCBurstName;

class PCContentsArray
{
public:
    PCContentsArray() = delete;
    using BurstNames = QList<std::shared_ptr<PCBurstName>>;

    // Entries among the inserted paths that are new, and the rest of the
    // entries of both lists.
    static void getPhotoCount(const QStringList& insertedPaths, const QStringList& existedPaths, qint64& insertedItem,
                              qint64& existedItem);
    static qint64 getPhotoCountPaths(const QStringList& paths, BurstNames& burstNames, QStringList& quovaNames,
                                     QStringList& newQuovaNames);
    static qint64 getPhotoCountPaths(const QStringList& paths);

    // addToArray: record the shot (YES for a later shot of a known burst);
    // otherwise whether the burst was counted already (it is now).
    static bool findBurst(BurstNames& burstNames, const QString& photoName, const QString& photoPath, bool addToArray,
                          QStringList& hasCountBursts);
    static bool findQuova(const QStringList& quovaNames, const QString& filePath, QStringList& hasCountQuovas);
    static bool findNewQuova(const QStringList& newQuovaNames, const QString& filePath, QStringList& hasCountQuovas);
    static qint64 getCountOfQuova(QStringList& quovaNames, QStringList& quovaNormalArray, QStringList& quovaShotArray,
                                  QStringList& quovaVideoArray);
    static qint64 getCountOfNewQuova(QStringList& newQuovaNames, QStringList& quovaShotArray,
                                     QStringList& quovaVideoArray);
    // Whether the file is a highlight video with at least one frame.
    static bool isValidQuovaVideo(const QString& path);
};
