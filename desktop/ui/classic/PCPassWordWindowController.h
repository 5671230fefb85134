#pragma once
// The older window's backup password window: six panels (create backup,
// create password, password required, edit backup, turn off password,
// change password), one shown at a time. Every rule is the Home area's
// QVPassWordState; these widgets only mirror it and feed it what is typed.
// After each answer of the delegate the window keeps no password: its
// output and the input's "Password" are emptied.
#include "PCTransferModalWindowController.h"
#include "QVPassWordState.h"

#include "PCGenerallyButton.h"
#include "PCStdButton.h"
#include "PCStdCheckBox.h"
#include <QLabel>
#include <QLineEdit>
#include <QHash>
#include <QPointer>
#include <QVariantMap>

class PCPassWordWindowController;
class QWidget;

class PCPassWordWindowControllerDeleagte
{
public:
    virtual ~PCPassWordWindowControllerDeleagte() = default;
    virtual void cbOKDelegate(PCPassWordWindowController& window, const QVariantMap& pushData) = 0;
    virtual void prOKDelegate(PCPassWordWindowController& window, const QVariantMap& pushData) = 0;
    virtual void toOKDelegate(PCPassWordWindowController& window, const QVariantMap& pushData) = 0;
    virtual void cOKDelegate(PCPassWordWindowController& window, const QVariantMap& pushData) = 0;
    virtual void ebOKDelegate(PCPassWordWindowController& window, const QVariantMap& pushData) = 0;
};

class PCPassWordWindowController : public PCTransferModalWindowController
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCPassWordWindowController";
    static constexpr int windowWidth = 440;

    // initWithWindowNibName:viewType:date:
    PCPassWordWindowController(const QString& windowNibName, int viewType, const QVariantMap& pullInfo);

    PCPassWordWindowControllerDeleagte* passwordWindowDelegate() const { return m_delegate; }
    void setPasswordWindowDelegate(PCPassWordWindowControllerDeleagte* delegate) { m_delegate = delegate; }
    int viewType() const { return m_state.viewType(); }
    const QVariantMap& pullInfo() const { return m_state.pullInfo(); }
    const QVariantMap& pushInfo() const { return m_state.pushInfo(); }
    const QVPassWordState& state() const { return m_state; }

    void loadData(const QVariantMap& pullInfo);
    void loadView(int viewType);
    void closeWindow() { endModal(0); }

    static QString errorTransferFromCode(int code);
    static bool hasInvalidCharacter(const QString& text) { return QVPassWordState::hasInvalidCharacter(text); }

    // The panels' buttons.
    void cbCancel();
    void cbOk();
    void cbRequire(bool on);
    void cpCancel();
    void cpOk();
    void prCancel();
    void prOk();
    void ebCancel();
    void ebOk();
    void ebRequire(bool on);
    void ebChangePassword();
    void toCancel();
    void toOk();
    void cCancel();
    void cOk();

protected:
    void loadWindow(QDialog& window) override;
    void windowDidClose() override;

private:
    QVPassWordState makeState(int viewType, const QVariantMap& pullInfo) const;
    QWidget* makePanel(QWidget& background, int panel);
    QLineEdit* secureField(QWidget* panel, const char* name, QVPassWordState::Field field);
    PCStdButton* panelButton(QWidget* panel, const char* name, const char* key, void (PCPassWordWindowController::*action)());
    // Places a panel's labels and fields as wide as their texts ask.
    void layOutFields(const QList<QLabel*>& labels, const QList<QLineEdit*>& fields, int extraLabelWidth, int gap);
    void deliver(const QVPassWordState::Result& result);
    // The delegate has answered: no copy of a password stays.
    void forgetPasswords();
    void showState();

    QVPassWordState m_state;
    PCPassWordWindowControllerDeleagte* m_delegate = nullptr;
    QPointer<QWidget> m_backGroundView;
    QHash<int, QPointer<QWidget>> m_panels;
    QHash<QVPassWordState::Field, QPointer<QLineEdit>> m_fields;
    QHash<int, QPointer<QLabel>> m_errorFields;
    QHash<int, QPointer<PCStdButton>> m_okButtons;
    QPointer<QLabel> m_cbBackupNameField;
    QPointer<QLabel> m_ebBackupNameField;
    QPointer<PCStdCheckBox> m_cbRequireCheck;
    QPointer<PCStdCheckBox> m_ebRequireCheck;
    QPointer<PCGenerallyButton> m_ebChangePasswordFiled;
    bool m_showingState = false;
};
