#pragma once
// What the backup password dialog shows and decides, without a widget: the
// view in front, the fields as typed, the error and rules texts, which OK
// buttons work, and what each button hands back to the dialog's opener.
// The dialog's widgets only mirror it.
#include <QHash>
#include <QString>
#include <QVariantMap>

#include <functional>

class QVPassWordState
{
public:
    enum ViewType : int {
        CreateBackup = 1,
        CreatePassword = 2,
        PasswordRequire = 3,
        EditBackup = 4,
        TurnOffRequire = 5,
        ChangePassword = 6,
    };
    // errorTransferFromCode: the localised texts of these.
    enum ErrorCode : int {
        NoError = 0,
        NotMatch = 1,       // "Password_not_match"
        InvalidLength = 2,  // "Invalid_Password_Length"
        Incorrect = 3,      // "Backup_Password_Incorrect_Body"
        OldIncorrect = 4,   // "Backup_Old_Password_Incorrect"
        InvalidCharacter = 5, // "Invalid_Password_Character"
    };
    enum class Field {
        CreatePassword,
        CreateReenter,
        RequirePassword,
        TurnOffPassword,
        ChangeOld,
        ChangeNew,
        ChangeReenter,
    };
    // What a button asks of the opener.
    enum class Outcome {
        None,
        CreateBackup,    // cbOKDelegate
        PasswordRequire, // prOKDelegate
        TurnOnOrOff,     // toOKDelegate
        PasswordChanged, // cOKDelegate
        EditUnchanged,   // ebOKDelegate
        Close,           // the dialog closes
    };
    struct Result
    {
        Outcome outcome = Outcome::None;
        QVariantMap pushInfo; // what the delegate is handed
    };
    // Whether a typed password is the backup's. The opener's check runs
    // against the engine's record; without one, "Password" of pullInfo is
    // compared in constant time.
    using PasswordCheck = std::function<bool(const QString& typed)>;

    static constexpr int minimumLength = 4;
    static constexpr int maximumLength = 20;
    // The 62 characters a password may hold.
    static const QString allowedCharacters;
    static bool hasInvalidCharacter(const QString& text);
    static const char* errorKey(int code);

    QVPassWordState(int viewType, const QVariantMap& pullInfo, PasswordCheck check = {});

    int viewType() const { return m_viewType; }
    // The view in front (loadView: an unknown type shows create backup).
    int shownView() const { return m_shownView; }
    const QVariantMap& pullInfo() const { return m_pullInfo; }
    void loadData(const QVariantMap& pullInfo) { m_pullInfo = pullInfo; }
    const QVariantMap& pushInfo() const { return m_pushInfo; }

    QString text(Field field) const { return m_fields.value(field); }
    // Typing: textDidChange's OK rules follow.
    void setText(Field field, const QString& text);
    // The error of the view in front; hidden when errorShown is NO.
    int error() const { return m_error; }
    bool errorShown() const { return m_errorShown; }
    bool rulesNoteShown() const { return m_rulesNoteShown; }
    bool okEnabled(int view) const { return m_okEnabled.value(view, false); }
    bool createBackupRequire() const { return m_createBackupRequire; }
    bool editRequire() const { return m_editRequire; }
    // The edit view's change-password button works only for a protected backup.
    bool changePasswordEnabled() const { return m_changePasswordEnabled; }

    Result cbOk();
    Result cbCancel();
    void cbRequire(bool checked) { m_createBackupRequire = checked; }
    Result cpOk();
    void cpCancel();
    Result prOk();
    Result prCancel();
    Result ebOk();
    Result ebCancel();
    void ebRequire(bool checked);
    void ebChangePassword();
    Result toOk();
    void toCancel();
    Result cOk();
    void cCancel();

private:
    QString trimmed(Field field) const { return text(field).trimmed(); }
    bool isCurrentPassword(const QString& typed) const;
    void show(int view) { m_shownView = view; }
    void showError(int code);
    void hideError();
    void updateOkButtons();

    int m_viewType;
    int m_shownView;
    QVariantMap m_pullInfo;
    QVariantMap m_pushInfo;
    PasswordCheck m_check;
    QHash<Field, QString> m_fields;
    QHash<int, bool> m_okEnabled;
    int m_error = NoError;
    bool m_errorShown = false;
    bool m_rulesNoteShown = false;
    bool m_createBackupRequire = false;
    bool m_editRequire = false;
    bool m_changePasswordEnabled = false;
};
