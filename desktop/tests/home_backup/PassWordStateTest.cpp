// The password dialog's rules as tables of what is typed and what the
// dialog then shows and hands back; the input filter of its fields.
#include "PasswordFormatter.h"
#include "QVPassWordState.h"

#include <gtest/gtest.h>

using Field = QVPassWordState::Field;
using Outcome = QVPassWordState::Outcome;

namespace {

const QVariantMap protectedBackup{{QStringLiteral("DeviceName"), QStringLiteral("Zelto B1")},
                                  {QStringLiteral("Require"), true},
                                  {QStringLiteral("Password"), QStringLiteral("abcd1234")},
                                  {QStringLiteral("DeviceUUID"), QStringLiteral("U1")}};

} // namespace

TEST(PassWordState, createPasswordRules)
{
    struct Case
    {
        const char* name;
        QString password;
        QString reentered;
        int error; // 0: accepted
    };
    const QString twenty(20, QLatin1Char('a'));
    const QList<Case> cases{
        {"three characters twice", QStringLiteral("abc"), QStringLiteral("abc"), QVPassWordState::InvalidLength},
        {"twenty characters", twenty, twenty, 0},
        {"twenty-one characters", twenty + u'b', twenty + u'b', QVPassWordState::InvalidLength},
        {"two different passwords", QStringLiteral("abcd1234"), QStringLiteral("abcd1235"), QVPassWordState::NotMatch},
        {"one of valid length, one too short", QStringLiteral("abcd1234"), QStringLiteral("abc"),
         QVPassWordState::InvalidLength},
        {"a blank inside", QStringLiteral("abc d1234"), QStringLiteral("abc d1234"), QVPassWordState::InvalidCharacter},
        {"punctuation, entries differ", QStringLiteral("abcd!234"), QStringLiteral("zzzz"),
         QVPassWordState::InvalidCharacter},
        {"blanks around are trimmed", QStringLiteral("  abcd1234 "), QStringLiteral("abcd1234\n"), 0},
        {"empty", QString(), QString(), QVPassWordState::InvalidLength},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        QVPassWordState state(QVPassWordState::CreateBackup, {{QStringLiteral("DeviceName"), QStringLiteral("B1")}});
        state.cbRequire(true);
        EXPECT_EQ(state.cbOk().outcome, Outcome::None);
        ASSERT_EQ(state.shownView(), QVPassWordState::CreatePassword);
        EXPECT_TRUE(state.rulesNoteShown());
        EXPECT_FALSE(state.okEnabled(QVPassWordState::CreatePassword));
        state.setText(Field::CreatePassword, entry.password);
        state.setText(Field::CreateReenter, entry.reentered);
        EXPECT_EQ(state.okEnabled(QVPassWordState::CreatePassword),
                  !entry.password.trimmed().isEmpty() && !entry.reentered.trimmed().isEmpty());
        const auto result = state.cpOk();
        if (entry.error) {
            EXPECT_EQ(result.outcome, Outcome::None);
            EXPECT_TRUE(state.errorShown());
            EXPECT_EQ(state.error(), entry.error);
            EXPECT_FALSE(state.rulesNoteShown());
            // Wrong input leaves the fields as typed.
            EXPECT_EQ(state.text(Field::CreatePassword), entry.password);
        } else {
            EXPECT_EQ(result.outcome, Outcome::CreateBackup);
            EXPECT_EQ(result.pushInfo.value(QStringLiteral("Password")).toString(), entry.password.trimmed());
            EXPECT_TRUE(result.pushInfo.value(QStringLiteral("Require")).toBool());
            EXPECT_FALSE(state.errorShown());
            EXPECT_TRUE(state.text(Field::CreatePassword).isEmpty());
        }
    }
}

TEST(PassWordState, createBackupWithoutPasswordAndCancels)
{
    QVPassWordState state(QVPassWordState::CreateBackup, {});
    const auto plain = state.cbOk();
    EXPECT_EQ(plain.outcome, Outcome::CreateBackup);
    EXPECT_FALSE(plain.pushInfo.contains(QStringLiteral("Password")));
    EXPECT_FALSE(plain.pushInfo.contains(QStringLiteral("Require")));

    state.cbRequire(true);
    state.cbOk();
    state.cpCancel();
    EXPECT_EQ(state.shownView(), QVPassWordState::CreateBackup);
    EXPECT_EQ(state.cbCancel().outcome, Outcome::Close);
    EXPECT_EQ(QVPassWordState(99, {}).shownView(), QVPassWordState::CreateBackup);
}

