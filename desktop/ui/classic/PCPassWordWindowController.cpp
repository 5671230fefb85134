#include "PCPassWordWindowController.h"

#include "BARManager.h"
#include "HubrixConstants.h"
#include "OBLLocalization.h"
#include "PCGenerallyButton.h"
#include "PCStdButton.h"
#include "PCStdCheckBox.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

using PwField = QVPassWordState::Field;

constexpr int kPWWindowHeight = 230;
constexpr int kPWLabelX = 20;
constexpr int kPWRowHeight = 22;
constexpr int kPWFirstRowY = 64;
constexpr int kPWRowGap = 32;
constexpr int kPWButtonWidth = 96;
constexpr int kPWButtonHeight = 28;

const QString pwPasswordKey = QStringLiteral("Password");

QString pwPasswordText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QString::fromLatin1(key));
}

QLabel* pwBlackLabel(QWidget* parent, const QString& text, const char* name = nullptr)
{
    auto* label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

int pwTextWidth(const QString& text)
{
    QFont font = QApplication::font();
    font.setPointSize(12);
    return int(std::ceil(HubrixConstants::widthOfString(text, &font)));
}

} // namespace

PCPassWordWindowController::PCPassWordWindowController(const QString& windowNibName, int viewType,
                                                       const QVariantMap& pullInfo)
    : PCTransferModalWindowController(windowNibName), m_state(makeState(viewType, pullInfo))
{
}

QVPassWordState PCPassWordWindowController::makeState(int viewType, const QVariantMap& pullInfo) const
{
    // Without the password in the input, a typed one is checked against the
    // engine's record of the backup, which keeps it wrapped and compares in
    // constant time; the state compares one handed in the same way.
    const QString uuid = pullInfo.value(QStringLiteral("DeviceUUID")).toString();
    QVPassWordState::PasswordCheck check;
    if (!uuid.isEmpty() && !pullInfo.contains(pwPasswordKey))
        check = [uuid](const QString& typed) { return BARManager::sharedBARManager()->checkPassword(typed, uuid); };
    return QVPassWordState(viewType, pullInfo, std::move(check));
}

void PCPassWordWindowController::loadData(const QVariantMap& pullInfo)
{
    m_state = makeState(m_state.viewType(), pullInfo);
}

void PCPassWordWindowController::loadView(int viewType)
{
    m_state = makeState(viewType, m_state.pullInfo());
    showState();
}

QString PCPassWordWindowController::errorTransferFromCode(int code)
{
    const char* key = QVPassWordState::errorKey(code);
    return key ? pwPasswordText(key) : QString();
}

QLineEdit* PCPassWordWindowController::secureField(QWidget* panel, const char* name, PwField field)
{
    auto* edit = new QLineEdit(panel);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEchoMode(QLineEdit::Password);
    // Any text change of the window's controls decides its OK buttons.
    connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) {
        if (m_showingState)
            return;
        m_state.setText(field, text);
        showState();
    });
    m_fields.insert(field, edit);
    return edit;
}

PCStdButton* PCPassWordWindowController::panelButton(QWidget* panel, const char* name, const char* key,
                                                     void (PCPassWordWindowController::*action)())
{
    auto* button = new PCStdButton(panel);
    button->setObjectName(QString::fromLatin1(name));
    button->setTitle(pwPasswordText(key));
    connect(button, &PCStdButton::clicked, this, [this, action] { (this->*action)(); });
    return button;
}

void PCPassWordWindowController::layOutFields(const QList<QLabel*>& labels, const QList<QLineEdit*>& fields,
                                              int extraLabelWidth, int gap)
{
    int widest = 0;
    for (const QLabel* label : labels)
        widest = std::max(widest, pwTextWidth(label->text()));
    const int labelWidth = widest + extraLabelWidth;
    const int fieldStart = kPWLabelX + labelWidth + gap;
    // The right margin equals the labels' left margin.
    const int fieldWidth = windowWidth - fieldStart - kPWLabelX;
    for (int row = 0; row < labels.size(); ++row) {
        const int y = kPWFirstRowY + row * kPWRowGap;
        labels.at(row)->setGeometry(kPWLabelX, y, labelWidth, kPWRowHeight);
        if (row < fields.size())
            fields.at(row)->setGeometry(fieldStart, y, fieldWidth, kPWRowHeight);
    }
}

