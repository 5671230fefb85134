#include "PCSettingViewController.h"

#include "OBLLocalization.h"
#include "OBLViewFrame.h"
#include "PCAudioSettingView.h"
#include "PCBackgroundView.h"
#include "PCCDRipperSettingView.h"
#include "PCGallerySettingView.h"
#include "PCGeneralSettingView.h"
#include "PCImportSettingView.h"
#include "PCTitleButton.h"
#include "PCMusicSettingView.h"
#include "PCPhotoSettingView.h"
#include "PCStdButton.h"
#include "PCVideoSettingView.h"

#include <QApplication>
#include <QFont>
#include <QStackedWidget>

namespace {

// The page as drawn (y-up frames).
constexpr int settingPageWidth = 820;
constexpr int settingPageHeight = 560;
constexpr QRectF settingTitleFrame{20, 516, 300, 28};
constexpr QRectF settingGroupFrame{20, 60, 200, 440};
constexpr QRectF settingTabFrame{236, 60, 564, 440};
constexpr QRectF settingOkFrame{710, 16, 90, 28};
constexpr qreal settingPaneButtonHeight = 40;
constexpr int settingAlignLeft = 0;

QString settingText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

QFont settingSystemFont(int size, bool bold = false)
{
    QFont font = QApplication::font();
    font.setPixelSize(int(size)); // one point is one pixel
    font.setBold(bold);
    return font;
}

} // namespace

PCSettingViewController::PCSettingViewController() : PCSettingViewController(QString::fromLatin1(nibName)) {}

PCSettingViewController::PCSettingViewController(const QString& nibName) : m_nibName(nibName) {}

PCSettingViewController::~PCSettingViewController() = default;

QList<PCTitleButton*> PCSettingViewController::paneButtons() const
{
    return {m_musicButn, m_galleryButn, m_audioButn, m_photoButn,
            m_videoButn, m_importButn,  m_generalButn, m_ripperButn};
}

std::unique_ptr<QWidget> PCSettingViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(m_nibName);
    view->resize(settingPageWidth, settingPageHeight);
    QWidget* page = view.get(); // every child below is owned by the page

    m_okButn = new PCStdButton(page);
    m_okButn->setObjectName(QStringLiteral("okButn"));
    m_okButn->setTitle(settingText("OK"));
    connect(m_okButn, &PCStdButton::clicked, this, [this] { ok(m_okButn); });
    m_groupView = new PCBackgroundView(page);
    m_groupView->setObjectName(QStringLiteral("groupView"));
    m_groupView->setBackgroundColor(QColor::fromRgbF(1, 1, 1, 1));

    m_titleButn = new PCTitleButton(page);
    m_titleButn->setObjectName(QStringLiteral("titleButn"));
    m_titleButn->setTitleColor(Qt::black, PCTitleButton::defaultHighlightColor());
    m_titleButn->setTitle(settingText("SETTINGS"), settingSystemFont(12, true), settingAlignLeft);
    m_titleButn->setState(1);
    connect(m_titleButn, &PCTitleButton::clicked, this, [this] { title(m_titleButn); });

    m_settingTab = new QStackedWidget(page);
    m_settingTab->setObjectName(QStringLiteral("settingTab"));
    m_musicSettingView = new PCMusicSettingView();
    m_gallerySettingView = new PCGallerySettingView();
    m_audioSettingView = new PCAudioSettingView();
    m_audioRipperSettingView = new PCCDRipperSettingView();
    QWidget* const panes[] = {m_musicSettingView, m_gallerySettingView, m_audioSettingView,
                              new PCPhotoSettingView(),  new PCVideoSettingView(), new PCImportSettingView(),
                              new PCGeneralSettingView(), m_audioRipperSettingView};
    for (QWidget* pane : panes)
        m_settingTab->addWidget(pane); // the tab view takes them

    // Placed first: the pane buttons are framed in the column's height.
    const std::pair<QWidget*, QRectF> placed[] = {
        {m_titleButn, settingTitleFrame},
        {m_groupView, settingGroupFrame},
        {m_settingTab, settingTabFrame},
        {m_okButn, settingOkFrame},
    };
    for (const auto& [widget, frame] : placed)
        OBLViewFrame::setFrame(widget, frame);

    // Set up in the order general, gallery, music, photo, video, import,
    // audio, ripper; laid out in tab order.
    struct Pane
    {
        QPointer<PCTitleButton>* button;
        const char* objectName;
        const char* titleKey;
        void (PCSettingViewController::*action)(QObject*);
        int tab;
    };
    const Pane setUpOrder[] = {
        {&m_generalButn, "generalButn", "SETTING_GENERAL", &PCSettingViewController::general, TabGeneral},
        {&m_galleryButn, "galleryButn", "SETTING_GALLERYLIBRARY", &PCSettingViewController::gallery, TabGallery},
        {&m_musicButn, "musicButn", "SETTING_MUSICLIBRARY", &PCSettingViewController::music, TabMusic},
        {&m_photoButn, "photoButn", "SETTING_PHOTO", &PCSettingViewController::photo, TabPhoto},
        {&m_videoButn, "videoButn", "SETTING_VIDEO", &PCSettingViewController::video, TabVideo},
        {&m_importButn, "importButn", "SETTING_IMPORT", &PCSettingViewController::import, TabImport},
        {&m_audioButn, "audioButn", "SETTING_AUDIO", &PCSettingViewController::audio, TabAudio},
        {&m_ripperButn, "ripperButn", "SETTING_RIPCD", &PCSettingViewController::ripper, TabRipper},
    };
    for (const Pane& pane : setUpOrder) {
        auto* button = new PCTitleButton(m_groupView);
        button->setObjectName(QLatin1String(pane.objectName));
        button->setTitleColor(Qt::black, PCTitleButton::defaultHighlightColor());
        button->setTitle(settingText(pane.titleKey), settingSystemFont(16), settingAlignLeft);
        *pane.button = button;
        const auto action = pane.action;
        connect(button, &PCTitleButton::clicked, this, [this, button, action] { (this->*action)(button); });
        const qreal top = settingGroupFrame.height() - 12 - settingPaneButtonHeight * (pane.tab + 1);
        OBLViewFrame::setFrame(button, QRectF(12, top, settingGroupFrame.width() - 24, settingPaneButtonHeight - 4));
    }

    return view;
}