TEST(PassWordState, passwordRequired)
{
    struct Case
    {
        const char* name;
        QString typed;
        Outcome outcome;
        int error;
    };
    const QList<Case> cases{
        {"empty", QString(), Outcome::None, QVPassWordState::NotMatch},
        {"blanks only", QStringLiteral("   "), Outcome::None, QVPassWordState::NotMatch},
        {"wrong", QStringLiteral("abcd1235"), Outcome::None, QVPassWordState::Incorrect},
        {"a prefix", QStringLiteral("abcd"), Outcome::None, QVPassWordState::Incorrect},
        {"right, trimmed", QStringLiteral(" abcd1234 "), Outcome::PasswordRequire, 0},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        QVPassWordState state(QVPassWordState::PasswordRequire, protectedBackup);
        ASSERT_EQ(state.shownView(), QVPassWordState::PasswordRequire);
        state.setText(Field::RequirePassword, entry.typed);
        EXPECT_EQ(state.okEnabled(QVPassWordState::PasswordRequire), !entry.typed.trimmed().isEmpty());
        const auto result = state.prOk();
        EXPECT_EQ(result.outcome, entry.outcome);
        EXPECT_EQ(state.error(), entry.error);
        if (entry.outcome == Outcome::PasswordRequire) {
            EXPECT_EQ(result.pushInfo.value(QStringLiteral("Password")).toString(), QStringLiteral("abcd1234"));
            EXPECT_TRUE(state.pushInfo().isEmpty());
            EXPECT_TRUE(state.text(Field::RequirePassword).isEmpty());
        }
    }
    // The opener's check decides, not the dictionary.
    QVPassWordState checked(QVPassWordState::PasswordRequire, {},
                            [](const QString& typed) { return typed == QLatin1String("hash0k"); });
    checked.setText(Field::RequirePassword, QStringLiteral("hash0k"));
    EXPECT_EQ(checked.prOk().outcome, Outcome::PasswordRequire);
    EXPECT_EQ(checked.prCancel().outcome, Outcome::Close);
}

TEST(PassWordState, editBackupTurnsProtectionOffOnlyWithTheCurrentPassword)
{
    struct Case
    {
        const char* name;
        QString typed;
        bool turnedOff;
    };
    const QList<Case> cases{
        {"empty", QString(), false},
        {"wrong", QStringLiteral("nope1234"), false},
        {"right", QStringLiteral("abcd1234"), true},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        QVPassWordState state(QVPassWordState::EditBackup, protectedBackup);
        EXPECT_TRUE(state.editRequire());
        EXPECT_TRUE(state.changePasswordEnabled());
        state.ebRequire(false);
        ASSERT_EQ(state.shownView(), QVPassWordState::TurnOffRequire);
        state.setText(Field::TurnOffPassword, entry.typed);
        const auto result = state.toOk();
        if (entry.turnedOff) {
            EXPECT_EQ(result.outcome, Outcome::TurnOnOrOff);
            EXPECT_FALSE(result.pushInfo.value(QStringLiteral("Require")).toBool());
            EXPECT_FALSE(result.pushInfo.contains(QStringLiteral("Password")));
            EXPECT_EQ(state.shownView(), QVPassWordState::EditBackup);
            EXPECT_FALSE(state.editRequire());
        } else {
            EXPECT_EQ(result.outcome, Outcome::None);
            EXPECT_EQ(state.error(), QVPassWordState::OldIncorrect);
            // Cancelling the turn-off view checks the box again.
            state.toCancel();
            EXPECT_EQ(state.shownView(), QVPassWordState::EditBackup);
            EXPECT_TRUE(state.editRequire());
        }
    }
}

