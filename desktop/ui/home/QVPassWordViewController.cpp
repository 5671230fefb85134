#include "QVPassWordViewController.h"

#include "OBLLocalization.h"
#include "PasswordFormatter.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString passwordText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QStringLiteral(""));
}

using Field = QVPassWordState::Field;

} // namespace

QVPassWordViewController::QVPassWordViewController(int viewType, const QVariantMap& pullInfo,
                                                   QVPassWordState::PasswordCheck check)
    : m_state(viewType, pullInfo, std::move(check))
{
}

QString QVPassWordViewController::presenterKey() const
{
    switch (m_state.viewType()) {
    case QVPassWordState::CreateBackup: return QStringLiteral("Create_backup");
    case QVPassWordState::PasswordRequire: return QStringLiteral("Password_required");
    case QVPassWordState::EditBackup: return QStringLiteral("Edit_backup");
    default: return QStringLiteral("QVPassWordViewController");
    }
}

QString QVPassWordViewController::errorTransferFromCode(int code)
{
    const char* key = QVPassWordState::errorKey(code);
    return key ? passwordText(key) : QString();
}

QLineEdit* QVPassWordViewController::passwordField(QWidget* parent, const char* name, Field field)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEchoMode(QLineEdit::Password);
    edit->setValidator(new PasswordFormatter(edit));
    connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) {
        if (m_showingState)
            return;
        m_state.setText(field, text);
        showState();
    });
    m_fields.insert(field, edit);
    return edit;
}

