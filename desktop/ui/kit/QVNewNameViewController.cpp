#include "QVNewNameViewController.h"

#include "DCCommonUtility.h"
#include "HubrixWindowRegistry.h"
#include "MessageBody.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLViewFrame.h"
#include "PCLogControl.h"
#include "PCMediaDatabase.h"
#include "PCMediaOperation.h"
#include "QVMessageBox.h"
#include "QVModalWindowController.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTimer>

namespace {

// The dialog as drawn (y-up frames).
constexpr qreal nameViewWidth = 380;
constexpr qreal nameViewHeight = 150;
constexpr QRectF nameTitleFrame{20, 112, 340, 20};
constexpr QRectF nameLabelFrame{20, 76, 60, 22};
constexpr QRectF nameInputFrame{84, 76, 276, 22};
constexpr QRectF nameErrorFrame{84, 52, 276, 18};
constexpr QRectF nameCancelFrame{174, 13, 90, 28};
constexpr QRectF nameOkFrame{270, 13, 90, 28};

QString nameText(const char* key, const char* defaultText = "")
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QString::fromLatin1(defaultText));
}

void blackLabel(QLabel* label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
}

// Spaces and tabs only: other white space stays part of the name.
QString trimmedName(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (first < last && blank(text.at(first)))
        ++first;
    while (last > first && blank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

bool isAlbumType(int type)
{
    return type == QVNewNameViewController::TypeLibraryAlbum || type == QVNewNameViewController::TypePhoneAlbum
        || type == QVNewNameViewController::TypeRenameAlbum;
}

// An album's name becomes one folder name joined to a path: a separator, a
// NUL or a dot folder would name another folder.
bool isFolderName(const QString& name)
{
    return !name.contains(u'/') && !name.contains(QChar(u'\0')) && name != QLatin1String(".")
        && name != QLatin1String("..");
}

} // namespace

QVNewNameViewController::QVNewNameViewController(int type, QString name, QString windowKey)
    : m_newMediaType(type), m_eventName(std::move(name)), m_windowKey(std::move(windowKey))
{
    setUuid(DCCommonUtility::createUUID());
}

QString QVNewNameViewController::proposal()
{
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    QString shown;
    switch (m_newMediaType) {
    case TypeLibraryAlbum:
    case TypePhoneAlbum: {
        const QString path = m_newMediaType == TypeLibraryAlbum
            ? operation->uniqueFolderAblum(PCMediaOperation::albumProposal(1))
            : operation->getNewDeviceAlbumName();
        const qsizetype slash = path.lastIndexOf(u'/');
        m_albumPath = slash < 0 ? QString() : path.left(slash);
        shown = slash < 0 ? path : path.mid(slash + 1);
        break;
    }
    case TypeLibraryPlaylist: {
        QString format = nameText("New_playlist_index", "New playlist %d");
        format.replace(QLatin1String("%d"), QStringLiteral("1"));
        shown = PCMediaDatabase::sharedPCMediaDatabase()->uniquePlaylistName(format);
        break;
    }
    case TypePhonePlaylist:
        shown = operation->getNewDevicePlaylistName();
        break;
    default:
        shown = m_eventName;
        break;
    }
    return shown;
}

bool QVNewNameViewController::isTaken(const QString& name) const
{
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    switch (m_newMediaType) {
    case TypeLibraryAlbum:
        return operation->isNewAlbumNameExistInPC(QDir(m_albumPath).filePath(name));
    case TypePhoneAlbum:
        return operation->isNewDeviceAlbumNameExist(name);
    case TypeLibraryPlaylist:
        return PCMediaDatabase::sharedPCMediaDatabase()->isPlaylistNameExisted(name);
    case TypePhonePlaylist:
        return operation->isNewDevicePlaylistNameExist(name);
    default:
        return false;
    }
}

QString QVNewNameViewController::tooLongTitle() const
{
    switch (m_newMediaType) {
    case TypeLibraryAlbum:
    case TypePhoneAlbum:
        return nameText("IDS_MediaCreatAlbumFailed");
    case TypeLibraryPlaylist:
    case TypePhonePlaylist:
        return nameText("IDS_MediaCreatPlaylistFailed");
    case TypeNewEvent:
        return nameText("Unable to create this event.");
    case TypeRenameEvent:
        return nameText("Unable to rename this event.");
    case TypeRenameAlbum:
        return nameText("Unable to rename this album.");
    default:
        return {};
    }
}

std::unique_ptr<QWidget> QVNewNameViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("QVNewNameViewController"));
    view->resize(int(nameViewWidth), int(nameViewHeight));

    m_titleField = new QLabel(view.get()); // children owned by the view
    m_titleField->setObjectName(QStringLiteral("titleField"));
    m_nameField = new QLabel(nameText("NAME"), view.get());
    m_nameField->setObjectName(QStringLiteral("nameField"));
    m_inputField = new QLineEdit(view.get());
    m_inputField->setObjectName(QStringLiteral("inputName"));
    m_inputField->installEventFilter(this);
    m_errorField = new QLabel(view.get());
    m_errorField->setObjectName(QStringLiteral("errorField"));
    blackLabel(m_errorField);
    m_errorField->hide();
    m_cancelButn = new QPushButton(nameText("Cancel"), view.get());
    m_cancelButn->setObjectName(QStringLiteral("cancel"));
    m_okButn = new QPushButton(nameText("OK"), view.get());
    m_okButn->setObjectName(QStringLiteral("ok"));
    for (QPushButton* button : {m_cancelButn.data(), m_okButn.data()}) {
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(m_okButn, &QPushButton::clicked, this, &QVNewNameViewController::ok);
    connect(m_cancelButn, &QPushButton::clicked, this, &QVNewNameViewController::cancel);
    const std::pair<QWidget*, QRectF> placed[] = {
        {m_titleField, nameTitleFrame}, {m_nameField, nameLabelFrame},   {m_inputField, nameInputFrame},
        {m_errorField, nameErrorFrame}, {m_cancelButn, nameCancelFrame}, {m_okButn, nameOkFrame},
    };
    for (const auto& [widget, frame] : placed)
        OBLViewFrame::setFrame(widget, frame);

    static const char* const headings[] = {"GALLERY_NEW_ALBUM", "Music_NewPlayList", "New_event", "Rename_event",
                                           "Music_NewPlayList", "GALLERY_NEW_ALBUM"};
    if (m_newMediaType == TypeRenameAlbum) {
        m_titleField->setText(QStringLiteral("Rename album"));
    } else if (m_newMediaType >= 0 && m_newMediaType < int(std::size(headings))) {
        m_titleField->setText(nameText(headings[m_newMediaType]));
        blackLabel(m_titleField);
    }
    m_inputField->setText(proposal());
    // The whole proposal is selected once the window is up, so typing
    // replaces it.
    QTimer::singleShot(0, m_inputField, [field = m_inputField] {
        if (field)
            field->selectAll();
    });
    return view;
}

