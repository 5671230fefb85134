#include "MMSSyncPhone.h"

#include "MMSIO.h"
#include "MMSRestoreItem.h"
#include "MessageSyncPhone.h"
#include "WSPresence.h"
#include "WSListItems.h"

#include "WSCollectionOfLong.h"
#include "WSCollectionOfMMSAddr.h"
#include "WSCollectionOfMMSMessage.h"
#include "WSCollectionOfMMSPart.h"
#include "WSMMSAddr.h"
#include "WSMMSMessage.h"
#include "WSMMSPart.h"

#include <QFileInfo>

namespace {

const QString kVCardType = QStringLiteral("text/x-vCard");
const QString kVCalendarType = QStringLiteral("text/x-vCalendar");

bool isCardType(const QString& contentType)
{
    return contentType == kVCardType || contentType == kVCalendarType;
}

// A text field is sent when it holds something other than "0".
bool mmsValueGiven(const WSObject& source, int field)
{
    const auto* text = std::get_if<QString>(&source.valueAt(field));
    return text && !text->isEmpty() && *text != QLatin1String("0");
}

// The content id without its angle brackets (first and last character).
QString innerCid(const QString& cid)
{
    return cid.mid(1, cid.size() - 2);
}

} // namespace

MMSSyncPhone::MMSSyncPhone(std::shared_ptr<DeviceIO> io) : BaseSyncPhone(std::move(io)) {}

MMSSyncPhone::~MMSSyncPhone() = default;

std::shared_ptr<MMSIO> MMSSyncPhone::mmsIO() const
{
    return std::dynamic_pointer_cast<MMSIO>(deviceIO());
}

QString MMSSyncPhone::getNewFilePathName(const QString& path)
{
    const QString name = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    return base + QStringLiteral("_New") + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
}

std::shared_ptr<WSMMSMessage> MMSSyncPhone::newWSMMSMessage(const WSMMSMessage& source, qint64 nID) const
{
    auto message = std::make_shared<WSMMSMessage>();
    for (const int field :
         {WSMMSMessage::kCt_cls, WSMMSMessage::kCt_l, WSMMSMessage::kCt_t, WSMMSMessage::kD_rpt, WSMMSMessage::kD_tm,
          WSMMSMessage::kDate, WSMMSMessage::kDate2, WSMMSMessage::kExp, WSMMSMessage::kM_cls, WSMMSMessage::kM_id,
          WSMMSMessage::kM_size, WSMMSMessage::kM_type, WSMMSMessage::kMsg_box, WSMMSMessage::kPhone_type,
          WSMMSMessage::kPri, WSMMSMessage::kRead_status, WSMMSMessage::kResp_txt, WSMMSMessage::kRetr_st,
          WSMMSMessage::kRetr_txt, WSMMSMessage::kRetr_txt_cs, WSMMSMessage::kRpt_a, WSMMSMessage::kRr,
          WSMMSMessage::kSt, WSMMSMessage::kSub, WSMMSMessage::kSub_cs, WSMMSMessage::kThread_id,
          WSMMSMessage::kTr_id, WSMMSMessage::kV}) {
        if (mmsValueGiven(source, field)) {
            message->setValueAt(field, source.valueAt(field));
            WSPresence::flag(*message, field);
        }
    }
    message->setRead(source.Read());
    WSPresence::flag(*message, WSMMSMessage::kRead);
    if (isDualSIMBackup() && isDualSIMPhone()) {
        message->setSim_slot(source.Sim_slot());
        WSPresence::flag(*message, WSMMSMessage::kSim_slot);
    }
    if (nID >= 0) {
        message->setID(QString::number(nID));
        WSPresence::flag(*message, WSMMSMessage::k_ID);
    }

    QList<std::shared_ptr<WSMMSAddr>> addresses;
    if (const auto backedUp = source.Mmsaddrs()) {
        for (const auto& address : wsListItems(backedUp->MMSAddrs())) {
            if (!address)
                continue;
            auto copy = std::make_shared<WSMMSAddr>();
            for (const int field : {WSMMSAddr::kAddress, WSMMSAddr::kContact_id, WSMMSAddr::kType}) {
                copy->setValueAt(field, address->valueAt(field));
                WSPresence::flag(*copy, field);
            }
            addresses.append(copy);
        }
    }
    auto addressCollection = std::make_shared<WSCollectionOfMMSAddr>();
    addressCollection->setMMSAddrs(addresses);
    WSPresence::flag(*addressCollection, WSCollectionOfMMSAddr::kMMSAddrs);
    message->setMmsaddrs(addressCollection);
    WSPresence::flag(*message, WSMMSMessage::kMmsaddrs);

    QList<QPair<QString, QString>> replacements;
    QList<std::shared_ptr<WSMMSPart>> parts;
    if (const auto backedUp = source.Mmsparts()) {
        for (const auto& part : wsListItems(backedUp->MMSParts())) {
            if (!part)
                continue;
            auto copy = std::make_shared<WSMMSPart>();
            copy->setCt(part->Ct());
            WSPresence::flag(*copy, WSMMSPart::kCt);
            WSPresence::copy(*part, *copy, WSMMSPart::kExtrauri, false);
            if (!part->Data().isEmpty() && !isCardType(part->Ct())) {
                const QString newName = getNewFilePathName(part->Data());
                if (part->Cid().size() >= 3)
                    replacements.append({QStringLiteral("cid:") + innerCid(part->Cid()), QStringLiteral("cid:") + newName});
                copy->setCid(QStringLiteral("<%1>").arg(newName));
                WSPresence::flag(*copy, WSMMSPart::kCid);
            } else {
                WSPresence::copy(*part, *copy, WSMMSPart::kCid, false);
            }
            for (const int field : {WSMMSPart::kVcale, WSMMSPart::kVcals, WSMMSPart::kMid, WSMMSPart::kCl,
                                    WSMMSPart::kSeq}) {
                copy->setValueAt(field, part->valueAt(field));
                WSPresence::flag(*copy, field);
            }
            if (mmsValueGiven(*part, WSMMSPart::kChset)) {
                copy->setChset(part->Chset());
                WSPresence::flag(*copy, WSMMSPart::kChset);
            }
            WSPresence::copy(*part, *copy, WSMMSPart::kText, false);
            WSPresence::copy(*part, *copy, WSMMSPart::kName, false);
            parts.append(copy);
        }
    }
    for (const auto& part : std::as_const(parts)) {
        if (part->Ct() != QLatin1String("application/smil"))
            continue;
        QString text = part->Text();
        for (const auto& [from, to] : std::as_const(replacements))
            text.replace(from, to, Qt::CaseSensitive);
        part->setText(text);
        WSPresence::flag(*part, WSMMSPart::kText);
        break;
    }
    auto partCollection = std::make_shared<WSCollectionOfMMSPart>();
    partCollection->setMMSParts(parts);
    WSPresence::flag(*partCollection, WSCollectionOfMMSPart::kMMSParts);
    message->setMmsparts(partCollection);
    WSPresence::flag(*message, WSMMSMessage::kMmsparts);
    return message;
}

