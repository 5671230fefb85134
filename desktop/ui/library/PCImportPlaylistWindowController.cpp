#include "PCImportPlaylistWindowController.h"

#include "OBLLocalization.h"
#include "OBLPresenter.h"
#include "PCPlaylistNode.h"
#include "QVBaseWindowController.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString playlistText(const char* key)
{
    return OBLLocalization::localizedString(QLatin1String(key));
}

// The count texts are formats of one integer.
QString countText(const QString& format, qsizetype count)
{
    QString text = format;
    for (const char* placeholder : {"%ld", "%lu", "%d", "%u", "%@"}) {
        if (text.contains(QLatin1String(placeholder)))
            return text.replace(QLatin1String(placeholder), QString::number(count));
    }
    return text;
}

} // namespace

// --- the model ------------------------------------------------------------------

QVariant PCPlaylistNodeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_nodes.size())
        return {};
    const PCPlaylistNode& node = *m_nodes.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return node.playlistName();
    case Qt::CheckStateRole:
        return node.playlistState() ? Qt::Checked : Qt::Unchecked;
    case SourceRole:
        return node.playlistSource();
    case Qt::SizeHintRole:
        return QSize(0, PCImportPlaylistWindowController::rowHeight);
    default:
        return {};
    }
}

bool PCPlaylistNodeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || index.row() >= m_nodes.size())
        return false;
    m_nodes.at(index.row())->setPlaylistState(value.toInt() == Qt::Checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags PCPlaylistNodeModel::flags(const QModelIndex& index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
}

void PCPlaylistNodeModel::setAllStates(bool state)
{
    for (const auto& node : std::as_const(m_nodes))
        node->setPlaylistState(state);
    if (!m_nodes.isEmpty())
        emit dataChanged(index(0), index(int(m_nodes.size()) - 1), {Qt::CheckStateRole});
}

// --- one row ----------------------------------------------------------------------

PCPlaylistItem::PCPlaylistItem(PCPlaylistNodeModel* model, int row, PCPlaylistItemDelegate* delegate, QWidget* parent)
    : QWidget(parent), m_model(model), m_row(row), m_delegate(delegate)
{
    setObjectName(nibName());
    m_checkBox = new QCheckBox(this);
    m_sourceField = new QLabel(this);
    m_sourceField->setStyleSheet(QStringLiteral("color: black;"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(m_checkBox, 1);
    layout->addWidget(m_sourceField);
    if (m_model && row < m_model->rowCount()) {
        const QModelIndex index = m_model->index(row);
        m_checkBox->setText(index.data(Qt::DisplayRole).toString());
        m_sourceField->setText(index.data(PCPlaylistNodeModel::SourceRole).toString());
        connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
            if (m_row >= from.row() && m_row <= to.row())
                showState();
        });
        m_observing = true;
        showState();
    }
    connect(m_checkBox, &QCheckBox::clicked, this, [this] { select(m_checkBox); });
}

void PCPlaylistItem::showState()
{
    m_checkBox->setChecked(m_model->index(m_row).data(Qt::CheckStateRole).toInt() == Qt::Checked);
}

void PCPlaylistItem::select(QCheckBox* box)
{
    if (m_model)
        m_model->setData(m_model->index(m_row), box->isChecked() ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    if (m_delegate)
        m_delegate->playlistItemSelected(this);
}

// --- the window -------------------------------------------------------------------

int PCImportPlaylistWindowController::runModal()
{
    QVBaseWindowController::countModalWindow(true);
    const int result = OBLPresenter::shared()->runModalWindow(
        QLatin1String(presenterKey), [this] { return makeWindow(); }, 0);
    QVBaseWindowController::countModalWindow(false);
    return result == 1 ? 1 : 0;
}

std::unique_ptr<QDialog> PCImportPlaylistWindowController::makeWindow()
{
    auto window = std::make_unique<QDialog>();
    m_window = window.get();
    m_model = new PCPlaylistNodeModel(m_nodes, window.get());
    m_listView = new QListView(window.get());
    m_listView->setModel(m_model);
    m_listView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listView->setUniformItemSizes(true);
    m_listView->setAlternatingRowColors(true);
    QPalette colours = m_listView->palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::AlternateBase, QColor::fromRgbF(0.9411764740943909f, 0.9411764740943909f,
                                                               0.9411764740943909f, 1.0f));
    m_listView->setPalette(colours);
    for (int row = 0; row < m_model->rowCount(); ++row)
        m_listView->setIndexWidget(m_model->index(row), new PCPlaylistItem(m_model, row, this));

    m_numberField = new QLabel(window.get());
    m_numberField->setStyleSheet(QStringLiteral("color: black;"));
    m_titleField = new QLabel(playlistText("SETTING_LIBRARY_SELECT_PLAYLIST"), window.get());
    m_titleField->setStyleSheet(QStringLiteral("color: black;"));
    m_sourceField = new QLabel(playlistText("SETTING_LIBRARY_SOURCE"), window.get());
    m_sourceField->setStyleSheet(QStringLiteral("color: black;"));
    m_selectAllBox = new QCheckBox(playlistText("SETTING_LIBRARY_SELECT_ALL"), window.get());
    m_selectAllBox->setChecked(false);
    m_okButton = new QPushButton(playlistText("OK"), window.get());
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(playlistText("Cancel"), window.get());

    auto* header = new QHBoxLayout;
    header->addWidget(m_titleField, 1);
    header->addWidget(m_sourceField);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_selectAllBox);
    buttons->addWidget(m_numberField, 1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    auto* layout = new QVBoxLayout(window.get());
    layout->addLayout(header);
    layout->addWidget(m_listView, 1);
    layout->addLayout(buttons);

    QObject::connect(m_selectAllBox, &QCheckBox::clicked, window.get(), [this] { selectAll(m_selectAllBox); });
    QObject::connect(m_okButton, &QPushButton::clicked, window.get(), [this] { ok(); });
    QObject::connect(m_cancelButton, &QPushButton::clicked, window.get(), [this] { cancel(); });
    updateSelection();
    return window;
}

void PCImportPlaylistWindowController::updateSelection()
{
    const qsizetype chosen = std::count_if(m_nodes.cbegin(), m_nodes.cend(),
                                           [](const auto& node) { return node->playlistState(); });
    m_numberField->setText(countText(playlistText(chosen < 2 ? "SETTING_SELECTPLAYLIST" : "SETTING_SELECTPLAYLISTS"), chosen));
    if (chosen > 0) {
        m_selectAllBox->setChecked(chosen == m_nodes.size());
        m_okButton->setEnabled(true);
    } else {
        m_selectAllBox->setChecked(false);
        m_okButton->setEnabled(false);
    }
}

void PCImportPlaylistWindowController::selectAll(QCheckBox* sender)
{
    m_model->setAllStates(sender->isChecked());
    updateSelection();
}

void PCImportPlaylistWindowController::playlistItemSelected(PCPlaylistItem*)
{
    updateSelection();
}

void PCImportPlaylistWindowController::ok()
{
    if (!m_okButton || !m_okButton->isEnabled())
        return;
    if (const QPointer<QDialog> window = std::exchange(m_window, nullptr))
        window->done(1);
}

void PCImportPlaylistWindowController::cancel()
{
    if (const QPointer<QDialog> window = std::exchange(m_window, nullptr))
        window->done(0);
}
