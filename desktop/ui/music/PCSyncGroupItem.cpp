#include "PCSyncGroupItem.h"

#include <QCheckBox>
#include <QHBoxLayout>

PCSyncGroupItem::PCSyncGroupItem(PCSyncGroupPtr group, PCSyncGroupItemDelegate* delegate, QWidget* parent)
    : QWidget(parent), m_group(std::move(group)), m_delegate(delegate), m_selectionChck(new QCheckBox(this))
{
    setFixedHeight(30);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(m_selectionChck);
    m_selectionChck->setObjectName(QStringLiteral("selectionChck"));
    connect(m_selectionChck, &QCheckBox::clicked, this, &PCSyncGroupItem::select);
    refresh();
}

void PCSyncGroupItem::refresh()
{
    if (!m_group)
        return;
    m_selectionChck->setChecked(m_group->groupState);
    m_selectionChck->setText(m_group->groupName);
    m_selectionChck->setEnabled(m_group->groupEnabled);
}

void PCSyncGroupItem::select()
{
    if (m_group)
        m_group->groupState = m_selectionChck->isChecked();
    if (m_delegate)
        m_delegate->syncGroupItemSelected(*this);
}
