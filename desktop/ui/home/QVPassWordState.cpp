#include "QVPassWordState.h"

#include <algorithm>

namespace {

const QString passwordKey = QStringLiteral("Password");
const QString requireKey = QStringLiteral("Require");

bool lengthFits(const QString& text)
{
    return text.size() >= QVPassWordState::minimumLength && text.size() <= QVPassWordState::maximumLength;
}

// Compared byte by byte over the whole of both, so the time taken tells
// nothing of where the texts differ.
bool equalInConstantTime(const QString& typed, const QString& stored)
{
    const QByteArray a = typed.toUtf8();
    const QByteArray b = stored.toUtf8();
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    const qsizetype length = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < length; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        difference |= static_cast<unsigned char>(x ^ y);
    }
    return difference == 0;
}

} // namespace

const QString QVPassWordState::allowedCharacters =
    QStringLiteral("1234567890qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM");

bool QVPassWordState::hasInvalidCharacter(const QString& text)
{
    for (const QChar character : text) {
        if (!allowedCharacters.contains(character))
            return true;
    }
    return false;
}

const char* QVPassWordState::errorKey(int code)
{
    switch (code) {
    case NotMatch: return "Password_not_match";
    case InvalidLength: return "Invalid_Password_Length";
    case Incorrect: return "Backup_Password_Incorrect_Body";
    case OldIncorrect: return "Backup_Old_Password_Incorrect";
    case InvalidCharacter: return "Invalid_Password_Character";
    default: return nullptr;
    }
}

QVPassWordState::QVPassWordState(int viewType, const QVariantMap& pullInfo, PasswordCheck check)
    : m_viewType(viewType), m_shownView(CreateBackup), m_pullInfo(pullInfo), m_check(std::move(check))
{
    switch (viewType) {
    case EditBackup:
        m_editRequire = pullInfo.value(requireKey).toBool();
        m_changePasswordEnabled = m_editRequire;
        show(EditBackup);
        break;
    case CreatePassword:
    case PasswordRequire:
    case TurnOffRequire:
    case ChangePassword:
        show(viewType);
        break;
    default:
        show(CreateBackup);
        break;
    }
}

bool QVPassWordState::isCurrentPassword(const QString& typed) const
{
    if (m_check)
        return m_check(typed);
    const QString stored = m_pullInfo.value(passwordKey).toString();
    return !stored.isEmpty() && equalInConstantTime(typed, stored);
}

void QVPassWordState::showError(int code)
{
    m_error = code;
    m_errorShown = true;
}

void QVPassWordState::hideError()
{
    m_error = NoError;
    m_errorShown = false;
}

void QVPassWordState::setText(Field field, const QString& text)
{
    m_fields.insert(field, text);
    updateOkButtons();
}

void QVPassWordState::updateOkButtons()
{
    const auto filled = [this](Field field) { return !trimmed(field).isEmpty(); };
    if (m_viewType == CreateBackup || (m_viewType == EditBackup && m_shownView == CreatePassword)) {
        m_okEnabled.insert(CreatePassword, filled(Field::CreatePassword) && filled(Field::CreateReenter));
    } else if (m_viewType == PasswordRequire) {
        m_okEnabled.insert(PasswordRequire, filled(Field::RequirePassword));
    } else if (m_viewType == EditBackup && m_shownView == ChangePassword) {
        m_okEnabled.insert(ChangePassword,
                           filled(Field::ChangeOld) && filled(Field::ChangeNew) && filled(Field::ChangeReenter));
    } else if (m_viewType == EditBackup) {
        m_okEnabled.insert(TurnOffRequire, filled(Field::TurnOffPassword));
    }
}

QVPassWordState::Result QVPassWordState::cbOk()
{
    if (m_createBackupRequire) {
        m_pushInfo.clear();
        m_fields.remove(Field::CreatePassword);
        m_fields.remove(Field::CreateReenter);
        hideError();
        m_rulesNoteShown = true;
        show(CreatePassword);
        return {};
    }
    m_pushInfo.remove(passwordKey);
    return {Outcome::CreateBackup, m_pushInfo};
}

QVPassWordState::Result QVPassWordState::cbCancel()
{
    return {Outcome::Close, {}};
}

