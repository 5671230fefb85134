#pragma once
// The splash's content: the splash picture with the product's name, the
// version, copyright and terms texts and the loading line; a help button and the product-name
// button are there but hidden. The About view shows the same texts
// without the loading line.
#include "OBLViewController.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVariantMap>

// The texts and buttons the splash and the About view share.
struct QVOBLSplashFields
{
    QPointer<QLabel> nameField;
    QPointer<QLabel> versionField;
    QPointer<QLabel> copyrightField;
    QPointer<QLabel> termsField;
    QPointer<QPushButton> helpButn;
    QPointer<QPushButton> displayButn;
    QPointer<QLabel> loadingField; // the splash only

    // Main thread: a view of the splash picture's size holding the fields;
    // withLoading adds the loading line.
    std::unique_ptr<QWidget> makeView(bool withLoading);
    // The localised version line: "StartPage_Version" with the version of
    // the information list (the application's own by default).
    static QString versionText();
    static QString versionText(const QVariantMap& infoDictionary);
    // Opens the product's online questions and answers in the browser.
    static void openHelp();
};

class QVOBLSplashViewController : public OBLViewController
{
    Q_OBJECT
public:
    // The splash picture's size, which is the view's.
    static constexpr int splashWidth = 480;
    static constexpr int splashHeight = 300;

    QVOBLSplashViewController();
    ~QVOBLSplashViewController() override;

    QLabel* nameField() const { return m_fields.nameField; }
    QLabel* versionField() const { return m_fields.versionField; }
    QLabel* copyrightField() const { return m_fields.copyrightField; }
    QLabel* termsField() const { return m_fields.termsField; }
    QPushButton* helpButn() const { return m_fields.helpButn; }
    QPushButton* displayButn() const { return m_fields.displayButn; }
    QLabel* loadingField() const { return m_fields.loadingField; }

    void help();

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    QVOBLSplashFields m_fields;
};