QWidget* PCPassWordWindowController::makePanel(QWidget& background, int panel)
{
    auto* view = new QWidget(&background);
    view->setGeometry(0, 0, windowWidth, kPWWindowHeight);
    view->hide();
    const auto headline = [&](const char* key) { pwBlackLabel(view, pwPasswordText(key))->setGeometry(kPWLabelX, 16, windowWidth - 2 * kPWLabelX, kPWRowHeight); };
    const auto error = [&](const char* name) {
        QLabel* field = pwBlackLabel(view, QString(), name);
        field->setGeometry(kPWLabelX, kPWFirstRowY + 3 * kPWRowGap, windowWidth - 2 * kPWLabelX, kPWRowHeight);
        field->hide();
        m_errorFields.insert(panel, field);
    };
    const auto buttons = [&](PCStdButton* cancel, PCStdButton* ok) {
        const int y = kPWWindowHeight - 20 - kPWButtonHeight;
        ok->setGeometry(windowWidth - 20 - kPWButtonWidth, y, kPWButtonWidth, kPWButtonHeight);
        cancel->setGeometry(windowWidth - 30 - 2 * kPWButtonWidth, y, kPWButtonWidth, kPWButtonHeight);
    };
    switch (panel) {
    case QVPassWordState::CreateBackup: {
        view->setObjectName(QStringLiteral("createBackupView"));
        headline("Create_backup");
        m_cbBackupNameField = pwBlackLabel(view, QString(), "cbBackupNameField");
        m_cbBackupNameField->setGeometry(kPWLabelX, kPWFirstRowY, windowWidth - 2 * kPWLabelX, kPWRowHeight);
        m_cbRequireCheck = new PCStdCheckBox(view);
        m_cbRequireCheck->setObjectName(QStringLiteral("cbRequireCheck"));
        m_cbRequireCheck->setTitle(QString(), QApplication::font());
        m_cbRequireCheck->setGeometry(kPWLabelX, kPWFirstRowY + kPWRowGap, 20, kPWRowHeight);
        connect(m_cbRequireCheck.data(), &PCStdCheckBox::clicked, this, [this] {
            m_cbRequireCheck->mouseDown_SetState();
            cbRequire(m_cbRequireCheck->state() == 1);
        });
        pwBlackLabel(view, pwPasswordText("Require_password_restore"), "cbRequireField")
            ->setGeometry(kPWLabelX + 24, kPWFirstRowY + kPWRowGap, windowWidth - 2 * kPWLabelX - 24, kPWRowHeight);
        buttons(panelButton(view, "cbCancelButn", "Cancel", &PCPassWordWindowController::cbCancel),
                panelButton(view, "cbOkButn", "OK", &PCPassWordWindowController::cbOk));
        break;
    }
    case QVPassWordState::CreatePassword: {
        view->setObjectName(QStringLiteral("createPasswordView"));
        headline("Create_password");
        QLabel* enter = pwBlackLabel(view, pwPasswordText("Enter_password"), "cpEnterPasswordField");
        QLabel* reenter = pwBlackLabel(view, pwPasswordText("Reenter_password"), "cpReenterPasswordField");
        layOutFields({enter, reenter},
                     {secureField(view, "cpPasswordFiled", PwField::CreatePassword),
                      secureField(view, "cpRePasswordFiled", PwField::CreateReenter)},
                     10, 10);
        error("cpErrorFiled");
        PCStdButton* ok = panelButton(view, "cpOkButn", "OK", &PCPassWordWindowController::cpOk);
        m_okButtons.insert(panel, ok);
        buttons(panelButton(view, "cpCancelButn", "Cancel", &PCPassWordWindowController::cpCancel), ok);
        break;
    }
    case QVPassWordState::PasswordRequire: {
        view->setObjectName(QStringLiteral("passwordRequireView"));
        headline("Password_required");
        pwBlackLabel(view, pwPasswordText("Backup_password_protected"), "prDiscriptionField")
            ->setGeometry(kPWLabelX, 40, windowWidth - 2 * kPWLabelX, kPWRowHeight);
        layOutFields({pwBlackLabel(view, pwPasswordText("Enter_password"), "prEnterPasswordField")},
                     {secureField(view, "prPasswordFiled", PwField::RequirePassword)}, 15, 20);
        error("prErrorFiled");
        PCStdButton* ok = panelButton(view, "prOkButn", "OK", &PCPassWordWindowController::prOk);
        m_okButtons.insert(panel, ok);
        buttons(panelButton(view, "prCancelButn", "Cancel", &PCPassWordWindowController::prCancel), ok);
        break;
    }
    case QVPassWordState::EditBackup: {
        view->setObjectName(QStringLiteral("editBackupView"));
        headline("Edit_backup");
        m_ebBackupNameField = pwBlackLabel(view, QString(), "ebBackupNameField");
        m_ebBackupNameField->setGeometry(kPWLabelX, kPWFirstRowY, windowWidth - 2 * kPWLabelX, kPWRowHeight);
        m_ebRequireCheck = new PCStdCheckBox(view);
        m_ebRequireCheck->setObjectName(QStringLiteral("ebRequireCheck"));
        m_ebRequireCheck->setTitle(QString(), QApplication::font());
        m_ebRequireCheck->setGeometry(kPWLabelX, kPWFirstRowY + kPWRowGap, 20, kPWRowHeight);
        connect(m_ebRequireCheck.data(), &PCStdCheckBox::clicked, this, [this] {
            m_ebRequireCheck->mouseDown_SetState();
            ebRequire(m_ebRequireCheck->state() == 1);
        });
        pwBlackLabel(view, pwPasswordText("Require_password_restore"), "ebRequireField")
            ->setGeometry(kPWLabelX + 24, kPWFirstRowY + kPWRowGap, windowWidth - 2 * kPWLabelX - 24, kPWRowHeight);
        m_ebChangePasswordFiled = new PCGenerallyButton(view);
        m_ebChangePasswordFiled->setObjectName(QStringLiteral("ebChangePasswordFiled"));
        m_ebChangePasswordFiled->setIsAutoResize(true);
        m_ebChangePasswordFiled->setTitle(pwPasswordText("Change_password"));
        m_ebChangePasswordFiled->setGeometry(kPWLabelX, kPWFirstRowY + 2 * kPWRowGap, 140, kPWButtonHeight);
        connect(m_ebChangePasswordFiled.data(), &PCGenerallyButton::clicked, this, [this] { ebChangePassword(); });
        buttons(panelButton(view, "ebCancelButn", "Cancel", &PCPassWordWindowController::ebCancel),
                panelButton(view, "ebOkButn", "OK", &PCPassWordWindowController::ebOk));
        break;
    }
    case QVPassWordState::TurnOffRequire: {
        view->setObjectName(QStringLiteral("turnOffRequireView"));
        headline("Turn_off_password");
        pwBlackLabel(view, pwPasswordText("Password_authorize_change"), "toDiscriptionField")
            ->setGeometry(kPWLabelX, 40, windowWidth - 2 * kPWLabelX, kPWRowHeight);
        layOutFields({pwBlackLabel(view, pwPasswordText("Enter_password"), "toEnterPasswordField")},
                     {secureField(view, "toPasswordFiled", PwField::TurnOffPassword)}, 15, 20);
        error("toErrorFiled");
        PCStdButton* ok = panelButton(view, "toOkButn", "OK", &PCPassWordWindowController::toOk);
        m_okButtons.insert(panel, ok);
        buttons(panelButton(view, "toCancelButn", "Cancel", &PCPassWordWindowController::toCancel), ok);
        break;
    }
    default: {
        view->setObjectName(QStringLiteral("changePasswordView"));
        headline("Change_password");
        layOutFields({pwBlackLabel(view, pwPasswordText("Enter_old_password"), "cEnterOldPasswordField"),
                      pwBlackLabel(view, pwPasswordText("Enter_new_password"), "cEnterNewPasswordField"),
                      pwBlackLabel(view, pwPasswordText("Reenter_new_password"), "cReenterNewPasswordField")},
                     {secureField(view, "cOldPasswordFiled", PwField::ChangeOld),
                      secureField(view, "cNewPasswordFiled", PwField::ChangeNew),
                      secureField(view, "cRePasswordFiled", PwField::ChangeReenter)},
                     10, 10);
        error("cErrorFiled");
        PCStdButton* ok = panelButton(view, "cOkButn", "OK", &PCPassWordWindowController::cOk);
        m_okButtons.insert(panel, ok);
        buttons(panelButton(view, "cCancelButn", "Cancel", &PCPassWordWindowController::cCancel), ok);
        break;
    }
    }
    return view;
}

