#pragma once
// One Outlook contact of the full read: its pair record and its 42 slots,
// indexed like the script vocabulary. Slots hold a QString (0-29, 33, 34,
// 40), a WSCollectionOfPSIm (35), a WSCollectionOfPSEmail (36), a
// QStringList of category names (37) or a WSPSPhoto (38); an empty slot is
// a missing value.
#include "OLContactScript.h"
#include "QXBackList.h"

#include <QString>
#include <QStringList>

#include <any>
#include <array>
#include <memory>

struct OL_PCOB
{
    QxBackItem m_kbi;
    std::array<std::any, g_nInfoCount> m_idS;

    QString text(int slot) const
    {
        const auto* value = std::any_cast<QString>(&m_idS[std::size_t(slot)]);
        return value ? *value : QString();
    }
    QStringList categories() const
    {
        const auto* value = std::any_cast<QStringList>(&m_idS[37]);
        return value ? *value : QStringList();
    }
    template <class T>
    std::shared_ptr<T> object(int slot) const
    {
        const auto* value = std::any_cast<std::shared_ptr<T>>(&m_idS[std::size_t(slot)]);
        return value ? *value : nullptr;
    }
};
using OL_PCOBPtr = std::shared_ptr<OL_PCOB>;