QPushButton* QVPassWordViewController::button(QWidget* parent, const char* name, const char* key,
                                              void (QVPassWordViewController::*action)())
{
    auto* push = new QPushButton(passwordText(key), parent);
    push->setObjectName(QString::fromLatin1(name));
    connect(push, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
    return push;
}

QWidget* QVPassWordViewController::makeView(int type)
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    auto* form = new QFormLayout;
    auto* buttons = new QHBoxLayout;
    const QString backupName = passwordText("Backup_file_name") + QLatin1Char(' ')
        + m_state.pullInfo().value(QStringLiteral("DeviceName")).toString();
    const auto headline = [&](const char* key) { layout->addWidget(new QLabel(passwordText(key), view)); };
    const auto row = [&](const char* key, QWidget* field) { form->addRow(new QLabel(passwordText(key), view), field); };
    const auto error = [&] {
        auto* label = new QLabel(view);
        label->setObjectName(QStringLiteral("errorField"));
        m_errorFields.insert(type, label);
        return label;
    };
    switch (type) {
    case QVPassWordState::CreateBackup: {
        view->setObjectName(QStringLiteral("createBackupView"));
        headline("Create_backup");
        auto* name = new QLabel(backupName, view);
        name->setObjectName(QStringLiteral("cbName"));
        m_cbRequire = new QCheckBox(view);
        m_cbRequire->setObjectName(QStringLiteral("cbRequire"));
        connect(m_cbRequire, &QCheckBox::toggled, this, [this](bool checked) {
            if (!m_showingState)
                m_state.cbRequire(checked);
        });
        layout->addWidget(name);
        row("Require_password_restore", m_cbRequire);
        buttons->addWidget(button(view, "cbCancel", "Cancel", &QVPassWordViewController::cbCancel));
        buttons->addWidget(m_goButtons[type] = button(view, "cbOk", "OK", &QVPassWordViewController::cbOk));
        break;
    }
    case QVPassWordState::CreatePassword: {
        view->setObjectName(QStringLiteral("createPasswordView"));
        headline("Create_password");
        row("Enter_password", passwordField(view, "cpPassword", Field::CreatePassword));
        row("Reenter_password", passwordField(view, "cpReenter", Field::CreateReenter));
        m_rulesNote = new QLabel(view);
        m_rulesNote->setObjectName(QStringLiteral("cpPassWordsLimited"));
        m_rulesNote->setText(QStringLiteral("%1-%2 [0-9a-zA-Z]")
                                 .arg(QVPassWordState::minimumLength)
                                 .arg(QVPassWordState::maximumLength));
        layout->addLayout(form);
        layout->addWidget(error());
        layout->addWidget(m_rulesNote);
        buttons->addWidget(button(view, "cpCancel", "Cancel", &QVPassWordViewController::cpCancel));
        m_okButtons.insert(type, button(view, "cpOk", "OK", &QVPassWordViewController::cpOk));
        break;
    }
    case QVPassWordState::PasswordRequire:
        view->setObjectName(QStringLiteral("passwordRequireView"));
        headline("Password_required");
        layout->addWidget(new QLabel(passwordText("Backup_password_protected"), view));
        row("Enter_password", passwordField(view, "prPassword", Field::RequirePassword));
        layout->addLayout(form);
        layout->addWidget(error());
        buttons->addWidget(button(view, "prCancel", "Cancel", &QVPassWordViewController::prCancel));
        m_okButtons.insert(type, button(view, "prOk", "OK", &QVPassWordViewController::prOk));
        break;
    case QVPassWordState::EditBackup: {
        view->setObjectName(QStringLiteral("editBackupView"));
        headline("Edit_backup");
        auto* name = new QLabel(backupName, view);
        name->setObjectName(QStringLiteral("ebName"));
        m_ebRequire = new QCheckBox(view);
        m_ebRequire->setObjectName(QStringLiteral("ebRequire"));
        connect(m_ebRequire, &QCheckBox::toggled, this, [this](bool checked) {
            if (m_showingState)
                return;
            m_state.ebRequire(checked);
            showState();
        });
        m_ebChangePassword = button(view, "ebChangePassword", "Change_password",
                                    &QVPassWordViewController::ebChangePassword);
        layout->addWidget(name);
        row("Require_password_restore", m_ebRequire);
        layout->addWidget(m_ebChangePassword);
        buttons->addWidget(button(view, "ebCancel", "Cancel", &QVPassWordViewController::ebCancel));
        buttons->addWidget(m_goButtons[type] = button(view, "ebOk", "OK", &QVPassWordViewController::ebOk));
        break;
    }
    case QVPassWordState::TurnOffRequire:
        view->setObjectName(QStringLiteral("turnOffRequireView"));
        headline("Turn_off_password");
        layout->addWidget(new QLabel(passwordText("Password_authorize_change"), view));
        row("Enter_password", passwordField(view, "toPassword", Field::TurnOffPassword));
        layout->addLayout(form);
        layout->addWidget(error());
        buttons->addWidget(button(view, "toCancel", "Cancel", &QVPassWordViewController::toCancel));
        m_okButtons.insert(type, button(view, "toOk", "OK", &QVPassWordViewController::toOk));
        break;
    default:
        view->setObjectName(QStringLiteral("changePasswordView"));
        headline("Change_password");
        row("Enter_old_password", passwordField(view, "cOld", Field::ChangeOld));
        row("Enter_new_password", passwordField(view, "cNew", Field::ChangeNew));
        row("Reenter_new_password", passwordField(view, "cReenter", Field::ChangeReenter));
        layout->addLayout(form);
        layout->addWidget(error());
        buttons->addWidget(button(view, "cCancel", "Cancel", &QVPassWordViewController::cCancel));
        m_okButtons.insert(type, button(view, "cOk", "OK", &QVPassWordViewController::cOk));
        break;
    }
    if (form->parent() == nullptr)
        layout->addLayout(form);
    if (QPushButton* ok = m_okButtons.value(type)) {
        buttons->addWidget(ok);
        m_goButtons.insert(type, ok);
    }
    layout->addLayout(buttons);
    return view;
}

std::unique_ptr<QWidget> QVPassWordViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(view.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_backGroundView = new QStackedWidget(view.get());
    for (int type = QVPassWordState::CreateBackup; type <= QVPassWordState::ChangePassword; ++type) {
        QWidget* page = makeView(type);
        m_views.insert(type, page);
        m_backGroundView->addWidget(page);
    }
    layout->addWidget(m_backGroundView);
    setShowWindow(true);
    showState();
    // Not the size a widget without a window starts with: the window that
    // shows the view keeps the larger of that and its contents' size.
    view->adjustSize();
    return view;
}