void PCPassWordWindowController::loadWindow(QDialog& window)
{
    window.setFixedSize(windowWidth, kPWWindowHeight);
    m_backGroundView = new QWidget(&window);
    m_backGroundView->setObjectName(QStringLiteral("backGroundView"));
    m_backGroundView->setGeometry(0, 0, windowWidth, kPWWindowHeight);
    for (int panel = QVPassWordState::CreateBackup; panel <= QVPassWordState::ChangePassword; ++panel)
        m_panels.insert(panel, makePanel(*m_backGroundView, panel));
    showState();
}

void PCPassWordWindowController::windowDidClose()
{
    m_panels.clear();
    m_fields.clear();
    m_errorFields.clear();
    m_okButtons.clear();
}

void PCPassWordWindowController::showState()
{
    if (!m_backGroundView)
        return;
    m_showingState = true;
    const int shown = m_state.shownView();
    for (auto panel = m_panels.cbegin(); panel != m_panels.cend(); ++panel) {
        if (panel.value())
            panel.value()->setVisible(panel.key() == shown);
    }
    for (auto field = m_fields.cbegin(); field != m_fields.cend(); ++field) {
        const QString text = m_state.text(field.key());
        if (field.value() && field.value()->text() != text)
            field.value()->setText(text);
    }
    for (auto error = m_errorFields.cbegin(); error != m_errorFields.cend(); ++error) {
        if (!error.value())
            continue;
        const bool visible = error.key() == shown && m_state.errorShown();
        error.value()->setText(visible ? errorTransferFromCode(m_state.error()) : QString());
        error.value()->setVisible(visible);
    }
    for (auto ok = m_okButtons.cbegin(); ok != m_okButtons.cend(); ++ok) {
        if (ok.value())
            ok.value()->setEnabled(m_state.okEnabled(ok.key()));
    }
    const QString name = pwPasswordText("Backup_file_name") + QLatin1Char(' ')
                         + m_state.pullInfo().value(QStringLiteral("DeviceName")).toString();
    // An unknown view type shows the create-backup panel without its name.
    const bool known = m_state.viewType() >= QVPassWordState::CreateBackup
                       && m_state.viewType() <= QVPassWordState::ChangePassword;
    if (m_cbBackupNameField)
        m_cbBackupNameField->setText(known ? name : QString());
    if (m_ebBackupNameField)
        m_ebBackupNameField->setText(name);
    if (m_cbRequireCheck)
        m_cbRequireCheck->setState(m_state.createBackupRequire() ? 1 : 0);
    if (m_ebRequireCheck)
        m_ebRequireCheck->setState(m_state.editRequire() ? 1 : 0);
    if (m_ebChangePasswordFiled)
        m_ebChangePasswordFiled->setEnabled(m_state.changePasswordEnabled());
    m_showingState = false;
}