void PCSettingViewController::viewDidLoad()
{
    openPane(TabMusic, true);
}

void PCSettingViewController::activatePaneView(int tab)
{
    switch (tab) {
    case TabMusic:
        m_musicSettingView->activate();
        break;
    case TabGallery:
        m_gallerySettingView->activate();
        break;
    case TabAudio:
        m_audioSettingView->activate();
        break;
    case TabRipper:
        m_audioRipperSettingView->activate();
        break;
    default:
        break;
    }
}

void PCSettingViewController::openPane(int tab, bool activateLast)
{
    view();
    if (!activateLast)
        activatePaneView(tab);
    const QList<PCTitleButton*> buttons = paneButtons();
    for (int index = 0; index < buttons.size(); ++index)
        buttons.at(index)->setState(index == tab ? 1 : 0);
    m_settingTab->setCurrentIndex(tab);
    if (activateLast)
        activatePaneView(tab);
}

void PCSettingViewController::activate()
{
    PCMediaViewController::activate();
    openPane(TabMusic, true);
}

void PCSettingViewController::music(QObject*)
{
    openPane(TabMusic, false);
}

void PCSettingViewController::gallery(QObject*)
{
    openPane(TabGallery, false);
}

void PCSettingViewController::audio(QObject*)
{
    openPane(TabAudio, false);
}

void PCSettingViewController::photo(QObject*)
{
    openPane(TabPhoto, false);
}

void PCSettingViewController::video(QObject*)
{
    openPane(TabVideo, false);
}

void PCSettingViewController::import(QObject*)
{
    openPane(TabImport, false);
}

void PCSettingViewController::general(QObject*)
{
    openPane(TabGeneral, false);
}

void PCSettingViewController::ripper(QObject*)
{
    openPane(TabRipper, false);
}

void PCSettingViewController::title(QObject*)
{
    view();
    m_titleButn->setState(1);
}

void PCSettingViewController::ok(QObject*)
{
    if (m_settingDelegate && m_settingDelegate->respondsToSettingFinished())
        m_settingDelegate->settingFinished(this);
}

void PCSettingViewController::enterSettings(int item)
{
    switch (item) {
    case 0:
        general();
        break;
    case 1:
        music();
        break;
    case 2:
        gallery();
        break;
    default:
        break;
    }
}

void PCSettingViewController::updateBackState(int status)
{
    setActivateStatus(status);
}
