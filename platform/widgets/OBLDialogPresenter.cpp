#include "OBLDialogPresenter.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QUrl>

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <chrono>

namespace {

// The panel's list tells a file's kind and icon by its name. Qt's own reads
// the first bytes of each file on the window's thread as the list fills: on
// a busy disk, a folder's worth of reads froze the window 441 ms.
class KindByNameIconProvider : public QFileIconProvider
{
public:
    QIcon icon(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::icon(info);
        const QString name = kindOf(info).iconName();
        return QIcon::fromTheme(name, QFileIconProvider::icon(QAbstractFileIconProvider::File));
    }

    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType kind = kindOf(info);
        return kind.comment().isEmpty() ? kind.name() : kind.comment();
    }

    using QFileIconProvider::icon;

private:
    QMimeType kindOf(const QFileInfo& info) const
    {
        return m_kinds.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    }

    QMimeDatabase m_kinds;
};

// The pause before the dialog under one that ended is modal again.
constexpr std::chrono::milliseconds resumeDelay{10};

// Whether something on this computer shows web pages, as xdg-open looks
// for one: a program the user named ($BROWSER), a handler of HTML pages in
// the desktop's MIME lists, or a browser of the usual names. Files only
// (no program is run), so asking costs nothing noticeable.
bool hasPageViewer()
{
    if (!qEnvironmentVariableIsEmpty("BROWSER"))
        return true;
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return false;
    QStringList lists;
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        lists.append(folder + QStringLiteral("/mimeapps.list"));
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        lists.append(folder + QStringLiteral("/mimeapps.list"));
        lists.append(folder + QStringLiteral("/defaults.list"));
        lists.append(folder + QStringLiteral("/mimeinfo.cache"));
    }
    for (const QString& path : std::as_const(lists)) {
        QFile list(path);
        if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        while (!list.atEnd()) {
            const QByteArray line = list.readLine().trimmed();
            if ((line.startsWith("text/html=") || line.startsWith("x-scheme-handler/http="))
                && line.size() > line.indexOf('=') + 1)
                return true;
        }
    }
    static const char* const browsers[] = {"x-www-browser", "www-browser", "firefox", "firefox-esr", "chromium",
                                           "chromium-browser", "google-chrome", "epiphany", "konqueror",
                                           "falkon", "links2", "elinks", "links", "lynx", "w3m"};
    return std::any_of(std::begin(browsers), std::end(browsers), [](const char* name) {
        return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
    });
}

} // namespace

OBLDialogPresenter::OBLDialogPresenter() = default;

OBLDialogPresenter::~OBLDialogPresenter()
{
    *m_alive = false;
    // Dialogs still shown go with the presenter; their callers stop waiting.
    std::vector<Entry> left;
    left.swap(m_stack);
    for (Entry& entry : left) {
        if (entry.window) {
            entry.window->hide();
            entry.window->deleteLater();
        }
        if (entry.done)
            entry.done(entry.cancelResult);
    }
}

OBLDialogPresenter::Entry* OBLDialogPresenter::find(DialogId id)
{
    const auto found = std::find_if(m_stack.begin(), m_stack.end(), [id](const Entry& e) { return e.id == id; });
    return found == m_stack.end() ? nullptr : &*found;
}

const OBLDialogPresenter::Entry* OBLDialogPresenter::find(DialogId id) const
{
    const auto found = std::find_if(m_stack.begin(), m_stack.end(), [id](const Entry& e) { return e.id == id; });
    return found == m_stack.end() ? nullptr : &*found;
}

void OBLDialogPresenter::setModal(QDialog& window, bool modal)
{
    const Qt::WindowModality wanted = modal ? Qt::ApplicationModal : Qt::NonModal;
    window.setEnabled(modal);
    if (window.windowModality() == wanted)
        return;
    // Qt reads the modality when a window is shown: it is shown again.
    const bool visible = window.isVisible();
    if (visible)
        window.setVisible(false);
    window.setWindowModality(wanted);
    if (visible)
        window.setVisible(true);
    if (modal)
        window.activateWindow(); // shown last, it is on top
}

OBLPresenter::DialogId OBLDialogPresenter::push(const QString& key, std::unique_ptr<QDialog> window,
                                                int cancelResult, Done done, std::function<int(int)> resultOf)
{
    if (!window) {
        done(cancelResult);
        return 0;
    }
    if (!key.isEmpty()) {
        const auto same = std::find_if(m_stack.begin(), m_stack.end(), [&](const Entry& e) { return e.key == key; });
        if (same != m_stack.end())
            closeDialog(same->id, same->cancelResult);
    }
    endModalRun();
    const DialogId id = ++m_lastId;
    QDialog* shown = window.release(); // the stack lets it go when it ends
    shown->setAttribute(Qt::WA_QuitOnClose, false); // a dialog's end never ends the application
    if (!key.isEmpty() && shown->objectName().isEmpty())
        shown->setObjectName(key);
    m_stack.push_back({id, key, shown, cancelResult, std::move(done)});
    QObject::connect(shown, &QDialog::finished, shown, [this, id, resultOf = std::move(resultOf), alive = m_alive](int code) {
        if (*alive)
            finished(id, resultOf ? resultOf(code) : code);
    });
    setModal(*shown, true);
    shown->show();
    shown->activateWindow();
    return id;
}

