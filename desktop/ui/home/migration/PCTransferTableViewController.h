#pragma once
// The table of the iPhone backups iTunes keeps on this computer: one row per
// backup ("<device> - <date>", or the name the user gave it); OK opens the
// chosen backup in the reader and hands over to the container.
#include "PCMediaViewController.h"

#include <QPointer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVariantList>

class PCTransferTableViewController;
class QDate;
class QLocale;

class PCTransferTableViewControllerDeleagte
{
public:
    virtual ~PCTransferTableViewControllerDeleagte() = default;
    // A backup was chosen (and opened, or tried).
    virtual void ok(PCTransferTableViewController& view) = 0;
    virtual void cancel(PCTransferTableViewController& view) = 0;
};

class PCTransferTableViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    PCTransferTableViewController();
    ~PCTransferTableViewController() override;

    // Not owned.
    void setTableDelegate(PCTransferTableViewControllerDeleagte* delegate) { m_tableDelegate = delegate; }

    // The backups the reader lists now, the selection kept.
    void loadIndexedFolders();
    // Selects the first row, when there is one.
    void activate() override;
    const QVariantList& folders() const { return m_folders; }
    // The row texts, in order.
    QStringList rowTexts() const;
    // The text of one backup's row.
    static QString rowText(const QVariantMap& folder);
    // A date in the locale's medium form ("Mar 5, 2021" in American English).
    static QString mediumDate(const QDate& date, const QLocale& locale);

    void okAction();
    void cancelAction();
    // Another folder to look for backups in; the list then shows its backups.
    void chooseFolderAction();

    QListWidget* watchedCollectionView() const { return m_watchedCollectionView; }
    QPushButton* okButton() const { return m_okButton; }

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void selectionChanged();

    PCTransferTableViewControllerDeleagte* m_tableDelegate = nullptr;
    QVariantList m_folders;
    QPointer<QLabel> m_titleFiled;
    QPointer<QLabel> m_descriptionField;
    QPointer<QPushButton> m_backButton;
    QPointer<QPushButton> m_okButton;
    QPointer<QListWidget> m_watchedCollectionView;
    QPointer<QLabel> m_backupFolderField;
    QPointer<QPushButton> m_chooseFolderButton;
};
