#include "PCNoBackupIntroduceViewController.h"

#include "OBLLocalization.h"
#include "PCBackupFolderChoice.h"
#include "VersionNumber.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString noBackupText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

QLabel* noBackupLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* field = new QLabel(text, parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setWordWrap(true);
    QPalette palette = field->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    field->setPalette(palette);
    return field;
}

} // namespace

PCNoBackupIntroduceViewController::PCNoBackupIntroduceViewController() = default;

PCNoBackupIntroduceViewController::~PCNoBackupIntroduceViewController() = default;

std::unique_ptr<QWidget> PCNoBackupIntroduceViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("PCNoBackupIntroduceView"));
    auto* layout = new QVBoxLayout(view.get());
    m_topTitleForNOBackUpField = noBackupLabel(noBackupText("No_Backup_Found"), "topTitleForNOBackUpField", view.get());
    m_discriptionNOBackUpField =
        noBackupLabel(QStringLiteral("%1 \n\n%2").arg(noBackupText("Cannot_find_backup"),
                                                   noBackupText("iTunes_finish_replugging_iPhone")),
                   "discriptionNOBackUpField", view.get());
    m_introductionNOBackUpImageView = new QLabel(view.get());
    m_introductionNOBackUpImageView->setObjectName(QStringLiteral("introductionNOBackUpImageView"));
    m_introductionNOBackUpImageView->setPixmap(QPixmap::fromImage(VersionNumber::iTunesbackupImage()));
    m_introductionNOBackUpImageView->setAlignment(Qt::AlignCenter);
    m_bottomTitleNOBackUpField = noBackupLabel(noBackupText("Reconnect_Zelto"), "bottomTitleNOBackUpField", view.get());
    layout->addWidget(m_topTitleForNOBackUpField);
    layout->addWidget(m_discriptionNOBackUpField);
    layout->addWidget(m_introductionNOBackUpImageView, 1);
    layout->addWidget(m_bottomTitleNOBackUpField);
    // Backups made elsewhere (another tool's folder, a copied Mac home) are
    // found once the user names their folder.
    m_backupFolderField = PCBackupFolderChoice::makePlaceLabel(view.get());
    layout->addWidget(m_backupFolderField);
    auto* buttons = new QHBoxLayout;
    m_chooseFolderButton = PCBackupFolderChoice::makeButton(view.get());
    connect(m_chooseFolderButton, &QPushButton::clicked, this, [this] { chooseFolderAction(); });
    m_cancleButton = new QPushButton(noBackupText("Cancel"), view.get());
    m_cancleButton->setObjectName(QStringLiteral("cancleButton"));
    connect(m_cancleButton, &QPushButton::clicked, this, [this] { cancelAction(); });
    m_nextButton = new QPushButton(noBackupText("Next"), view.get());
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
    connect(m_nextButton, &QPushButton::clicked, this, [this] { nextAction(); });
    buttons->addWidget(m_cancleButton);
    buttons->addStretch();
    buttons->addWidget(m_chooseFolderButton);
    buttons->addWidget(m_nextButton);
    layout->addLayout(buttons);
    return view;
}

void PCNoBackupIntroduceViewController::nextAction()
{
    if (m_noBackupDelegate)
        m_noBackupDelegate->okNoBackup(*this);
}

void PCNoBackupIntroduceViewController::chooseFolderAction()
{
    if (!PCBackupFolderChoice::chooseFolder())
        return;
    PCBackupFolderChoice::refresh(m_backupFolderField);
    // As Next does: the container looks in the folder now named.
    nextAction();
}

void PCNoBackupIntroduceViewController::cancelAction()
{
    if (m_noBackupDelegate)
        m_noBackupDelegate->cancelNoBackup(*this);
}
