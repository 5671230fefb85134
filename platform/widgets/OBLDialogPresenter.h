#pragma once
// The presenter on Qt dialogs: QMessageBox, the caller's QDialog, QFileDialog,
// each run modally on the main thread. A box or window shown under a key
// closes the one still open under the same key first.
#include "OBLPresenter.h"

#include <QHash>
#include <QPointer>

class OBLDialogPresenter : public OBLPresenter
{
protected:
    int presentMessageBox(const MessageBox& box) override;
    int presentModalWindow(const QString& key, const WindowFactory& makeWindow, int cancelResult) override;
    QStringList presentPanel(const Panel& panel) override;
    bool presentUrl(const QUrl& url) override;

private:
    int runUnderKey(const QString& key, QDialog& dialog);

    QHash<QString, QPointer<QDialog>> m_open; // main thread only
};
