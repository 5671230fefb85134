#include "PCSplashWindowController.h"

#include "OBLBundle.h"
#include "OBLLocalization.h"
#include "OBLPresenter.h"
#include "OBLUserDefaults.h"
#include "PCSplashView.h"
#include "PCSplashWindow.h"
#include "PCStdTitleButton.h"
#include "QVOBLSplashViewController.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QLabel* splashLineIn(QWidget* parent, const QString& text, const QColor& colour)
{
    auto* label = new QLabel(text, parent); // owned by the window
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

PCSplashWindowController::PCSplashWindowController() = default;

PCSplashWindowController::~PCSplashWindowController() = default;

PCSplashWindow* PCSplashWindowController::window()
{
    if (!m_window) {
        m_ownedWindow = std::make_unique<PCSplashWindow>();
        m_window = m_ownedWindow.get();
        m_window->setEndSplashWindow([this] { endSplashWindow(); });
        windowDidLoad();
    }
    return m_window;
}

void PCSplashWindowController::windowDidLoad()
{
    PCSplashWindow* shell = m_window;
    shell->setObjectName(QString::fromLatin1(windowKey));
    auto* picture = new PCSplashView(shell); // owned by the window
    const QSize size = picture->splashImage().size();
    shell->setFixedSize(size);
    picture->setGeometry(QRect(QPoint(0, 0), size));
    auto* layout = new QVBoxLayout(picture);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->addStretch(3);
    m_versionField = splashLineIn(picture, QVOBLSplashFields::versionText(OBLBundle::mainBundle().infoDictionary()),
                            Qt::black);
    layout->addWidget(m_versionField);
    layout->addStretch(1);
    const QColor grey(168, 168, 168);
    m_copyrightField =
        splashLineIn(picture, OBLLocalization::localizedString(QStringLiteral("StartPage_copyright")), grey);
    layout->addWidget(m_copyrightField);
    m_termsField = splashLineIn(picture, OBLLocalization::localizedString(QStringLiteral("StartPage_Useof")), grey);
    layout->addWidget(m_termsField);
    m_helpButn = new QPushButton(OBLLocalization::localizedString(QStringLiteral("Help_Manual")), picture);
    m_helpButn->hide();
    connect(m_helpButn, &QPushButton::clicked, this, &PCSplashWindowController::help);
    m_displayButn = new PCStdTitleButton(picture);
    // The product's name is the same in every language.
    m_displayButn->setTitle(QStringLiteral("Orbilo"));
    m_displayButn->hide();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        shell->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
    }
}

void PCSplashWindowController::runSplashWindow(bool about)
{
    window()->setIsAbout(about);
    if (!about) {
        m_window->setWindowModality(Qt::NonModal);
        m_window->show();
        m_window->raise();
        return;
    }
    OBLPresenter::shared()->runModalWindow(
        QString::fromLatin1(windowKey),
        [this]() -> std::unique_ptr<QDialog> {
            window();
            return std::move(m_ownedWindow);
        },
        0);
}

void PCSplashWindowController::endSplashWindow()
{
    if (!m_window)
        return;
    if (m_ownedWindow) // the launch form, shown by itself
        m_window->close();
    else
        m_window->done(0);
}

QUrl PCSplashWindowController::helpPage()
{
    return QUrl(OBLUserDefaults::objectForKey(QString::fromLatin1(helpPageKey)).toString());
}

void PCSplashWindowController::help()
{
    const QUrl page = helpPage();
    if (!page.isEmpty())
        OBLPresenter::shared()->openUrl(page);
}
