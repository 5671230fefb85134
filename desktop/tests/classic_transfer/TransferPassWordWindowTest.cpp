// The older window's backup password window over the Home area's password
// rules: the panels as the user reaches them, the error each entry shows,
// what the delegate is handed, and that the window keeps no password once
// the delegate has answered.
#include "TransferTestSupport.h"

#include "PCStdCheckBox.h"

using namespace transfertest;

namespace {

struct Recorder : PCPassWordWindowControllerDeleagte
{
    void cbOKDelegate(PCPassWordWindowController& w, const QVariantMap& data) override { note("cb", w, data); }
    void prOKDelegate(PCPassWordWindowController& w, const QVariantMap& data) override { note("pr", w, data); }
    void toOKDelegate(PCPassWordWindowController& w, const QVariantMap& data) override { note("to", w, data); }
    void cOKDelegate(PCPassWordWindowController& w, const QVariantMap& data) override { note("c", w, data); }
    void ebOKDelegate(PCPassWordWindowController& w, const QVariantMap& data) override { note("eb", w, data); }
    void note(const char* what, PCPassWordWindowController& window, const QVariantMap& data)
    {
        calls << QString::fromLatin1(what);
        handed = data;
        window.closeWindow();
    }
    QStringList calls;
    QVariantMap handed;
};

using Script = std::function<void(QDialog&)>;

class TransferPassWordWindow : public TransferPageTest
{
protected:
    // Runs the window of a view type with a script; answers the error shown
    // last in the named field.
    QString run(int viewType, const QVariantMap& input, const Script& script, const char* errorField)
    {
        window = std::make_unique<PCPassWordWindowController>(
            QString::fromLatin1(PCPassWordWindowController::nibName), viewType, input);
        window->setPasswordWindowDelegate(&recorder);
        QString error;
        presenter->answerWindow(QString::fromLatin1(PCPassWordWindowController::nibName), [&](QDialog& shown) {
            script(shown);
            error = shownError(shown, errorField);
            return shown.result();
        });
        window->runModal();
        return error;
    }

    static Script createPassword(const QString& first, const QString& second)
    {
        return [first, second](QDialog& shown) {
            press(shown, "cbRequireCheck");
            press(shown, "cbOkButn");
            type(shown, "cpPasswordFiled", first);
            type(shown, "cpRePasswordFiled", second);
            press(shown, "cpOkButn");
        };
    }

    Recorder recorder;
    std::unique_ptr<PCPassWordWindowController> window;
};

} // namespace

TEST_F(TransferPassWordWindow, newPasswordsFollowTheRules)
{
    struct Case
    {
        const char* name;
        QString first;
        QString second;
        int error; // 0: accepted
        QString handed;
    };
    const QString twenty(20, QLatin1Char('a'));
    const QString twentyOne(21, QLatin1Char('b'));
    const Case cases[] = {
        {"four", QStringLiteral("ab12"), QStringLiteral("ab12"), 0, QStringLiteral("ab12")},
        {"twenty", twenty, twenty, 0, twenty},
        {"spaces around", QStringLiteral("  ab12cd  "), QStringLiteral("ab12cd "), 0, QStringLiteral("ab12cd")},
        {"three", QStringLiteral("ab1"), QStringLiteral("ab1"), 2, {}},
        {"twenty-one", twentyOne, twentyOne, 2, {}},
        {"short and different", QStringLiteral("ab1"), QStringLiteral("zz9999"), 2, {}},
        {"different", QStringLiteral("abcd1234"), QStringLiteral("abcd1235"), 1, {}},
        {"inner space", QStringLiteral("ab cd12"), QStringLiteral("ab cd12"), 5, {}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        recorder = {};
        const QString error = run(QVPassWordState::CreateBackup, {{QStringLiteral("DeviceName"), QStringLiteral("P")}},
                                  createPassword(entry.first, entry.second), "cpErrorFiled");
        if (entry.error == 0) {
            EXPECT_EQ(recorder.calls, QStringList{QStringLiteral("cb")});
            EXPECT_EQ(recorder.handed.value(QStringLiteral("Password")).toString(), entry.handed);
            EXPECT_TRUE(recorder.handed.value(QStringLiteral("Require")).toBool());
            EXPECT_TRUE(window->pushInfo().isEmpty());
        } else {
            EXPECT_TRUE(recorder.calls.isEmpty());
            EXPECT_EQ(error, PCPassWordWindowController::errorTransferFromCode(entry.error));
        }
    }
}

TEST_F(TransferPassWordWindow, currentPasswordsAreCheckedFirst)
{
    const QVariantMap backup{{QStringLiteral("DeviceUUID"), QStringLiteral("B")},
                             {QStringLiteral("DeviceName"), QStringLiteral("P")},
                             {QStringLiteral("Require"), true},
                             {QStringLiteral("Password"), kPassword}};
    // Blanks on the password-required panel are no password at all.
    EXPECT_EQ(run(QVPassWordState::PasswordRequire, backup,
                  [this](QDialog& shown) {
                      type(shown, "prPasswordFiled", QStringLiteral("   "));
                      // OK stays disabled for blanks; its action is asked directly.
                      EXPECT_FALSE(child<QAbstractButton>(shown, "prOkButn")->isEnabled());
                      window->prOk();
                  },
                  "prErrorFiled"),
              PCPassWordWindowController::errorTransferFromCode(1));
    // A wrong current password is told before the new ones are looked at.
    EXPECT_EQ(run(QVPassWordState::EditBackup, backup,
                  [](QDialog& shown) {
                      press(shown, "ebChangePasswordFiled");
                      type(shown, "cOldPasswordFiled", QStringLiteral("wrong99"));
                      type(shown, "cNewPasswordFiled", QStringLiteral("a b"));
                      type(shown, "cRePasswordFiled", QStringLiteral("a b"));
                      press(shown, "cOkButn");
                  },
                  "cErrorFiled"),
              PCPassWordWindowController::errorTransferFromCode(4));
    // Turning protection off with a wrong password leaves the box as it is.
    int boxState = -1;
    EXPECT_EQ(run(QVPassWordState::EditBackup, backup,
                  [&](QDialog& shown) {
                      press(shown, "ebRequireCheck");
                      type(shown, "toPasswordFiled", QStringLiteral("wrong99"));
                      press(shown, "toOkButn");
                      boxState = child<PCStdCheckBox>(shown, "ebRequireCheck")->state();
                  },
                  "toErrorFiled"),
              PCPassWordWindowController::errorTransferFromCode(4));
    EXPECT_EQ(boxState, 0);
    EXPECT_TRUE(recorder.calls.isEmpty());

    // The right one is handed on, and then forgotten by the window.
    run(QVPassWordState::EditBackup, backup,
        [](QDialog& shown) {
            press(shown, "ebRequireCheck");
            type(shown, "toPasswordFiled", QStringLiteral(" abcd1234 "));
            press(shown, "toOkButn");
        },
        "toErrorFiled");
    EXPECT_EQ(recorder.calls, QStringList{QStringLiteral("to")});
    EXPECT_FALSE(recorder.handed.value(QStringLiteral("Require")).toBool());
    EXPECT_FALSE(window->pullInfo().contains(QStringLiteral("Password")));
    EXPECT_EQ(window->pullInfo().value(QStringLiteral("DeviceUUID")).toString(), QStringLiteral("B"));
    EXPECT_TRUE(window->pushInfo().isEmpty());
}
