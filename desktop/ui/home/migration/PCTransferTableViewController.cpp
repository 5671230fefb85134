#include "PCTransferTableViewController.h"

#include "OBLLocalization.h"
#include "PCBackupFolderChoice.h"
#include "PCLogControl.h"
#include "iTunesDataReader.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

QString tableText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

void paintTableBlack(QLabel* field)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    field->setPalette(palette);
}

} // namespace

PCTransferTableViewController::PCTransferTableViewController() = default;

PCTransferTableViewController::~PCTransferTableViewController() = default;

std::unique_ptr<QWidget> PCTransferTableViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("PCTransferTableView"));
    auto* layout = new QVBoxLayout(view.get());
    m_titleFiled = new QLabel(tableText("Choose_Backup"), view.get());
    m_titleFiled->setObjectName(QStringLiteral("titleFiled"));
    m_descriptionField = new QLabel(tableText("Pick_backup"), view.get());
    m_descriptionField->setObjectName(QStringLiteral("descriptionField"));
    m_descriptionField->setWordWrap(true);
    paintTableBlack(m_titleFiled);
    paintTableBlack(m_descriptionField);
    layout->addWidget(m_titleFiled);
    layout->addWidget(m_descriptionField);
    m_watchedCollectionView = new QListWidget(view.get());
    m_watchedCollectionView->setObjectName(QStringLiteral("watchedCollectionView"));
    m_watchedCollectionView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_watchedCollectionView->setUniformItemSizes(true);
    layout->addWidget(m_watchedCollectionView, 1);
    m_backupFolderField = PCBackupFolderChoice::makePlaceLabel(view.get());
    layout->addWidget(m_backupFolderField);
    auto* buttons = new QHBoxLayout;
    m_chooseFolderButton = PCBackupFolderChoice::makeButton(view.get());
    connect(m_chooseFolderButton, &QPushButton::clicked, this, [this] { chooseFolderAction(); });
    m_backButton = new QPushButton(tableText("Cancel"), view.get());
    m_backButton->setObjectName(QStringLiteral("backButton"));
    connect(m_backButton, &QPushButton::clicked, this, [this] { cancelAction(); });
    m_okButton = new QPushButton(tableText("OK"), view.get());
    m_okButton->setObjectName(QStringLiteral("okButton"));
    connect(m_okButton, &QPushButton::clicked, this, [this] { okAction(); });
    buttons->addWidget(m_backButton);
    buttons->addStretch();
    buttons->addWidget(m_chooseFolderButton);
    buttons->addWidget(m_okButton);
    layout->addLayout(buttons);
    connect(m_watchedCollectionView, &QListWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    loadIndexedFolders();
    m_okButton->setEnabled(m_watchedCollectionView->count() > 0 && !m_watchedCollectionView->selectedItems().isEmpty());
    return view;
}

QString PCTransferTableViewController::mediumDate(const QDate& date, const QLocale& locale)
{
    // The locale's long date without its weekday, its month abbreviated.
    QString pattern = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("d{4}[^dMy]*"));
    pattern.remove(weekday);
    pattern.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return locale.toString(date, pattern.trimmed());
}

QString PCTransferTableViewController::rowText(const QVariantMap& folder)
{
    // Every row names its phone and the time of its backup: a backup whose
    // info leaves out a name (or names it differently for display) is told
    // apart from the others all the same.
    QString name;
    for (const char* key : {"Display Name", "Device Name", "Product Name", "Product Type", "Serial Number"}) {
        name = folder.value(QString::fromLatin1(key)).toString().trimmed();
        if (!name.isEmpty())
            break;
    }
    if (name.isEmpty())
        name = folder.value(QStringLiteral("folderName")).toString();
    const QDateTime date = folder.value(QStringLiteral("Last Backup Date")).toDateTime().toLocalTime();
    if (!date.isValid())
        return name;
    const QLocale locale;
    return QStringLiteral("%1 - %2 %3")
        .arg(name, mediumDate(date.date(), locale), locale.toString(date.time(), QLocale::ShortFormat));
}

void PCTransferTableViewController::loadIndexedFolders()
{
    if (!m_watchedCollectionView)
        view();
    const QList<QListWidgetItem*> selected = m_watchedCollectionView->selectedItems();
    const int kept = selected.isEmpty() ? -1 : m_watchedCollectionView->row(selected.first());
    m_watchedCollectionView->clear();
    m_folders = iTunesDataReader::sharediTunesDataReader().listIPhoneBackupFolders();
    for (const QVariant& folder : std::as_const(m_folders)) {
        auto* row = new QListWidgetItem(rowText(folder.toMap()), m_watchedCollectionView);
        row->setSizeHint(QSize(0, 30));
    }
    if (kept >= 0 && kept < m_watchedCollectionView->count())
        m_watchedCollectionView->setCurrentRow(kept);
    selectionChanged();
}

void PCTransferTableViewController::activate()
{
    PCMediaViewController::activate();
    if (!m_watchedCollectionView)
        view();
    if (m_watchedCollectionView->count() > 0)
        m_watchedCollectionView->setCurrentRow(0);
    selectionChanged();
}

QStringList PCTransferTableViewController::rowTexts() const
{
    QStringList texts;
    if (!m_watchedCollectionView)
        return texts;
    for (int i = 0; i < m_watchedCollectionView->count(); ++i)
        texts << m_watchedCollectionView->item(i)->text();
    return texts;
}

void PCTransferTableViewController::selectionChanged()
{
    if (m_okButton)
        m_okButton->setEnabled(!m_watchedCollectionView->selectedItems().isEmpty());
}

void PCTransferTableViewController::okAction()
{
    const QList<QListWidgetItem*> selected = m_watchedCollectionView->selectedItems();
    const int chosen = selected.isEmpty() ? -1 : m_watchedCollectionView->row(selected.first());
    if (chosen >= 0 && chosen < m_folders.size()) {
        const QString folderName = m_folders.at(chosen).toMap().value(QStringLiteral("folderName")).toString();
        if (!iTunesDataReader::sharediTunesDataReader().setTarget(folderName))
            PCLogControl::outputLog("setTarget error");
    }
    // The container checks the backup again either way.
    if (m_tableDelegate)
        m_tableDelegate->ok(*this);
}

void PCTransferTableViewController::chooseFolderAction()
{
    if (!PCBackupFolderChoice::chooseFolder())
        return;
    PCBackupFolderChoice::refresh(m_backupFolderField);
    loadIndexedFolders();
    activate();
}

void PCTransferTableViewController::cancelAction()
{
    if (m_tableDelegate)
        m_tableDelegate->cancel(*this);
}
