#include "QVNewNameViewController.h"

#include "HubrixAppDelegate.h"
#include "HubrixConstants.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLPresenter.h"
#include "PCMediaOperation.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

namespace {

const char* titleKeyOf(int type)
{
    switch (type) {
    case QVNewNameViewController::TypeLibraryAlbum:
    case QVNewNameViewController::TypePhoneAlbum:
        return "NEW_ALBUM_TITLE";
    default:
        return "NEW_PLAYLIST_TITLE";
    }
}

} // namespace

QVNewNameViewController::QVNewNameViewController(int type, QString name, QString windowKey)
    : m_type(type), m_name(std::move(name)), m_windowKey(std::move(windowKey))
{
    setUuid(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

QString QVNewNameViewController::proposal() const
{
    if (!m_name.isEmpty())
        return m_name;
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    switch (m_type) {
    case TypeLibraryAlbum:
        return operation->uniqueFolderAblum(PCMediaOperation::albumProposal(1));
    case TypePhonePlaylist:
        return operation->getNewDevicePlaylistName();
    case TypePhoneAlbum:
        return operation->getNewDeviceAlbumName();
    default:
        return OBLLocalization::localizedString(QStringLiteral("New_playlist_index"), {}, QLatin1String(""))
            .replace(QLatin1String("%d"), QStringLiteral("1"));
    }
}

QString QVNewNameViewController::fullName(const QString& typed) const
{
    if (m_type != TypeLibraryAlbum)
        return typed;
    // The album's folder goes beside the proposed one.
    const QString folder = m_proposalFolder.isEmpty() ? HubrixConstants::galleryAlbumPath() : m_proposalFolder;
    return QDir(folder).filePath(typed);
}

bool QVNewNameViewController::isTaken(const QString& typed) const
{
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    switch (m_type) {
    case TypeLibraryAlbum:
        return operation->isNewAlbumNameExistInPC(fullName(typed));
    case TypePhonePlaylist:
        return operation->isNewDevicePlaylistNameExist(typed);
    case TypePhoneAlbum:
        return operation->isNewDeviceAlbumNameExist(typed);
    default:
        return false;
    }
}

std::unique_ptr<QWidget> QVNewNameViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(view.get());
    layout->addWidget(new QLabel(OBLLocalization::localizedString(QString::fromLatin1(titleKeyOf(m_type)), {},
                                                                  QLatin1String(""))));
    QString shown = proposal();
    if (m_type == TypeLibraryAlbum && !shown.isEmpty()) {
        const QFileInfo info(shown);
        m_proposalFolder = info.path();
        shown = info.fileName();
    }
    m_typed = shown;
    m_edit = new QLineEdit(shown);
    m_edit->setObjectName(QStringLiteral("inputName"));
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_typed = text; });
    layout->addWidget(m_edit);
    auto* buttons = new QHBoxLayout;
    auto* cancelButton = new QPushButton(OBLLocalization::localizedString(QStringLiteral("CANCEL"), {}, QLatin1String("")));
    cancelButton->setObjectName(QStringLiteral("cancel"));
    auto* okButton = new QPushButton(OBLLocalization::localizedString(QStringLiteral("OK"), {}, QLatin1String("")));
    okButton->setObjectName(QStringLiteral("ok"));
    okButton->setDefault(true);
    connect(cancelButton, &QPushButton::clicked, this, &QVNewNameViewController::cancel);
    connect(okButton, &QPushButton::clicked, this, &QVNewNameViewController::confirm);
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(okButton);
    layout->addLayout(buttons);
    return view;
}

void QVNewNameViewController::confirm()
{
    const QString typed = m_typed.trimmed();
    if (typed.isEmpty() || isTaken(typed))
        return;
    m_confirmedTyped = typed;
    m_confirmed = fullName(typed);
    finish(ResultOK);
}

void QVNewNameViewController::cancel()
{
    finish(ResultCancel);
}

void QVNewNameViewController::finish(int result)
{
    setMessageResult(result);
    if (modalWC()) {
        endDialog(result);
        return;
    }
    if (isViewLoaded()) {
        if (auto* window = qobject_cast<QDialog*>(view()->window()))
            window->done(result);
    }
}

QString QVNewNameViewController::inputName() const
{
    return m_confirmed;
}

QString QVNewNameViewController::typedName() const
{
    return m_confirmedTyped;
}

int QVNewNameViewController::runModal(const std::shared_ptr<QVNewNameViewController>& self,
                                      const QString& oldWindowUUID)
{
    m_confirmed.clear();
    m_confirmedTyped.clear();
    setMessageResult(ResultCancel);
    int result = ResultCancel;
    if (HubrixAppDelegate* delegate = HubrixAppDelegate::appDelegate()) {
        delegate->runModalWindowWithViewCtrl(self, oldWindowUUID, false);
        result = messageResult();
    } else {
        // No application delegate (a test of one part): the presenter shows
        // the view in a plain dialog.
        result = OBLPresenter::shared()->runModalWindow(
            m_windowKey,
            [this] {
                auto window = std::make_unique<QDialog>();
                auto* layout = new QVBoxLayout(window.get());
                layout->setContentsMargins(0, 0, 0, 0);
                layout->addWidget(view());
                return window;
            },
            ResultCancel);
    }
    // Accepted without the confirm button (a script answering the key):
    // the proposal as shown is the name.
    if (result == ResultOK && m_confirmed.isEmpty()) {
        const QString typed = m_typed.isEmpty() ? proposal() : m_typed;
        m_confirmed = m_type == TypeLibraryAlbum && m_typed.isEmpty() ? typed : fullName(typed);
        m_confirmedTyped = m_type == TypeLibraryAlbum && m_typed.isEmpty() ? QFileInfo(typed).fileName() : typed;
        if (m_confirmed.isEmpty())
            m_hasError = true;
    }
    setMessageResult(result);
    return result;
}
