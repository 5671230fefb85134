#include "PCTableViewBackgroundViewController.h"

#include "HubrixConstants.h"
#include "NSImage_Utility.h"
#include "PCFOTAError.h"
#include "PCTableCornerView.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

namespace {

constexpr int headerFieldMargin = 5;

QLabel* headerTitleField(QWidget* header, const char* name, int x, int width)
{
    auto* field = new QLabel(header);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(x, 0, width, PCTableViewBackgroundViewController::headerHeight);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return field;
}

void setHeaderTitle(QLabel* field, const QString& key, const QString& defaultText)
{
    const QString title = PCFOTAError::localizedText(key, defaultText);
    QPalette palette = field->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    field->setPalette(palette);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(14);
    font.setBold(true);
    field->setFont(font);
    field->setText(title);
    // The field cuts a wider title; the tip shows it whole.
    if (HubrixConstants::widthOfString(title, &font) > field->width())
        field->setToolTip(title);
}

} // namespace

PCTableViewBackgroundViewController::PCTableViewBackgroundViewController(QObject* parent) : OBLViewController(parent)
{
}

PCTableViewBackgroundViewController::~PCTableViewBackgroundViewController() = default;

PCTableCornerView* PCTableViewBackgroundViewController::backgroundView() const
{
    return m_backgroundView;
}

std::unique_ptr<QWidget> PCTableViewBackgroundViewController::loadView()
{
    auto header = std::make_unique<QWidget>();
    header->setObjectName(QStringLiteral("PCTableViewBackgroundViewController"));
    int x = headerFieldMargin;
    const auto nextField = [&](const char* name, int width) {
        QLabel* field = headerTitleField(header.get(), name, x, width);
        x += width + headerFieldMargin;
        return field;
    };
    m_imageView = new QLabel(header.get());
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_imageView->setScaledContents(true);
    m_imageView->setPixmap(QPixmap::fromImage(imageNamed_2(QStringLiteral("th-center2"))));
    m_deviceNameField = nextField("deviceNameField", deviceNameWidth);
    m_phoneNumberField = nextField("phoneNumberField", phoneNumberWidth);
    m_statusField = nextField("statusField", statusWidth);
    m_versionField = nextField("versionField", versionWidth);
    m_backgroundView = new PCTableCornerView(header.get());
    m_backgroundView->setObjectName(QStringLiteral("backgroundView"));
    header->resize(x, headerHeight);
    m_imageView->setGeometry(0, 0, x, headerHeight);
    m_backgroundView->setGeometry(0, 0, x, headerHeight);
    // The artwork at the back, the frame over it, the titles on top.
    m_imageView->lower();
    m_backgroundView->stackUnder(m_deviceNameField);
    return header;
}

void PCTableViewBackgroundViewController::viewDidLoad()
{
    setHeaderTitle(m_deviceNameField, QStringLiteral("Device_Name"), QStringLiteral("Device Name"));
    setHeaderTitle(m_phoneNumberField, QStringLiteral("Phone_Number"), QStringLiteral("Phone Number"));
    setHeaderTitle(m_statusField, QStringLiteral("Device_Status"), QStringLiteral("Status"));
    setHeaderTitle(m_versionField, QStringLiteral("Device_Version"), QStringLiteral("Version"));
}
