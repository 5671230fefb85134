#include "QVBackupResultViewController.h"

#include "OBLLocalization.h"
#include "PCBackupResultWindowDelegate.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

static_assert(PCBackupResultWindowDelegate::ResultClose == QVBackupResultViewController::ResultClose);
static_assert(PCBackupResultWindowDelegate::ResultDeleteBackup == QVBackupResultViewController::ResultDeleteBackup);

namespace {

// The sheet the backup and restore runs show at their end.
class BackupResultWindow final : public PCBackupResultWindowDelegate
{
public:
    int showBackupResult(const QList<qint32>& result, bool isBackup, const QString& deviceName,
                         const QList<qint32>& notDone, const QString& previous,
                         const std::function<void(const QString& key)>& made) override
    {
        const auto sheet = std::make_shared<QVBackupResultViewController>(result, isBackup, deviceName, notDone);
        if (made)
            made(sheet->uuid());
        return sheet->runModal(sheet, previous);
    }
};

// Given as soon as the pages' code is loaded: the engine's runs, also those
// started before any page is made, show the sheet.
[[maybe_unused]] const bool backupResultWindowGiven = [] {
    static BackupResultWindow window;
    PCBackupResultWindowDelegate::setShared(&window);
    return true;
}();

QString resultText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QStringLiteral(""));
}

QString filled(const char* key, const QString& value)
{
    return resultText(key).replace(QLatin1String("%@"), value);
}

// The localised name of each category code the engine reports, 0 to 10.
const char* const categoryKeys[] = {
    "BRReport_Contact",  "BRReport_Calendar", "BRReport_Message",  "BRReport_Music",
    "Gallery",           "BRReport_Wallpaper", "BRReport_Bookmark", "BRReport_Callog",
    "BRReport_Document", "BRReport_Penlo",    "BRReport_Clock",
};

// The list area's width, in which its lines wrap.
constexpr int mainFieldWidth = 360;
constexpr int mainFieldHeight = 180;

} // namespace

QVBackupResultViewController::QVBackupResultViewController(const QList<qint32>& info, bool isBackup,
                                                           const QString& deviceName, const QList<qint32>& notDone)
    : m_info(info), m_notDone(notDone), m_isBackup(isBackup), m_deviceName(deviceName)
{
}

QVBackupResultViewController::~QVBackupResultViewController()
{
    stopChangeWindowHeighTimer();
}

QString QVBackupResultViewController::presenterKey() const
{
    return m_isBackup ? QStringLiteral("QVBackupResultViewController_Backup")
                      : QStringLiteral("QVBackupResultViewController_Restore");
}

