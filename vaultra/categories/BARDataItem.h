#pragma once
// An item that is raw bytes: the notes archive, which the transfer moves like
// any record. It has no XML form; its stores read and write the bytes.
#include "WSObject.h"

#include <QByteArray>

WS_DECLARE_CLASS(BARDataItem)

class BARDataItem : public WSObject
{
public:
    BARDataItem();
    explicit BARDataItem(QByteArray data);
    static const WSClassInfo& staticClassInfo();

    const QByteArray& data() const { return m_data; }
    void setData(const QByteArray& data) { m_data = data; }

private:
    QByteArray m_data;
};
