#pragma once
// The backed-up application archives: folder "AppSetting", <nID>.xml each
// archive encrypted, and an index of id -> package name. A restore unpacks
// an archive for the two pieces the phone takes back: the file named like
// the package and the package manager's "@PM@"; the first "@PM@" of a
// restore goes with every application that has none of its own.
#include "BaseSyncMac.h"

#include <QByteArray>

class AppSettingSyncMac : public BaseSyncMac
{
public:
    static const QString packageManagerFile; // "@PM@"

    explicit AppSettingSyncMac(std::shared_ptr<DeviceIO> io);
    ~AppSettingSyncMac() override;

    QString getModelName() const override { return QStringLiteral("AppSetting"); }
    QString getHtmlName() const override { return QStringLiteral("AppSetting"); }

    std::optional<SyncList> getList() override;
    bool findFirstPM();
    // The unpacked entry; none without the application's own data.
    WSObjectPtr get(qint64 nID) override;
    int add(const WSObjectPtr& item, const QVariant& modify) override;
    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    int del(qint64 nID) override;
    bool same(const WSObjectPtr&, const WSObjectPtr&) override { return false; }
    bool needCompare() override { return false; }
    bool answers(Optional operation) const override;
    void startSync(bool backup) override;

    const QByteArray& pmData() const { return m_pmData; }

    // Unpacks every entry of the archive into folder, refusing the whole
    // archive when an entry would land outside it (absolute, "..", a link).
    static bool unpackArchive(const QString& zipPath, const QString& folder);
    // Package names name files: letters, digits, dots and underscores only.
    static bool isPackageName(const QString& name);

    QString className() const override { return QStringLiteral("AppSettingSyncMac"); }

private:
    QByteArray m_pmData;
};
