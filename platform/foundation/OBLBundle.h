#pragma once
// A deliverable's folder and its information list. The list is the file
// "Info.json" installed beside each program and library and inside each
// plug-in's folder; it is read once, when the bundle object is made.
#include <QString>
#include <QVariantMap>

class OBLBundle
{
public:
    // folderPath: the deliverable's folder (the file read is <folder>/Info.json).
    explicit OBLBundle(QString folderPath);

    // The running program's bundle: the folder of its executable in a
    // build folder, the installed data folder once installed (OBLLayout);
    // made on first use.
    static const OBLBundle& mainBundle();

    const QString& bundlePath() const { return m_bundlePath; }
    // Empty when the file is missing or is not a JSON object.
    const QVariantMap& infoDictionary() const { return m_infoDictionary; }

private:
    QString m_bundlePath;
    QVariantMap m_infoDictionary;
};