std::optional<SyncList> MMSSyncPhone::getList()
{
    const auto io = mmsIO();
    if (!io)
        return std::nullopt;
    MessageSyncPhone::setDualSIMFlags(*this);
    m_dataDictionary.clear();
    const auto ids = wsDowncast<WSCollectionOfLong>(io->getList());
    if (!ids)
        return std::nullopt;
    SyncList stamps;
    for (const qint64 id : wsListItems(ids->items()))
        stamps.insert(QString::number(id), qint64(0));
    return stamps;
}

WSObjectPtr MMSSyncPhone::get(qint64 nID)
{
    const QString key = QString::number(nID);
    if (const auto cached = m_dataDictionary.value(key))
        return wsUpcast(cached);
    const auto io = mmsIO();
    if (!io)
        return nullptr;
    const WSObjectPtr found = io->getRecord(nID);
    if (!found || &found->classInfo() != &WSMMSMessage::staticClassInfo())
        return nullptr;
    m_dataDictionary.insert(key, wsDowncast<WSMMSMessage>(found));
    return found;
}

int MMSSyncPhone::add(const WSObjectPtr& item, const QVariant&)
{
    const auto io = mmsIO();
    const auto restoreItem = MMSRestoreItem::of(item);
    if (!io || !restoreItem || !restoreItem->message)
        return -1;
    const DeviceIOResult reply = io->addRecord(wsUpcast(newWSMMSMessage(*restoreItem->message, -1)));
    const auto added = wsDowncast<WSCollectionOfMMSMessage>(reply.object);
    if (!reply || !added)
        return -1;
    for (const auto& message : wsListItems(added->items())) {
        if (!message || !message->Mmsparts())
            continue;
        for (const auto& part : wsListItems(message->Mmsparts()->MMSParts())) {
            if (!part)
                continue;
            const QString type = part->Ct();
            const qint64 partID = part->ID().trimmed().toLongLong();
            const bool media = type.contains(QLatin1String("image/")) || type.contains(QLatin1String("audio/")) ||
                               type.contains(QLatin1String("video/"));
            if (!media) {
                if (!isCardType(type))
                    continue;
                for (const auto& entry : std::as_const(restoreItem->contents)) {
                    if (io->uploadFileToAppParts(entry.second, partID))
                        break;
                }
                continue;
            }
            if (part->Cid().size() < 3)
                continue;
            const QString name = innerCid(part->Cid()).remove(QStringLiteral("_New"));
            const QByteArray content = restoreItem->contentOf(name);
            if (!content.isEmpty())
                io->uploadFileToAppParts(content, partID);
        }
    }
    return 0;
}

int MMSSyncPhone::set(const WSObjectPtr&, const QVariant&, qint64)
{
    return -1;
}

int MMSSyncPhone::del(qint64 nID)
{
    const auto io = mmsIO();
    return io && io->removeRecord(nID) ? 0 : -1;
}
