#pragma once
// The presenter on Qt dialogs. Boxes and windows go on one stack of shown
// dialogs, in the order they were opened, and none runs a nested exec: only
// the top one is application-modal; the ones below stay shown but disabled.
// A dialog shown under a key closes the one still open under that key first
// (with its cancel result). When the top dialog ends and others remain, the
// new top becomes application-modal again after 0.01 s (a delayed call on the
// clock in force). Panels (QFileDialog) still run modally on their own; a
// panel opens in the folder its caller names, else where the last panel of
// its key was left, else in the home folder: never in the working folder,
// which is wherever the program happened to be started.
// Main thread, except where OBLPresenter says otherwise.
#include "OBLPresenter.h"

#include <QHash>
#include <QPointer>

#include <memory>
#include <vector>

class OBLDialogPresenter : public OBLPresenter
{
public:
    OBLDialogPresenter();
    ~OBLDialogPresenter() override;

    void closeDialog(DialogId id, int result) override;
    void endModalRun() override;
    void resumeModal(DialogId id) override;
    bool isShown(DialogId id) const override;
    // The shown dialogs' windows, oldest first.
    std::vector<QDialog*> shownDialogs() const;

protected:
    DialogId openMessageBox(const MessageBox& box, Done done) override;
    DialogId openModalWindow(const QString& key, const WindowFactory& makeWindow, int cancelResult,
                             Done done) override;
    QStringList presentPanel(const Panel& panel) override;
    bool presentUrl(const QUrl& url) override;

private:
    struct Entry
    {
        DialogId id = 0;
        QString key;
        QPointer<QDialog> window;
        int cancelResult = 0;
        Done done;
    };

    DialogId push(const QString& key, std::unique_ptr<QDialog> window, int cancelResult, Done done,
                  std::function<int(int)> resultOf);
    void finished(DialogId id, int result);
    Entry* find(DialogId id);
    const Entry* find(DialogId id) const;
    static void setModal(QDialog& window, bool modal);
    QString startFolder(const Panel& panel) const;

    std::vector<Entry> m_stack; // main thread only
    DialogId m_lastId = 0;
    QHash<QString, QString> m_lastFolders; // by panel key; main thread only
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
