#pragma once
// The About view: the splash picture with the product's name, the version,
// copyright and terms, run in a modal window that a click closes.
#include "QVOBLSplashViewController.h"
#include "QVWindowViewController.h"

class QVOBLAboutViewController : public QVWindowViewController
{
    Q_OBJECT
public:
    QVOBLAboutViewController();

    QLabel* nameField() const { return m_fields.nameField; }
    QLabel* versionField() const { return m_fields.versionField; }
    QLabel* copyrightField() const { return m_fields.copyrightField; }
    QLabel* termsField() const { return m_fields.termsField; }
    QPushButton* helpButn() const { return m_fields.helpButn; }
    QPushButton* displayButn() const { return m_fields.displayButn; }

    void help();

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    QVOBLSplashFields m_fields;
};