void PCPassWordWindowController::deliver(const QVPassWordState::Result& result)
{
    using Outcome = QVPassWordState::Outcome;
    showState();
    switch (result.outcome) {
    case Outcome::None:
        return;
    case Outcome::Close:
        closeWindow();
        return;
    default:
        break;
    }
    if (m_delegate) {
        switch (result.outcome) {
        case Outcome::CreateBackup: m_delegate->cbOKDelegate(*this, result.pushInfo); break;
        case Outcome::PasswordRequire: m_delegate->prOKDelegate(*this, result.pushInfo); break;
        case Outcome::TurnOnOrOff: m_delegate->toOKDelegate(*this, result.pushInfo); break;
        case Outcome::PasswordChanged: m_delegate->cOKDelegate(*this, result.pushInfo); break;
        case Outcome::EditUnchanged: m_delegate->ebOKDelegate(*this, result.pushInfo); break;
        default: break;
        }
    }
    forgetPasswords();
}

void PCPassWordWindowController::forgetPasswords()
{
    // The delegate took what it needed; what is left of the input is the
    // backup's identity and the overwrite choice.
    QVariantMap input = m_state.pullInfo();
    input.remove(pwPasswordKey);
    m_state = makeState(m_state.viewType(), input);
    showState();
}

void PCPassWordWindowController::cbCancel() { deliver(m_state.cbCancel()); }
void PCPassWordWindowController::cbOk() { deliver(m_state.cbOk()); }
void PCPassWordWindowController::cbRequire(bool on) { m_state.cbRequire(on); showState(); }
void PCPassWordWindowController::cpOk() { deliver(m_state.cpOk()); }
void PCPassWordWindowController::prCancel() { deliver(m_state.prCancel()); }
void PCPassWordWindowController::prOk() { deliver(m_state.prOk()); }
void PCPassWordWindowController::ebCancel() { deliver(m_state.ebCancel()); }
void PCPassWordWindowController::ebOk() { deliver(m_state.ebOk()); }
void PCPassWordWindowController::toOk() { deliver(m_state.toOk()); }
void PCPassWordWindowController::cOk() { deliver(m_state.cOk()); }

void PCPassWordWindowController::cpCancel()
{
    m_state.cpCancel();
    showState();
}

void PCPassWordWindowController::ebRequire(bool on)
{
    m_state.ebRequire(on);
    showState();
}

void PCPassWordWindowController::ebChangePassword()
{
    m_state.ebChangePassword();
    showState();
}

void PCPassWordWindowController::toCancel()
{
    m_state.toCancel();
    showState();
}

void PCPassWordWindowController::cCancel()
{
    m_state.cCancel();
    showState();
}
