#pragma once
// What the user sees when iTunes keeps no iPhone backup on this computer:
// how to make one, with the backup illustration for the language and the
// iTunes version; Next looks again, Cancel gives up.
#include "PCMediaViewController.h"

#include <QPointer>
#include <QLabel>
#include <QPushButton>

class PCNoBackupIntroduceViewController;

class PCNoBackupIntroduceViewControllerDeleagte
{
public:
    virtual ~PCNoBackupIntroduceViewControllerDeleagte() = default;
    virtual void okNoBackup(PCNoBackupIntroduceViewController& view) = 0;
    virtual void cancelNoBackup(PCNoBackupIntroduceViewController& view) = 0;
};

class PCNoBackupIntroduceViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    PCNoBackupIntroduceViewController();
    ~PCNoBackupIntroduceViewController() override;

    // Not owned.
    void setNoBackupDelegate(PCNoBackupIntroduceViewControllerDeleagte* delegate) { m_noBackupDelegate = delegate; }

    void nextAction();
    void cancelAction();
    // Another folder to look for backups in; then as Next.
    void chooseFolderAction();

    QLabel* topTitleForNOBackUpField() const { return m_topTitleForNOBackUpField; }
    QLabel* discriptionNOBackUpField() const { return m_discriptionNOBackUpField; }

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    PCNoBackupIntroduceViewControllerDeleagte* m_noBackupDelegate = nullptr;
    QPointer<QLabel> m_topTitleForNOBackUpField;
    QPointer<QLabel> m_discriptionNOBackUpField;
    QPointer<QLabel> m_introductionNOBackUpImageView;
    QPointer<QLabel> m_bottomTitleNOBackUpField;
    QPointer<QPushButton> m_cancleButton;
    QPointer<QPushButton> m_nextButton;
    QPointer<QLabel> m_backupFolderField;
    QPointer<QPushButton> m_chooseFolderButton;
};
