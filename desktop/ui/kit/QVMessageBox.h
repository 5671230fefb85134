#pragma once
// Message boxes: shown application-modal through the application delegate's
// window registry, answered through the presenter under their window key (a
// box shown under the key of an open one replaces it). Callable from any
// thread; the caller waits for the answer. Style bits: 0x01 OK, 0x02 Cancel,
// 0x04 Yes, 0x08 No, 0x10 Keep; answers 1 OK or Yes, 0 Cancel or No, 16 Keep.
// The conflict form asks about name clashes: 2 Stop, 256 Keep both, 512 Replace.
#include <QHash>
#include <QString>

#include <memory>
#include <mutex>

class QVMessageBox
{
public:
    enum Style : int { StyleOK = 0x01, StyleCancel = 0x02, StyleYes = 0x04, StyleNo = 0x08, StyleKeep = 0x10 };

    static std::shared_ptr<QVMessageBox> sharedQVMessageBox();

    int messageBox(const QString& title, int style, const QString& message, const QString& windowIdKey);
    // The smaller box when isSmaller is set.
    int messageBoxIsSmaller(const QString& title, int style, bool isSmaller, const QString& message,
                            const QString& windowIdKey);
    // With its own title on the OK button.
    int messageBoxOkButnTitle(const QString& title, int style, const QString& message, const QString& okButnTitle,
                              const QString& windowIdKey);

    // The conflict form (QVConflictViewController), without tap-to-close.
    int messageBox(const QString& title, const QString& message, const QString& windowIdKey);

    // The registry of open boxes: window key -> the uuid of the box shown under it.
    QString getObjectFromMessageUUID(const QString& key) const;
    void addObjectIntoMessageUUID(const QString& key, const QString& uuid);
    void removeObjectFromMessageUUID(const QString& key);

private:
    int show(const QString& title, int style, bool isSmaller, const QString& message, const QString& okButnTitle,
             const QString& windowIdKey);
    // After a run: the key lets go of the box unless a newer one took it.
    void forgetUUID(const QString& key, const QString& uuid);

    mutable std::mutex m_mutex;
    QHash<QString, QString> m_messageUUIDs;
};

// A box under the shared QVMessageBox whose window key is the message itself.
int ShowMessageBox(const QString& title, int style, const QString& message);