void OBLDialogPresenter::finished(DialogId id, int result)
{
    const auto found = std::find_if(m_stack.begin(), m_stack.end(), [id](const Entry& e) { return e.id == id; });
    if (found == m_stack.end())
        return;
    const bool wasTop = std::next(found) == m_stack.end();
    Entry entry = std::move(*found);
    m_stack.erase(found);
    if (entry.window) {
        entry.window->hide();
        entry.window->deleteLater();
    }
    if (wasTop && !m_stack.empty()) {
        performAfterDelay(resumeDelay, [this, alive = m_alive] {
            if (*alive && !m_stack.empty())
                resumeModal(m_stack.back().id);
        });
    }
    if (entry.done)
        entry.done(result);
}

void OBLDialogPresenter::closeDialog(DialogId id, int result)
{
    Entry* entry = find(id);
    if (!entry)
        return;
    if (entry->window && entry->window->isVisible())
        entry->window->done(result); // finished() takes it off the stack
    if (find(id))
        finished(id, result);
}

void OBLDialogPresenter::endModalRun()
{
    for (Entry& entry : m_stack) {
        if (entry.window && entry.window->windowModality() != Qt::NonModal)
            setModal(*entry.window, false);
    }
}

void OBLDialogPresenter::resumeModal(DialogId id)
{
    Entry* entry = find(id);
    if (!entry || !entry->window)
        return;
    // Only one dialog is modal at a time.
    for (Entry& other : m_stack) {
        if (other.id != id && other.window && other.window->windowModality() != Qt::NonModal)
            setModal(*other.window, false);
    }
    setModal(*entry->window, true);
}

bool OBLDialogPresenter::isShown(DialogId id) const
{
    const Entry* entry = find(id);
    return entry && entry->window && entry->window->isVisible();
}

std::vector<QDialog*> OBLDialogPresenter::shownDialogs() const
{
    std::vector<QDialog*> shown;
    for (const Entry& entry : m_stack) {
        if (entry.window)
            shown.push_back(entry.window);
    }
    return shown;
}

OBLPresenter::DialogId OBLDialogPresenter::openMessageBox(const MessageBox& box, Done done)
{
    if (box.window)
        return push(box.key, box.window(), box.cancelResult, std::move(done), {});
    auto dialog = std::make_unique<QMessageBox>();
    dialog->setWindowTitle(box.title);
    dialog->setText(box.text);
    const QList<Button> buttons =
        box.buttons.isEmpty() ? QList<Button>{{QMessageBox::tr("OK"), box.defaultResult}} : box.buttons;
    auto results = std::make_shared<QHash<QAbstractButton*, int>>();
    for (const Button& button : buttons) {
        const bool cancels = button.result == box.cancelResult;
        QPushButton* pushButton =
            dialog->addButton(button.text, cancels ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        results->insert(pushButton, button.result);
        if (button.result == box.defaultResult)
            dialog->setDefaultButton(pushButton);
        if (cancels)
            dialog->setEscapeButton(pushButton);
    }
    QPointer<QMessageBox> asked(dialog.get());
    const int cancelResult = box.cancelResult;
    return push(box.key, std::move(dialog), box.cancelResult, std::move(done),
                [asked, results, cancelResult](int) {
                    return asked ? results->value(asked->clickedButton(), cancelResult) : cancelResult;
                });
}

OBLPresenter::DialogId OBLDialogPresenter::openModalWindow(const QString& key, const WindowFactory& makeWindow,
                                                           int cancelResult, Done done)
{
    return push(key, makeWindow ? makeWindow() : nullptr, cancelResult, std::move(done), {});
}

QString OBLDialogPresenter::startFolder(const Panel& panel) const
{
    // A relative or vanished folder would leave the dialog in the working
    // folder.
    const QFileInfo asked(panel.directory);
    if (!panel.directory.isEmpty() && asked.isAbsolute() && (asked.isDir() || asked.dir().exists()))
        return panel.directory;
    const QString last = m_lastFolders.value(panel.key);
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return QDir::homePath();
}

QStringList OBLDialogPresenter::presentPanel(const Panel& panel)
{
    KindByNameIconProvider kinds; // outlives the dialog
    QFileDialog dialog(nullptr, panel.title, startFolder(panel));
    dialog.setIconProvider(&kinds);
    if (!panel.key.isEmpty())
        dialog.setObjectName(panel.key);
    if (!panel.nameFilters.isEmpty())
        dialog.setNameFilters(panel.nameFilters);
    switch (panel.mode) {
    case PanelMode::OpenFile:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case PanelMode::OpenFiles:
        dialog.setFileMode(QFileDialog::ExistingFiles);
        break;
    case PanelMode::OpenFolder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    case PanelMode::Save:
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.selectFile(panel.suggestedName);
        break;
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    m_lastFolders.insert(panel.key, dialog.directory().absolutePath());
    return dialog.selectedFiles();
}

bool OBLDialogPresenter::presentUrl(const QUrl& url)
{
    // A page with nothing to show it would open nowhere without a word: the
    // caller tells the user instead.
    if ((url.isLocalFile() || url.scheme().startsWith(QLatin1String("http"))) && !hasPageViewer())
        return false;
    return QDesktopServices::openUrl(url);
}