void QVPassWordViewController::setWindow(QWidget* window)
{
    QVBackupWindowViewController::setWindow(window);
    // Only now is the view inside the dialog that keeps one default button.
    showDefaultButton();
}

bool QVPassWordViewController::respondsToOk() const
{
    return true;
}

void QVPassWordViewController::ok()
{
    QPushButton* go = m_goButtons.value(m_state.shownView());
    if (go && go->isEnabled())
        go->click();
}

void QVPassWordViewController::showDefaultButton()
{
    // The button that goes ahead is the default, never Cancel (which a
    // dialog would otherwise take as the first button it finds).
    // All are unset first: a button marked before the view was in its
    // dialog would not tell the dialog when marked again.
    for (QPushButton* go : std::as_const(m_goButtons))
        go->setDefault(false);
    if (QPushButton* shown = m_goButtons.value(m_state.shownView()))
        shown->setDefault(true);
}

void QVPassWordViewController::showView(QWidget* shown)
{
    const bool changed = m_backGroundView->currentWidget() != shown;
    // The box is as large as the view it shows, not as the largest of them.
    for (QWidget* page : std::as_const(m_views)) {
        page->setSizePolicy(page == shown ? QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred)
                                          : QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored));
    }
    m_backGroundView->setCurrentWidget(shown);
    m_backGroundView->updateGeometry();
    showDefaultButton();
    if (QWidget* window = m_backGroundView->window(); changed && window && window->isVisible())
        window->adjustSize();
}

void QVPassWordViewController::showState()
{
    if (!m_backGroundView)
        return;
    m_showingState = true;
    showView(m_views.value(m_state.shownView()));
    for (auto field = m_fields.cbegin(); field != m_fields.cend(); ++field) {
        const QString text = m_state.text(field.key());
        if (field.value()->text() != text)
            field.value()->setText(text);
    }
    for (auto error = m_errorFields.cbegin(); error != m_errorFields.cend(); ++error) {
        const bool shown = error.key() == m_state.shownView() && m_state.errorShown();
        error.value()->setText(shown ? errorTransferFromCode(m_state.error()) : QString());
        error.value()->setHidden(!shown);
    }
    for (auto ok = m_okButtons.cbegin(); ok != m_okButtons.cend(); ++ok)
        ok.value()->setEnabled(m_state.okEnabled(ok.key()));
    m_rulesNote->setHidden(!m_state.rulesNoteShown());
    m_cbRequire->setChecked(m_state.createBackupRequire());
    m_ebRequire->setChecked(m_state.editRequire());
    m_ebChangePassword->setEnabled(m_state.changePasswordEnabled());
    m_showingState = false;
}

void QVPassWordViewController::deliver(const QVPassWordState::Result& result)
{
    using Outcome = QVPassWordState::Outcome;
    showState();
    switch (result.outcome) {
    case Outcome::None: return;
    case Outcome::Close: closeWindow(); return;
    default: break;
    }
    if (!m_delegate)
        return;
    switch (result.outcome) {
    case Outcome::CreateBackup: m_delegate->cbOKDelegate(*this, result.pushInfo); break;
    case Outcome::PasswordRequire: m_delegate->prOKDelegate(*this, result.pushInfo); break;
    case Outcome::TurnOnOrOff: m_delegate->toOKDelegate(*this, result.pushInfo); break;
    case Outcome::PasswordChanged: m_delegate->cOKDelegate(*this, result.pushInfo); break;
    case Outcome::EditUnchanged: m_delegate->ebOKDelegate(*this, result.pushInfo); break;
    default: break;
    }
}

void QVPassWordViewController::cpCancel()
{
    m_state.cpCancel();
    showState();
}

void QVPassWordViewController::ebChangePassword()
{
    m_state.ebChangePassword();
    showState();
}

void QVPassWordViewController::toCancel()
{
    m_state.toCancel();
    showState();
}

void QVPassWordViewController::cCancel()
{
    m_state.cCancel();
    showState();
}
