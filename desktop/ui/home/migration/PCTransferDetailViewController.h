#pragma once
// The migration's detail view: which categories of the chosen iPhone backup
// go onto the connected phone, whether they overwrite what is there, and
// the run itself through the engine's iPhoneMigrationManager, row by row:
// set up (Start, Back), migrating (Stop; rows disabled, progress shown),
// then finished (Finish) or, cancelled or failed, back to set-up.
//
// The engine reports from its worker thread; each report is handed to the
// main thread in the order it came (see PCTransferDetailEngineRelay).
#include "PCCheckBox_LineBreak.h"
#include "PCMediaViewController.h"
#include "PCTransferDetailItem.h"
#include "iPhoneMigrationOperation.h"

#include <QList>
#include <QPointer>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <memory>
#include <optional>

class PCSyncDevice;
class PCTransferDetailData;
using PCSyncDevicePtr = std::shared_ptr<PCSyncDevice>;
class PCTransferDetailViewController;

class PCTransferDetailViewControllerDeleagte
{
public:
    virtual ~PCTransferDetailViewControllerDeleagte() = default;
    // Start was pressed; the migration has not begun.
    virtual void okDetail(PCTransferDetailViewController& view) = 0;
    virtual void cancelDetail(PCTransferDetailViewController& view) = 0;
    virtual void closeDetail(PCTransferDetailViewController& view) = 0;
    // The migration begins now.
    virtual void stopImpot_startTransfer(PCTransferDetailViewController& view) = 0;
    // The migration ended.
    virtual void startImpot_finishedTransfer(PCTransferDetailViewController& view) = 0;
    // After every end.
    virtual void startBgGracenote() = 0;
};

class PCTransferDetailViewController : public PCMediaViewController, public PCTransferDetailItemDelegate
{
    Q_OBJECT
public:
    PCTransferDetailViewController();
    ~PCTransferDetailViewController() override;

    // Not owned: the container outlives the view.
    void setDetailDelegate(PCTransferDetailViewControllerDeleagte* delegate) { m_detailDelegate = delegate; }

    // Each time the view is shown: the rows of the connected phone and the
    // backup the reader has open.
    void updateTransferDetailInfo();
    const QList<std::shared_ptr<PCTransferDetailData>>& rows() const { return m_rows; }
    // The items shown; none once the view went with its window.
    QList<PCTransferDetailItem*> items() const;
    int transferCount() const { return m_transferCount; }
    bool isTaskImportRun() const { return m_isTaskImportRun; }

    // The buttons' actions.
    void ok();
    void cancel();
    void close();
    void stop();

    // The migration of the phone: the engine gets the phone, its storage, the
    // reader and the categories chosen, and starts.
    void transfer(const PCSyncDevicePtr& phone, bool overWrite);
    void writeUserDefaults();
    void reloadWhenTransferFinished(bool cancelled);
    bool isChangeState() const;
    void updateOkButn();

    // The engine's reports, on the main thread.
    void iPhoneMigrationStart(int kind);
    void iPhoneMigrationProgress(int kind, quint32 progress);
    void iPhoneMigrationEnd(int kind, bool byCancel);
    void iPhoneMigrationError();

    // A category's text once its task ended (not cancelled): "Done" only
    // when the backup's items are on the phone; otherwise what was copied,
    // and why the rest was not. The contacts row ends with the call log and
    // tells of both.
    static QString endText(int kind, const std::function<std::optional<iPhoneMigrationOutcome>(int)>& outcomeOf);

    // PCTransferDetailItemDelegate
    void transferDetailItemSelected(PCTransferDetailItem& item) override;

    // Tests put a recording starter here, in place of the engine's own start
    // (restore with the overwrite flag); everything before it runs as usual.
    using MigrationStarter = std::function<void(bool overWrite)>;
    static void setMigrationStarter(MigrationStarter starter);

    QLabel* titleField() const { return m_titleField; }
    QLabel* overwriteTitle() const { return m_overwriteTitle; }
    PCCheckBox_LineBreak* overwriteChck() const { return m_overwriteChck; }
    QPushButton* backButton() const { return m_backButton; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* stopButton() const { return m_stopButton; }
    QPushButton* closeButn() const { return m_closeButn; }

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    // The row (and item) of a kind's category, or -1.
    int rowOfKind(int kind) const;
    // The row has content and its box is on.
    bool takesPart(int row) const;
    bool itemChecked(int row) const;
    void setOverwriteEnabled(bool enabled);
    void showEndState(bool cancelled);
    void clearRows();

    PCTransferDetailViewControllerDeleagte* m_detailDelegate = nullptr;
    QList<std::shared_ptr<PCTransferDetailData>> m_rows;
    // The items go with the view when a window destroys it.
    QList<QPointer<PCTransferDetailItem>> m_items;
    int m_transferCount = 0;
    bool m_isTaskImportRun = false;
    int m_rowHeight = 46;

    QPointer<QLabel> m_titleField;
    QPointer<QLabel> m_descriptionField;
    QPointer<PCCheckBox_LineBreak> m_overwriteChck;
    QPointer<QLabel> m_overwriteTitle;
    QPointer<QPushButton> m_backButton;
    QPointer<QPushButton> m_okButton;
    QPointer<QPushButton> m_stopButton;
    QPointer<QPushButton> m_closeButn;
    QPointer<QWidget> m_watchedCollectionView;
};