QString QVBackupResultViewController::categoryList(const QList<qint32>& info)
{
    QStringList lines;
    for (qint32 code = 0; code < qint32(std::size(categoryKeys)); ++code) {
        if (!info.contains(code))
            continue;
        lines.append(resultText(categoryKeys[code]));
        if (code == 10) {
            lines.append(resultText("BRReport_Weather"));
            lines.append(resultText("BRReport_Settings"));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

std::unique_ptr<QWidget> QVBackupResultViewController::loadView()
{
    setShowWindow(true);
    auto view = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(view.get());
    auto* headline = new QLabel(resultText(m_isBackup ? "Backup_Succeed_Title" : "Restore_Succeed_Title"), view.get());
    headline->setObjectName(QStringLiteral("headlineField"));
    const QString description = m_isBackup
        ? filled("Backup_Succeed_Body", m_deviceName) + QLatin1Char('\n') + resultText("Successfully_backup")
        : filled("Restore_Succeed_ConfirmDeletePackage_Body", m_deviceName) + QLatin1Char('\n')
            + resultText("Successfully_restore");
    auto* descriptionField = new QLabel(description, view.get());
    descriptionField->setObjectName(QStringLiteral("descriptionField"));
    descriptionField->setWordWrap(true);
    layout->addWidget(headline);
    layout->addWidget(descriptionField);

    const QString list = categoryList(m_info);
    auto* mainField = new QTextEdit(view.get());
    mainField->setObjectName(QStringLiteral("mainField"));
    mainField->setReadOnly(true);
    mainField->setTextInteractionFlags(Qt::NoTextInteraction);
    mainField->setLineWrapMode(QTextEdit::WidgetWidth);
    mainField->document()->setDocumentMargin(2);
    mainField->setPlainText(list);
    const QFontMetrics metrics(mainField->font());
    const int measured = list.isEmpty()
        ? 0
        : metrics.boundingRect(QRect(0, 0, mainFieldWidth - 4, 100000), Qt::TextWordWrap, list).height();
    mainField->setFixedSize(mainFieldWidth, std::max(measured, mainFieldHeight));
    m_changeSize = double(mainFieldHeight - measured);
    layout->addWidget(mainField);
    // What could not be done is named too: a list of what was done alone
    // would read as if everything had been.
    const QString missed = categoryList(m_notDone);
    if (!missed.isEmpty()) {
        auto* notDoneField = new QLabel(resultText(m_isBackup ? "Backup_NotDone" : "Restore_NotDone") + QLatin1Char('\n')
                                            + missed,
                                        view.get());
        notDoneField->setObjectName(QStringLiteral("notDoneField"));
        notDoneField->setWordWrap(true);
        layout->addWidget(notDoneField);
    }

    auto* buttons = new QHBoxLayout;
    if (!m_isBackup) {
        auto* deleteField = new QLabel(filled("Restore_Succeed_ConfirmDeletePackage_Body1", QStringLiteral("Orbilo")),
                                       view.get());
        deleteField->setObjectName(QStringLiteral("deleteField"));
        deleteField->setWordWrap(true);
        layout->addWidget(deleteField);
        auto* no = new QPushButton(resultText("No"), view.get());
        no->setObjectName(QStringLiteral("nobutton"));
        // Deleting the backup is never what a key press does.
        no->setAutoDefault(false);
        no->setFocusPolicy(Qt::NoFocus);
        connect(no, &QPushButton::clicked, this, [this] { noAction(); });
        buttons->addWidget(no);
    }
    auto* ok = new QPushButton(resultText(m_isBackup ? "OK" : "Yes"), view.get());
    ok->setObjectName(QStringLiteral("okbutton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { closeAction(); });
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // Not the size a widget without a window starts with, which the window
    // would keep until the timer fits it to the list: it would first stand
    // over the main window larger than its contents are laid out for.
    view->adjustSize();
    return view;
}

void QVBackupResultViewController::setWindow(QWidget* window)
{
    m_window = window;
    startChangeWindowHeighTimer();
}

void QVBackupResultViewController::startChangeWindowHeighTimer()
{
    if (m_changeSizeTimer)
        return;
    m_changeSizeTimer = new QTimer(this);
    m_changeSizeTimer->setSingleShot(true);
    connect(m_changeSizeTimer, &QTimer::timeout, this, [this] { changeWindowHeight(); });
    m_changeSizeTimer->start(slideshowInterval);
}

void QVBackupResultViewController::stopChangeWindowHeighTimer()
{
    if (!m_changeSizeTimer)
        return;
    m_changeSizeTimer->stop();
    m_changeSizeTimer->deleteLater();
    m_changeSizeTimer = nullptr;
}

void QVBackupResultViewController::changeWindowHeight()
{
    if (QWidget* window = m_window.data()) {
        // The list area was made as tall as its lines: the window follows,
        // keeping its origin and width.
        const QRect frame = window->geometry();
        window->setGeometry(frame.x(), frame.y(), frame.width(), std::max(1, frame.height() - int(m_changeSize)));
    }
    stopChangeWindowHeighTimer();
}

int QVBackupResultViewController::runModal(const std::shared_ptr<QVBackupResultViewController>& self,
                                           const QString& oldWindowUUID)
{
    return QVBackupWindowViewController::runModal(self, oldWindowUUID);
}
