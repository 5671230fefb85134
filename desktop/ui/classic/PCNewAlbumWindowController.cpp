#include "PCNewAlbumWindowController.h"

#include "OBLLocalization.h"
#include "OBLPresenter.h"
#include "OBLViewFrame.h"
#include "PCMediaDatabase.h"
#include "PCMediaOperation.h"
#include "PCStdButton.h"
#include "QVBaseWindowController.h"
#include "QVMessageBox.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>

#include <algorithm>

namespace {

// The window as drawn (y-up frames).
constexpr int nameWindowWidth = 400;
constexpr int nameWindowHeight = 150;
constexpr QRectF nameTitleFrame{20, 112, 360, 20};
constexpr QRectF nameNameFrame{20, 76, 60, 22};
constexpr QRectF nameInputFrame{84, 76, 296, 22};
constexpr QRectF nameErrorFrame{84, 52, 296, 18};
constexpr QRectF nameCancelFrame{194, 13, 90, 28};
constexpr QRectF nameOkFrame{290, 13, 90, 28};

enum : int { nameResultCancelled = 0, nameResultAccepted = 1 };

// Only OK with an accepted name and Cancel end the question: Escape does not.
class nameNameWindow : public QDialog
{
protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape)
            return;
        QDialog::keyPressEvent(event);
    }
};

QString nameText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

void nameSetBlack(QWidget* field)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    field->setPalette(palette);
}

// Spaces and tabs only: other white space stays part of the name.
QString nameTrimmedName(const QString& typed)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype first = 0;
    qsizetype last = typed.size();
    while (first < last && blank(typed.at(first)))
        ++first;
    while (last > first && blank(typed.at(last - 1)))
        --last;
    return typed.mid(first, last - first);
}

bool nameIsAlbumKind(qint64 type)
{
    return type == PCNewAlbumWindowController::TypeLibraryAlbum || type == PCNewAlbumWindowController::TypePhoneAlbum;
}

bool nameIsPlaylistKind(qint64 type)
{
    return type == PCNewAlbumWindowController::TypeLibraryPlaylist
        || type == PCNewAlbumWindowController::TypePhonePlaylist;
}

} // namespace

PCNewAlbumWindowController::PCNewAlbumWindowController(const QString& windowNibName, qint64 type, const QString& name)
    : m_windowNibName(windowNibName), m_newMediaType(type), m_eventName(name)
{
}

PCNewAlbumWindowController::PCNewAlbumWindowController(const QString& windowNibName, qint64 type)
    : PCNewAlbumWindowController(windowNibName, type, QString())
{
}

PCNewAlbumWindowController::~PCNewAlbumWindowController()
{
    // A run the presenter ended without a button still leaves the count.
    if (m_counted)
        QVBaseWindowController::countModalWindow(false);
}

QDialog* PCNewAlbumWindowController::window()
{
    if (!m_window) {
        m_ownedWindow = std::make_unique<nameNameWindow>();
        m_window = m_ownedWindow.get();
        windowDidLoad();
    }
    return m_window;
}

void PCNewAlbumWindowController::windowDidLoad()
{
    QDialog* shell = m_window;
    shell->setObjectName(m_windowNibName);
    shell->setFixedSize(nameWindowWidth, nameWindowHeight);
    m_titleField = new QLabel(shell); // children owned by the window
    m_titleField->setObjectName(QStringLiteral("titleField"));
    m_nameField = new QLabel(shell);
    m_nameField->setObjectName(QStringLiteral("nameField"));
    m_inputField = new QLineEdit(shell);
    m_inputField->setObjectName(QStringLiteral("inputField"));
    m_inputField->installEventFilter(this);
    m_errorField = new QLabel(shell);
    m_errorField->setObjectName(QStringLiteral("errorField"));
    m_cancelButn = new PCStdButton(shell);
    m_cancelButn->setObjectName(QStringLiteral("cancelButn"));
    m_okButn = new PCStdButton(shell);
    m_okButn->setObjectName(QStringLiteral("okButn"));
    const std::pair<QWidget*, QRectF> placed[] = {
        {m_titleField, nameTitleFrame}, {m_nameField, nameNameFrame},     {m_inputField, nameInputFrame},
        {m_errorField, nameErrorFrame}, {m_cancelButn, nameCancelFrame}, {m_okButn, nameOkFrame},
    };
    for (const auto& [widget, frame] : placed)
        OBLViewFrame::setFrame(widget, frame);
    connect(m_okButn, &PCStdButton::clicked, this, &PCNewAlbumWindowController::ok);
    connect(m_cancelButn, &PCStdButton::clicked, this, &PCNewAlbumWindowController::cancel);

    static const char* const titleKeys[] = {"GALLERY_NEW_ALBUM", "Music_NewPlayList", "New_event",
                                            "Rename_event",      "Music_NewPlayList", "GALLERY_NEW_ALBUM"};
    if (m_newMediaType >= 0 && m_newMediaType < qint64(std::size(titleKeys)))
        m_titleField->setText(nameText(titleKeys[m_newMediaType]));
    nameSetBlack(m_titleField);
    m_inputField->setText(proposedName());

    m_nameField->setText(nameText("NAME"));
    nameSetBlack(m_nameField);
    nameSetBlack(m_errorField);
    m_errorField->hide();
    m_okButn->setTitle(nameText("OK"));
    m_cancelButn->setTitle(nameText("Cancel"));
}

