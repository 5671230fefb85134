#include "OBLNotification.h"

OBLNotification::OBLNotification(QString name, QVariantMap userInfo)
    : m_name(std::move(name)), m_userInfo(std::move(userInfo))
{
}