QVPassWordState::Result QVPassWordState::cpOk()
{
    const QString password = trimmed(Field::CreatePassword);
    const QString reentered = trimmed(Field::CreateReenter);
    if (hasInvalidCharacter(password) || hasInvalidCharacter(reentered)) {
        m_pushInfo.remove(passwordKey);
        showError(InvalidCharacter);
        m_rulesNoteShown = false;
        return {};
    }
    if (password != reentered || password.isEmpty() || !lengthFits(password)) {
        m_pushInfo.remove(passwordKey);
        showError(!lengthFits(password) || !lengthFits(reentered) ? InvalidLength : NotMatch);
        m_rulesNoteShown = false;
        return {};
    }
    m_pushInfo.insert(passwordKey, password);
    m_pushInfo.insert(requireKey, true);
    hideError();
    m_rulesNoteShown = true;
    m_okEnabled.insert(CreatePassword, true);
    Result result;
    if (m_viewType == EditBackup) {
        result = {Outcome::TurnOnOrOff, m_pushInfo};
        m_editRequire = true;
    } else {
        result = {Outcome::CreateBackup, m_pushInfo};
    }
    m_fields.remove(Field::CreatePassword);
    m_fields.remove(Field::CreateReenter);
    hideError();
    return result;
}

void QVPassWordState::cpCancel()
{
    m_okEnabled.insert(CreatePassword, false);
    if (m_viewType == EditBackup) {
        m_editRequire = false;
        show(EditBackup);
    } else {
        show(CreateBackup);
    }
}

QVPassWordState::Result QVPassWordState::prOk()
{
    const QString entry = trimmed(Field::RequirePassword);
    if (entry.isEmpty()) {
        m_pushInfo.remove(passwordKey);
        showError(NotMatch);
        return {};
    }
    if (!isCurrentPassword(entry)) {
        m_pushInfo.remove(passwordKey);
        showError(Incorrect);
        return {};
    }
    m_pushInfo.insert(passwordKey, entry);
    m_pushInfo.insert(requireKey, true);
    Result result{Outcome::PasswordRequire, m_pushInfo};
    m_pushInfo.clear();
    hideError();
    m_fields.remove(Field::RequirePassword);
    return result;
}

QVPassWordState::Result QVPassWordState::prCancel()
{
    m_okEnabled.insert(PasswordRequire, false);
    m_pushInfo.clear();
    hideError();
    m_fields.remove(Field::RequirePassword);
    return {Outcome::Close, {}};
}

QVPassWordState::Result QVPassWordState::ebOk()
{
    return {Outcome::EditUnchanged, m_pushInfo};
}

QVPassWordState::Result QVPassWordState::ebCancel()
{
    return {Outcome::Close, {}};
}

void QVPassWordState::ebRequire(bool checked)
{
    m_editRequire = checked;
    m_pushInfo.clear();
    hideError();
    if (checked) {
        m_fields.remove(Field::CreatePassword);
        m_fields.remove(Field::CreateReenter);
        m_rulesNoteShown = true;
        show(CreatePassword);
    } else {
        m_fields.remove(Field::TurnOffPassword);
        show(TurnOffRequire);
    }
}

void QVPassWordState::ebChangePassword()
{
    m_pushInfo.clear();
    m_fields.remove(Field::ChangeOld);
    m_fields.remove(Field::ChangeNew);
    m_fields.remove(Field::ChangeReenter);
    hideError();
    show(ChangePassword);
}

QVPassWordState::Result QVPassWordState::toOk()
{
    const QString entry = trimmed(Field::TurnOffPassword);
    m_pushInfo.remove(passwordKey);
    if (entry.isEmpty() || !isCurrentPassword(entry)) {
        showError(OldIncorrect);
        return {};
    }
    m_pushInfo.insert(requireKey, false);
    hideError();
    Result result{Outcome::TurnOnOrOff, m_pushInfo};
    show(EditBackup);
    m_editRequire = false;
    return result;
}

void QVPassWordState::toCancel()
{
    m_editRequire = true;
    m_okEnabled.insert(TurnOffRequire, false);
    show(EditBackup);
}

QVPassWordState::Result QVPassWordState::cOk()
{
    m_pushInfo.remove(passwordKey);
    const QString old = trimmed(Field::ChangeOld);
    const QString password = trimmed(Field::ChangeNew);
    const QString reentered = trimmed(Field::ChangeReenter);
    if (!isCurrentPassword(old)) {
        showError(OldIncorrect);
        return {};
    }
    if (hasInvalidCharacter(password) || hasInvalidCharacter(reentered)) {
        showError(InvalidCharacter);
        return {};
    }
    if (password != reentered || old.isEmpty() || password.isEmpty() || reentered.isEmpty()
        || !lengthFits(password)) {
        showError(!lengthFits(password) || !lengthFits(reentered) ? InvalidLength : NotMatch);
        return {};
    }
    m_pushInfo.insert(passwordKey, password);
    hideError();
    Result result{Outcome::PasswordChanged, m_pushInfo};
    show(EditBackup);
    m_fields.remove(Field::ChangeOld);
    m_fields.remove(Field::ChangeNew);
    m_fields.remove(Field::ChangeReenter);
    return result;
}

void QVPassWordState::cCancel()
{
    m_okEnabled.insert(ChangePassword, false);
    show(EditBackup);
}
