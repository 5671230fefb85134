#pragma once
// The backed-up multimedia messages: folder "MMS", one message per item file
// (root element "WSMMSMessage"), and the content of their part files,
// encrypted, in "Parts". Each message's part files lie in a folder named by
// the message's id, so that equal file names of two messages do not share a
// file; backups whose part files lie directly in "Parts" still restore. The
// plain length of every part file is recorded beside them, as the cipher's
// fill cannot be told from binary content.
#include "BaseSyncMac.h"

#include <optional>

class RecordedLengths;

class MMSSyncMac : public BaseSyncMac
{
public:
    explicit MMSSyncMac(std::shared_ptr<DeviceIO> io);
    ~MMSSyncMac() override;

    QString getModelName() const override { return QStringLiteral("MMS"); }
    QString getHtmlName() const override { return QStringLiteral("WSMMSMessage"); }
    void resetDevice() override;

    // "Parts" below the category folder, or below its work folder; made when missing.
    QString getMessagePartsPath(bool temporary) const;

    // An MMSRestoreItem: the message and its part contents.
    WSObjectPtr get(qint64 nID) override;
    // Copies the message's part files from the phone, then writes the item.
    int add(const WSObjectPtr& item, const QVariant& modify) override;
    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    // A restore item and a phone message: the same addresses (type and text)
    // and the same date.
    bool same(const WSObjectPtr& item, const WSObjectPtr& otherItem) override;
    bool answers(Optional operation) const override;
    bool needCompare() override { return true; }
    void endSync(bool backup) override;

    QString className() const override { return QStringLiteral("MMSSyncMac"); }

protected:
    const WSClassInfo* itemClass() const override;
    qint64 itemID(const WSObjectPtr& item) const override;

private:
    // The content of one part file read back; none when missing or when it
    // does not decrypt to its recorded length.
    std::optional<QByteArray> readPart(qint64 nID, const QString& fileName);

    std::unique_ptr<RecordedLengths> m_workLengths;
    std::unique_ptr<RecordedLengths> m_lengths;
};