QString PCNewAlbumWindowController::proposedName()
{
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    switch (m_newMediaType) {
    case TypeLibraryAlbum:
    case TypePhoneAlbum: {
        const QString path = m_newMediaType == TypeLibraryAlbum
            ? operation->uniqueFolderAblum(nameText("Gallery_ALBUM"))
            : operation->getNewDeviceAlbumName();
        const qsizetype slash = path.lastIndexOf(u'/');
        m_albumPath = slash < 0 ? QString() : path.left(slash);
        return slash < 0 ? path : path.mid(slash + 1);
    }
    case TypeLibraryPlaylist:
        return PCMediaDatabase::sharedPCMediaDatabase()->uniquePlaylistName(
            nameText("New_playlist_index").replace(QLatin1String("%d"), QStringLiteral("1")));
    case TypePhonePlaylist:
        return operation->getNewDevicePlaylistName();
    default:
        return m_eventName;
    }
}

QString PCNewAlbumWindowController::runModal()
{
    QDialog* shell = window();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        shell->move(area.center() - QPoint(shell->width() / 2, shell->height() / 2));
    }
    m_accepted = false;
    m_inputName.clear();
    QVBaseWindowController::countModalWindow(true);
    m_counted = true;
    OBLPresenter::shared()->runModalWindow(
        m_windowNibName,
        [this]() -> std::unique_ptr<QDialog> {
            window(); // a window taken by an earlier run is made anew
            return std::move(m_ownedWindow);
        },
        nameResultCancelled);
    if (m_counted) {
        m_counted = false;
        QVBaseWindowController::countModalWindow(false);
    }
    return m_accepted ? m_inputName : QString();
}

bool PCNewAlbumWindowController::isPlainName(const QString& name) const
{
    // A name becomes a folder or file name (albums, phone playlists) or is
    // shown in lists: a separator or a dot folder would name another place,
    // and control characters cannot be shown.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](QChar c) { return c == u'/' || c.category() == QChar::Other_Control; });
}

bool PCNewAlbumWindowController::isTaken(const QString& name) const
{
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    switch (m_newMediaType) {
    case TypeLibraryAlbum:
        // Any file or folder of that name, album or not.
        return QFileInfo::exists(QDir(m_albumPath).filePath(name));
    case TypeLibraryPlaylist:
        return PCMediaDatabase::sharedPCMediaDatabase()->isPlaylistNameExisted(name);
    case TypePhonePlaylist:
        return operation->isNewDevicePlaylistNameExist(name);
    case TypePhoneAlbum:
        return operation->isNewDeviceAlbumNameExist(name);
    default:
        return false;
    }
}

void PCNewAlbumWindowController::handelError()
{
    if (!m_errorField)
        return;
    m_errorField->setText(nameText("Input_Name"));
    m_errorField->show();
}

void PCNewAlbumWindowController::refuseEmpty()
{
    if (nameIsAlbumKind(m_newMediaType))
        ShowMessageBox(nameText("IDS_MediaCreatAlbumFailed"), QVMessageBox::StyleOK, nameText("Dialog_Suggestion"));
    else
        handelError();
}

void PCNewAlbumWindowController::refuseTooLong()
{
    QString title;
    if (nameIsAlbumKind(m_newMediaType))
        title = nameText("IDS_MediaCreatAlbumFailed");
    else if (nameIsPlaylistKind(m_newMediaType))
        title = nameText("IDS_MediaCreatPlaylistFailed");
    else if (m_newMediaType == TypeNewEvent)
        title = QStringLiteral("Unable to create this event.");
    else
        title = QStringLiteral("Unable to rename this event.");
    ShowMessageBox(title, QVMessageBox::StyleOK, nameText("Dialog_WordLong"));
}

void PCNewAlbumWindowController::refuseTaken()
{
    if (nameIsAlbumKind(m_newMediaType))
        ShowMessageBox(nameText("GALLERY_SAME_ALBUM_TITLE"), QVMessageBox::StyleOK, nameText("IDS_MediaAlbumSameName"));
    else
        ShowMessageBox(nameText("DIALOGTITLE_PLAYLISTEXISTS"), QVMessageBox::StyleOK,
                       nameText("IDS_MediaPlaylistSameName"));
}

void PCNewAlbumWindowController::ok()
{
    if (m_errorField)
        m_errorField->hide();
    const QString name = nameTrimmedName(m_inputField ? m_inputField->text() : QString());
    m_inputName = name;
    if (name.isEmpty() || !isPlainName(name)) {
        refuseEmpty();
        return;
    }
    if (name.size() > maxNameLength) {
        refuseTooLong();
        return;
    }
    if ((nameIsAlbumKind(m_newMediaType) || nameIsPlaylistKind(m_newMediaType)) && isTaken(name)) {
        refuseTaken();
        return;
    }
    if (nameIsAlbumKind(m_newMediaType) && !m_albumPath.isEmpty())
        m_inputName = QDir(m_albumPath).filePath(name);
    m_accepted = true;
    endWindow(nameResultAccepted);
}

void PCNewAlbumWindowController::cancel()
{
    m_inputName = QString();
    m_accepted = false;
    endWindow(nameResultCancelled);
}

void PCNewAlbumWindowController::endWindow(int result)
{
    if (m_counted) {
        m_counted = false;
        QVBaseWindowController::countModalWindow(false);
    }
    if (m_window)
        m_window->done(result);
}

bool PCNewAlbumWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_inputField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ok();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
