// The backup password dialog as its window shows it: the box is the size
// of the view it shows (not of the largest of its views), and the button
// that goes ahead is the default one, so that Return goes ahead.
#include "OBLScriptedPresenter.h"
#include "OBLTemporaryHome.h"
#include "QVPassWordViewController.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class RecordingPasswordDelegate : public QVPassWordViewControllerDeleagte
{
public:
    void cbOKDelegate(QVPassWordViewController& dialog, const QVariantMap&) override
    {
        ++created;
        dialog.closeWindow();
    }
    void prOKDelegate(QVPassWordViewController&, const QVariantMap&) override {}
    void toOKDelegate(QVPassWordViewController&, const QVariantMap&) override {}
    void cOKDelegate(QVPassWordViewController&, const QVariantMap&) override {}
    void ebOKDelegate(QVPassWordViewController& dialog, const QVariantMap&) override
    {
        ++edited;
        dialog.closeWindow();
    }
    int created = 0;
    int edited = 0;
};

template<class T>
T* named(QWidget& window, const char* name)
{
    return window.findChild<T*>(QString::fromLatin1(name));
}

} // namespace

class PassWordWindow : public OBLHomeTest
{
};

TEST_F(PassWordWindow, isTheSizeOfItsViewAndReturnGoesAhead)
{
    struct Case
    {
        int viewType;
        const char* key;
        const char* view;
        const char* go;
        const char* cancel;
        int RecordingPasswordDelegate::*answered;
    };
    const Case cases[] = {
        {QVPassWordState::CreateBackup, "Create_backup", "createBackupView", "cbOk", "cbCancel",
         &RecordingPasswordDelegate::created},
        {QVPassWordState::EditBackup, "Edit_backup", "editBackupView", "ebOk", "ebCancel",
         &RecordingPasswordDelegate::edited},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto presenter = OBLScriptedPresenter::install();
        RecordingPasswordDelegate delegate;
        auto dialog = std::make_shared<QVPassWordViewController>(
            c.viewType, QVariantMap{{QStringLiteral("DeviceName"), QStringLiteral("Zelto Z5")}});
        dialog->setPasswordWindowDelegate(&delegate);
        bool looked = false;
        presenter->answerWindow(QString::fromLatin1(c.key), [&](QDialog& window) {
            looked = true;
            window.show();
            QWidget* view = named<QWidget>(window, c.view);
            auto* go = named<QPushButton>(window, c.go);
            auto* cancel = named<QPushButton>(window, c.cancel);
            EXPECT_TRUE(view && go && cancel);
            if (!view || !go || !cancel)
                return window.result();
            EXPECT_LE(window.sizeHint().height(), view->sizeHint().height());
            EXPECT_LE(window.height(), view->sizeHint().height());
            EXPECT_TRUE(go->isDefault());
            EXPECT_FALSE(cancel->isDefault());
            QTest::keyClick(&window, Qt::Key_Return);
            return window.result();
        });
        // The program's window keeps the larger of the view's size and its
        // contents' size.
        EXPECT_EQ(dialog->view()->size(), dialog->view()->sizeHint());
        QVBackupWindowViewController::runModal(dialog, QString());
        EXPECT_TRUE(looked);
        EXPECT_EQ(delegate.*c.answered, 1);
    }
}
