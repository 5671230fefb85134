#include "QVOBLSplashViewController.h"

#include "OBLBundle.h"
#include "OBLLocalization.h"
#include "OBLPresenter.h"

#include <QLabel>
#include <QFont>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kHelpPage = QStringLiteral("https://www.zelto.com/support/orbilo/faq");

// The splash picture under the texts.
class SplashBackground : public QWidget
{
public:
    SplashBackground() : m_image(QStringLiteral(":/images/bg_splash.png")) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawPixmap(rect(), m_image);
    }

private:
    QPixmap m_image;
};

QLabel* whiteLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent); // owned by the view
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

} // namespace

std::unique_ptr<QWidget> QVOBLSplashFields::makeView(bool withLoading)
{
    auto view = std::make_unique<SplashBackground>();
    view->setFixedSize(QVOBLSplashViewController::splashWidth, QVOBLSplashViewController::splashHeight);
    auto* layout = new QVBoxLayout(view.get()); // owned by the view
    layout->setContentsMargins(24, 24, 24, 16);
    layout->addStretch(3);
    // The picture carries no name: the product's is written over it, the
    // same in every language.
    nameField = whiteLabel(QStringLiteral("Orbilo"), view.get());
    QFont nameFont = nameField->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 2.4);
    nameFont.setBold(true);
    nameField->setFont(nameFont);
    layout->addWidget(nameField);
    versionField = whiteLabel(versionText(), view.get());
    layout->addWidget(versionField);
    layout->addStretch(1);
    if (withLoading) {
        loadingField = whiteLabel(OBLLocalization::localizedString(QStringLiteral("Splash_InitContent")), view.get());
        layout->addWidget(loadingField);
    }
    copyrightField = whiteLabel(OBLLocalization::localizedString(QStringLiteral("StartPage_copyright")), view.get());
    layout->addWidget(copyrightField);
    termsField = whiteLabel(OBLLocalization::localizedString(QStringLiteral("StartPage_Useof")), view.get());
    layout->addWidget(termsField);
    helpButn = new QPushButton(OBLLocalization::localizedString(QStringLiteral("Help_Manual")), view.get());
    helpButn->hide();
    QObject::connect(helpButn, &QPushButton::clicked, [] { openHelp(); });
    // The product's name is the same in every language.
    displayButn = new QPushButton(QStringLiteral("Orbilo"), view.get());
    displayButn->hide();
    return view;
}

QString QVOBLSplashFields::versionText()
{
    return versionText(OBLBundle::mainBundle().infoDictionary());
}

QString QVOBLSplashFields::versionText(const QVariantMap& infoDictionary)
{
    const QString version = infoDictionary.value(QStringLiteral("CFBundleVersion")).toString();
    return OBLLocalization::localizedString(QStringLiteral("StartPage_Version")).replace(QLatin1String("%@"), version);
}

void QVOBLSplashFields::openHelp()
{
    OBLPresenter::shared()->openUrl(QUrl(kHelpPage));
}

QVOBLSplashViewController::QVOBLSplashViewController() = default;

QVOBLSplashViewController::~QVOBLSplashViewController() = default;

std::unique_ptr<QWidget> QVOBLSplashViewController::loadView()
{
    return m_fields.makeView(true);
}

void QVOBLSplashViewController::help()
{
    QVOBLSplashFields::openHelp();
}
