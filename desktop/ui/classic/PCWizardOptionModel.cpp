#include "PCWizardOptionModel.h"

PCWizardOptionModel::PCWizardOptionModel(QObject* parent) : QAbstractListModel(parent) {}

void PCWizardOptionModel::addObject(const PCWizardOption& option)
{
    beginInsertRows({}, int(m_options.size()), int(m_options.size()));
    m_options.append(option);
    endInsertRows();
}

int PCWizardOptionModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_options.size());
}

QVariant PCWizardOptionModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_options.size())
        return {};
    const PCWizardOption& option = m_options.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return option.optionTitle();
    case DescriptorRole:
        return option.optionDescriptor();
    case ImageRole:
        return option.optionImage();
    default:
        return {};
    }
}