bool QVNewNameViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_inputField && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            ok();
            return true;
        // The field keeps every other command to itself: Escape and Tab
        // do nothing here.
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return true;
        default:
            break;
        }
    }
    return QVWindowViewController::eventFilter(watched, event);
}

void QVNewNameViewController::handelError()
{
    m_hasError = true;
    if (m_errorField) {
        m_errorField->setText(nameText("Input_Name"));
        m_errorField->show();
    }
}

void QVNewNameViewController::showTooLong()
{
    const QString message = nameText("Dialog_WordLong");
    QVMessageBox::sharedQVMessageBox()->messageBox(tooLongTitle(), QVMessageBox::StyleOK, message,
                                                   QStringLiteral("Dialog_WordLong"));
}

void QVNewNameViewController::ok()
{
    if (m_errorField)
        m_errorField->hide();
    const QString text = m_inputField ? m_inputField->text() : QString();
    m_hasError = false;
    if (text.isEmpty()) {
        switch (m_newMediaType) {
        case TypeNewEvent:
        case TypeRenameEvent:
            handelError();
            break;
        case TypeLibraryAlbum:
        case TypeLibraryPlaylist:
        case TypePhonePlaylist:
        case TypePhoneAlbum:
            if (m_inputName.isEmpty())
                handelError();
            else if (m_inputName.size() > maxNameLength)
                showTooLong();
            break;
        default:
            break;
        }
        return;
    }
    const QString name = trimmedName(text);
    m_inputName = name;
    if (name.isEmpty() || (isAlbumType(m_newMediaType) && !isFolderName(name))) {
        handelError();
        return;
    }
    if (name.size() > maxNameLength) {
        if (m_newMediaType != TypeRenameAlbum)
            m_hasError = true;
        showTooLong();
        return;
    }
    if (isTaken(name)) {
        m_hasError = true;
        const bool album = m_newMediaType == TypeLibraryAlbum || m_newMediaType == TypePhoneAlbum;
        const QString message = nameText(album ? "IDS_MediaAlbumSameName" : "IDS_MediaPlaylistSameName");
        QVMessageBox::sharedQVMessageBox()->messageBox(
            nameText(album ? "GALLERY_SAME_ALBUM_TITLE" : "DIALOGTITLE_PLAYLISTEXISTS"), QVMessageBox::StyleOK,
            message, album ? QStringLiteral("IDS_MediaAlbumSameName") : QStringLiteral("IDS_MediaPlaylistSameName"));
        return;
    }
    m_typedName = name;
    if (m_newMediaType == TypeLibraryAlbum || m_newMediaType == TypePhoneAlbum)
        m_inputName = m_albumPath.isEmpty() ? name : QDir(m_albumPath).filePath(name);
    accept();
}

