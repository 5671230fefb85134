#include "PCIndexedFolderItem.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QColor kSelection(56, 117, 215);

void colourText(QLabel* field, const QColor& colour)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::WindowText, colour);
    field->setPalette(palette);
}

} // namespace

PCIndexedFolderItem::PCIndexedFolderItem(QWidget* parent) : QWidget(parent), m_folderField(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->addWidget(m_folderField);
    colourText(m_folderField, Qt::black);
}

void PCIndexedFolderItem::setRepresentedObject(const QString& folder)
{
    m_representedObject = folder;
    m_folderField->setText(folder);
}

void PCIndexedFolderItem::setSelected(bool selected)
{
    if (m_representedObject.isEmpty())
        return;
    m_isSelected = selected;
    colourText(m_folderField, selected ? QColor(Qt::white) : QColor(Qt::black));
    update();
}

void PCIndexedFolderItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_isSelected ? kSelection : QColor(Qt::white));
}
