#pragma once
// Migration of text messages: list, read, add, change and delete the
// phone's SMS messages.
#include "QXDeviceIO.h"

class WSCollectionOfSMSMessage;
class WSSMSMessage;

namespace phonio {

class MessageIO : public QXDeviceIO
{
public:
    using MessageList = QList<std::shared_ptr<WSSMSMessage>>;

    static std::unique_ptr<MessageIO> initWithDevice(const std::shared_ptr<DCDevice>& device);

    // A MessageList, kept for getRecord; none when the phone did not answer.
    std::any getList() override;
    // A WSSMSMessage of the last list (listing first when there is none).
    std::any getRecord(qint64 id) override;
    // Of a WSSMSMessage: the WSCollectionOfLong of the new IDs.
    std::any addRecord(const std::any& message) override;
    // Of a WSSMSMessage: a WSCountOfUpdatedSMSMsgs.
    std::any editRecord(const std::any& message) override;
    // A WSCountOfDeletedMessages.
    std::any removeRecord(qint64 id) override;

protected:
    const char* lastErrorLogPrefix() const override { return "Pimora log: messages APK error: "; }

private:
    MessageIO() = default;

    std::mutex m_listLock;
    std::shared_ptr<WSCollectionOfSMSMessage> mSMSMessages;
};

} // namespace phonio
