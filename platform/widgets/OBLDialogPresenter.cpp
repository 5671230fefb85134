#include "OBLDialogPresenter.h"

#include <QDesktopServices>
#include <QUrl>

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

int OBLDialogPresenter::runUnderKey(const QString& key, QDialog& dialog)
{
    if (!key.isEmpty()) {
        if (dialog.objectName().isEmpty())
            dialog.setObjectName(key);
        if (const QPointer<QDialog> earlier = m_open.value(key))
            earlier->reject();
        m_open.insert(key, &dialog);
    }
    const int result = dialog.exec();
    if (!key.isEmpty() && m_open.value(key) == &dialog)
        m_open.remove(key);
    return result;
}

int OBLDialogPresenter::presentMessageBox(const MessageBox& box)
{
    QMessageBox dialog;
    dialog.setWindowTitle(box.title);
    dialog.setText(box.text);
    QHash<QAbstractButton*, int> results;
    const QList<Button> buttons =
        box.buttons.isEmpty() ? QList<Button>{{QMessageBox::tr("OK"), box.defaultResult}} : box.buttons;
    for (const Button& button : buttons) {
        const bool cancels = button.result == box.cancelResult;
        QPushButton* pushButton = dialog.addButton(button.text, cancels ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        results.insert(pushButton, button.result);
        if (button.result == box.defaultResult)
            dialog.setDefaultButton(pushButton);
        if (cancels)
            dialog.setEscapeButton(pushButton);
    }
    runUnderKey(box.key, dialog);
    return results.value(dialog.clickedButton(), box.cancelResult);
}

int OBLDialogPresenter::presentModalWindow(const QString& key, const WindowFactory& makeWindow, int cancelResult)
{
    const std::unique_ptr<QDialog> window = makeWindow ? makeWindow() : nullptr;
    if (!window)
        return cancelResult;
    return runUnderKey(key, *window);
}

QStringList OBLDialogPresenter::presentPanel(const Panel& panel)
{
    QFileDialog dialog(nullptr, panel.title, panel.directory);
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
    if (runUnderKey(panel.key, dialog) != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

bool OBLDialogPresenter::presentUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}
