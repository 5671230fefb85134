#pragma once
// The base of the phone's own pages (music, gallery): the page's content
// sits under a loading view, shown while a phone task is queued or the
// phone's storage is not there yet, and an empty view with a text, shown
// when the page has nothing to list. The loading view wins over the empty
// one. Main thread.
#include "OBLViewController.h"

#include <QLabel>
#include <QPointer>
#include <QString>

class QStackedLayout;

class QVPhoneViewController : public OBLViewController
{
    Q_OBJECT
public:
    QVPhoneViewController();
    ~QVPhoneViewController() override;

    // The overlays' text fields, and the two views; made with the view.
    QLabel* emptyViewField() const { return m_emptyViewField; }
    QLabel* loadingField() const { return m_loadingField; }
    QWidget* emptyView() const { return m_emptyView; }
    QWidget* loadingView() const { return m_loadingView; }
    // Where the subclass puts its content.
    QWidget* contentView() const { return m_contentView; }

    // Shows (with that text) or hides the empty view.
    void showEmptyView(bool shown, const QString& text);
    bool isEmptyViewShown() const;
    bool isLoadingViewShown() const;
    // Shows the overlay the two wishes ask for: loading, else empty, else none.
    void switchView();
    // The loading view while a phone task is queued; it goes once a phone
    // with its storage is available.
    void progressSync();
    virtual void progressBarStarted(const OBLNotification& notification);
    virtual void progressBarFinished(const OBLNotification& notification);
    // Run progressBarStarted / progressBarFinished on the main thread.
    void notifySyncStarted(const OBLNotification& notification) override;
    void notifySyncFinished(const OBLNotification& notification) override;

    // Whether a phone with a storage is available now.
    static bool phoneWithStorageIsAvailable();

    // Both overlays leave.
    void viewCtrlWillDisappear() override;

protected:
    std::unique_ptr<QWidget> loadView() override;
    void showLoadingView(bool shown);

private:
    QPointer<QWidget> m_contentView;
    QPointer<QWidget> m_emptyView;
    QPointer<QLabel> m_emptyViewField;
    QPointer<QWidget> m_loadingView;
    QPointer<QLabel> m_loadingField;
    bool m_showLoadingView = false;
    bool m_showEmptyView = false;
    QString m_emptyString;
    // Cleared at destruction, so that a hop still queued finds no page.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
