#include "PCBackupFolderChoice.h"

#include "OBLLocalization.h"
#include "OBLPresenter.h"
#include "PCLogControl.h"
#include "iTunesDataReader.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSettings>

namespace PCBackupFolderChoice {

namespace {

QString choiceText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

} // namespace

QString placeText()
{
    return choiceText("Backup_Folder_Place")
        .replace(QLatin1String("%@"), QDir::toNativeSeparators(iTunesDataReader::sharediTunesDataReader().backupFolder()));
}

bool chooseFolder()
{
    iTunesDataReader& reader = iTunesDataReader::sharediTunesDataReader();
    OBLPresenter::Panel panel;
    panel.key = QStringLiteral("Choose_Backup_Folder");
    panel.title = choiceText("Choose_Backup_Folder_Title");
    panel.mode = OBLPresenter::PanelMode::OpenFolder;
    panel.directory = reader.backupFolder();
    const QStringList chosen = OBLPresenter::shared()->runPanel(panel);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    const QString folder = QDir::cleanPath(chosen.first());
    PCLogControl::outputLog("iPhone backup folder chosen: %s", qUtf8Printable(folder));
    QSettings settings;
    settings.setValue(QString::fromLatin1(iTunesDataReader::kBackupFolderSetting), folder);
    settings.sync();
    reader.setBackupFolder(folder);
    return true;
}

QPushButton* makeButton(QWidget* parent)
{
    auto* button = new QPushButton(choiceText("Choose_Backup_Folder"), parent);
    button->setObjectName(QStringLiteral("chooseFolderButton"));
    return button;
}

QLabel* makePlaceLabel(QWidget* parent)
{
    auto* place = new QLabel(placeText(), parent);
    place->setObjectName(QStringLiteral("backupFolderField"));
    place->setWordWrap(true);
    place->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette palette = place->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    place->setPalette(palette);
    return place;
}

void refresh(QLabel* place)
{
    if (place)
        place->setText(placeText());
}

} // namespace PCBackupFolderChoice
