#pragma once
// The header above a firmware window's device table: the titles of its
// four columns in white over the header artwork, framed by a table corner
// view. A title wider than its field (in the bold 14-point system font)
// shows in full as the field's tool tip.
//
// Main thread only.
#include "OBLViewController.h"

#include <QPointer>

class PCTableCornerView;
class QLabel;

class PCTableViewBackgroundViewController : public OBLViewController
{
    Q_OBJECT
public:
    explicit PCTableViewBackgroundViewController(QObject* parent = nullptr);
    ~PCTableViewBackgroundViewController() override;

    // The fields once the view is loaded; null before.
    QLabel* imageView() const { return m_imageView; }
    QLabel* deviceNameField() const { return m_deviceNameField; }
    QLabel* phoneNumberField() const { return m_phoneNumberField; }
    QLabel* statusField() const { return m_statusField; }
    QLabel* versionField() const { return m_versionField; }
    PCTableCornerView* backgroundView() const;

    // The header as laid out: its height, and the title fields from the
    // left, each as wide as its column.
    static constexpr int headerHeight = 24;
    static constexpr int deviceNameWidth = 170;
    static constexpr int phoneNumberWidth = 130;
    static constexpr int statusWidth = 150;
    static constexpr int versionWidth = 100;

protected:
    std::unique_ptr<QWidget> loadView() override;
    void viewDidLoad() override;

private:
    QPointer<QLabel> m_imageView;
    QPointer<QLabel> m_deviceNameField;
    QPointer<QLabel> m_phoneNumberField;
    QPointer<QLabel> m_statusField;
    QPointer<QLabel> m_versionField;
    QPointer<PCTableCornerView> m_backgroundView;
};