TEST(PassWordState, editBackupTurnsProtectionOnAndCancelUnchecks)
{
    QVariantMap unprotected = protectedBackup;
    unprotected.insert(QStringLiteral("Require"), false);
    unprotected.remove(QStringLiteral("Password"));
    QVPassWordState state(QVPassWordState::EditBackup, unprotected);
    EXPECT_FALSE(state.changePasswordEnabled());
    state.ebRequire(true);
    ASSERT_EQ(state.shownView(), QVPassWordState::CreatePassword);
    state.cpCancel();
    EXPECT_EQ(state.shownView(), QVPassWordState::EditBackup);
    EXPECT_FALSE(state.editRequire());

    state.ebRequire(true);
    state.setText(Field::CreatePassword, QStringLiteral("newpass1"));
    state.setText(Field::CreateReenter, QStringLiteral("newpass1"));
    EXPECT_TRUE(state.okEnabled(QVPassWordState::CreatePassword));
    const auto result = state.cpOk();
    EXPECT_EQ(result.outcome, Outcome::TurnOnOrOff);
    EXPECT_TRUE(result.pushInfo.value(QStringLiteral("Require")).toBool());
    EXPECT_TRUE(state.editRequire());
    EXPECT_EQ(state.ebOk().outcome, Outcome::EditUnchanged);
}

TEST(PassWordState, changePasswordRules)
{
    struct Case
    {
        const char* name;
        QString old;
        QString password;
        QString reentered;
        int error;
    };
    const QList<Case> cases{
        {"wrong old password", QStringLiteral("nope"), QStringLiteral("fresh123"), QStringLiteral("fresh123"),
         QVPassWordState::OldIncorrect},
        {"empty old password", QString(), QStringLiteral("fresh123"), QStringLiteral("fresh123"),
         QVPassWordState::OldIncorrect},
        {"invalid character", QStringLiteral("abcd1234"), QStringLiteral("fre$h123"), QStringLiteral("fresh123"),
         QVPassWordState::InvalidCharacter},
        {"too short", QStringLiteral("abcd1234"), QStringLiteral("abc"), QStringLiteral("abc"),
         QVPassWordState::InvalidLength},
        {"not matching", QStringLiteral("abcd1234"), QStringLiteral("fresh123"), QStringLiteral("fresh124"),
         QVPassWordState::NotMatch},
        {"changed", QStringLiteral("abcd1234"), QStringLiteral("fresh123"), QStringLiteral("fresh123"), 0},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        QVPassWordState state(QVPassWordState::EditBackup, protectedBackup);
        state.ebChangePassword();
        ASSERT_EQ(state.shownView(), QVPassWordState::ChangePassword);
        state.setText(Field::ChangeOld, entry.old);
        state.setText(Field::ChangeNew, entry.password);
        state.setText(Field::ChangeReenter, entry.reentered);
        EXPECT_EQ(state.okEnabled(QVPassWordState::ChangePassword), !entry.old.isEmpty());
        const auto result = state.cOk();
        EXPECT_EQ(state.error(), entry.error);
        if (entry.error) {
            EXPECT_EQ(result.outcome, Outcome::None);
            EXPECT_EQ(state.shownView(), QVPassWordState::ChangePassword);
        } else {
            EXPECT_EQ(result.outcome, Outcome::PasswordChanged);
            EXPECT_EQ(result.pushInfo.value(QStringLiteral("Password")).toString(), QStringLiteral("fresh123"));
            EXPECT_EQ(state.shownView(), QVPassWordState::EditBackup);
            EXPECT_TRUE(state.text(Field::ChangeNew).isEmpty());
        }
    }
}

TEST(PasswordFormatter, refusesACharacterOutsideTheSixtyTwoButNoLength)
{
    PasswordFormatter formatter;
    struct Case
    {
        QString text;
        QValidator::State state;
    };
    const QList<Case> cases{
        {QString(24, QLatin1Char('a')) + u'Z', QValidator::Acceptable}, // a 25th allowed character
        {QStringLiteral("abc d"), QValidator::Invalid},
        {QStringLiteral("abc!"), QValidator::Invalid},
        {QStringLiteral("caf\u00e9"), QValidator::Invalid},
        {QString(), QValidator::Acceptable},
    };
    for (Case entry : cases) {
        SCOPED_TRACE(qPrintable(entry.text));
        int position = 0;
        EXPECT_EQ(formatter.validate(entry.text, position), entry.state);
    }
    QString error;
    EXPECT_FALSE(PasswordFormatter::isPartialStringValid(QStringLiteral("-"), &error));
    EXPECT_EQ(error, QStringLiteral("Non-legally imported"));
    EXPECT_TRUE(PasswordFormatter::isPartialStringValid(QStringLiteral("Q9"), &error));
    EXPECT_TRUE(error.isNull());
}