void QVNewNameViewController::accept()
{
    // The queued imports are cancelled before the window goes: the caller,
    // told at once, reads isTaskImportRun.
    m_isTaskImportRun = MessageBody::sharedMessageBody()->pauseImportOp();
    PCLogControl::outputLog("should stop import when new album :(%s)", m_isTaskImportRun ? "yes" : "no");
    setMessageResult(ResultOK);
    closeWindow();
}

void QVNewNameViewController::cancel()
{
    m_inputName.clear();
    m_typedName.clear();
    setMessageResult(ResultCancel);
    closeWindow();
}

int QVNewNameViewController::runModal(const std::shared_ptr<QVNewNameViewController>& self,
                                      const QString& oldWindowUUID)
{
    setMessageResult(ResultClosed);
    if (HubrixWindowRegistry* registry = HubrixWindowRegistry::shared()) {
        registry->runModalWindowWithViewCtrl(self, oldWindowUUID, false);
    } else {
        // No application delegate (a test of one part): a window of its
        // own, registered nowhere.
        const auto window = QVModalWindowController::make();
        OBLMainThread::sync([&] { window->loadViewCtrl(self); });
        window->runModalSupportTapToClose(false);
    }
    // Accepted without the OK button (a script answering the key): the
    // text as it stands is the name.
    if (messageResult() == ResultOK && m_typedName.isEmpty()) {
        OBLMainThread::sync([&] {
            if (!m_inputField)
                view();
            const QString typed = trimmedName(m_inputField ? m_inputField->text() : QString());
            m_typedName = typed;
            m_inputName = (m_newMediaType == TypeLibraryAlbum || m_newMediaType == TypePhoneAlbum)
                    && !m_albumPath.isEmpty()
                ? QDir(m_albumPath).filePath(typed)
                : typed;
            if (typed.isEmpty())
                m_hasError = true;
        });
    }
    return messageResult();
}

QLabel* QVNewNameViewController::titleField() const
{
    return m_titleField;
}

QLineEdit* QVNewNameViewController::inputField() const
{
    return m_inputField;
}

QLabel* QVNewNameViewController::errorField() const
{
    return m_errorField;
}

QPushButton* QVNewNameViewController::okButn() const
{
    return m_okButn;
}

QPushButton* QVNewNameViewController::cancelButn() const
{
    return m_cancelButn;
}
