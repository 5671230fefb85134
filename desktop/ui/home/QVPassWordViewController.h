#pragma once
// The backup password dialog: create a first backup (with or without a
// password), type the password of a protected backup before it is
// restored, or edit a backup's protection. Every rule lives in
// QVPassWordState; these widgets show it and feed it what is typed. It
// never keeps a password beyond the result it hands its delegate.
#include "QVBackupWindowViewController.h"
#include "QVPassWordState.h"

#include <QHash>
#include <QVariantMap>

#include <memory>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVPassWordViewController;

class QVPassWordViewControllerDeleagte
{
public:
    virtual ~QVPassWordViewControllerDeleagte() = default;
    // The first backup may be made ("Password" and "Require" when protected).
    virtual void cbOKDelegate(QVPassWordViewController& dialog, const QVariantMap& pushData) = 0;
    // The password of the backup to restore was typed right.
    virtual void prOKDelegate(QVPassWordViewController& dialog, const QVariantMap& pushData) = 0;
    // Protection switched on with a new password, or off.
    virtual void toOKDelegate(QVPassWordViewController& dialog, const QVariantMap& pushData) = 0;
    // The password changed.
    virtual void cOKDelegate(QVPassWordViewController& dialog, const QVariantMap& pushData) = 0;
    // The edit view confirmed without change.
    virtual void ebOKDelegate(QVPassWordViewController& dialog, const QVariantMap& pushData) = 0;
};

class QVPassWordViewController : public QVBackupWindowViewController
{
    Q_OBJECT
public:
    // viewType as QVPassWordState's; pullInfo from the opener. check: whether
    // a typed password is the backup's (see QVPassWordState).
    QVPassWordViewController(int viewType, const QVariantMap& pullInfo,
                             QVPassWordState::PasswordCheck check = {});

    int viewType() const { return m_state.viewType(); }
    const QVariantMap& pullInfo() const { return m_state.pullInfo(); }
    void loadData(const QVariantMap& pullInfo) { m_state.loadData(pullInfo); }
    const QVariantMap& pushInfo() const { return m_state.pushInfo(); }
    const QVPassWordState& state() const { return m_state; }
    void setPasswordWindowDelegate(QVPassWordViewControllerDeleagte* delegate) { m_delegate = delegate; }

    // By the window it opens as: "Create_backup", "Password_required" or
    // "Edit_backup".
    QString presenterKey() const override;
    static QString errorTransferFromCode(int code);

    // Return goes ahead on the shown view, as its OK does.
    bool respondsToOk() const override;
    void ok() override;
    void setWindow(QWidget* window) override;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    QWidget* makeView(int type);
    QLineEdit* passwordField(QWidget* parent, const char* name, QVPassWordState::Field field);
    QPushButton* button(QWidget* parent, const char* name, const char* key, void (QVPassWordViewController::*action)());
    void deliver(const QVPassWordState::Result& result);
    void showState();
    void showView(QWidget* shown);
    void showDefaultButton();

    void cbOk() { deliver(m_state.cbOk()); }
    void cbCancel() { deliver(m_state.cbCancel()); }
    void cpOk() { deliver(m_state.cpOk()); }
    void cpCancel();
    void prOk() { deliver(m_state.prOk()); }
    void prCancel() { deliver(m_state.prCancel()); }
    void ebOk() { deliver(m_state.ebOk()); }
    void ebCancel() { deliver(m_state.ebCancel()); }
    void ebChangePassword();
    void toOk() { deliver(m_state.toOk()); }
    void toCancel();
    void cOk() { deliver(m_state.cOk()); }
    void cCancel();

    QVPassWordState m_state;
    QVPassWordViewControllerDeleagte* m_delegate = nullptr;
    QStackedWidget* m_backGroundView = nullptr;
    QHash<int, QWidget*> m_views;
    QHash<QVPassWordState::Field, QLineEdit*> m_fields;
    QHash<int, QLabel*> m_errorFields;
    QHash<int, QPushButton*> m_okButtons;
    // Each view's button that goes ahead (its OK).
    QHash<int, QPushButton*> m_goButtons;
    QLabel* m_rulesNote = nullptr;
    QCheckBox* m_cbRequire = nullptr;
    QCheckBox* m_ebRequire = nullptr;
    QPushButton* m_ebChangePassword = nullptr;
    bool m_showingState = false;
};
