#include "PCTransferIntroduceWindowController.h"

#include "OBLLocalization.h"
#include "PCTransferEnterViewController.h"
#include "VersionNumber.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

QString tiIntroText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QString::fromLatin1(key));
}

} // namespace

PCTransferIntroduceWindowController::PCTransferIntroduceWindowController()
    : PCTransferModalWindowController(QString::fromLatin1(nibName))
{
}

void PCTransferIntroduceWindowController::loadWindow(QDialog& window)
{
    window.setFixedSize(windowWidth, windowHeight);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    m_background = new QWidget(&window);
    m_background->setObjectName(QStringLiteral("background"));
    m_background->setAutoFillBackground(true);
    QPalette white = m_background->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_background->setPalette(white);
    // The step views fill the background, the one shown last on top and
    // alone in sight: each is a page with buttons of its own, and two drawn
    // at once would offer two Cancels and two Nexts.
    auto* hosted = new QStackedLayout(m_background);
    hosted->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_background);

    m_introduceView = new QWidget;
    m_introduceView->setObjectName(QStringLiteral("introduceView"));
    auto* introduction = new QVBoxLayout(m_introduceView);
    const auto label = [&](const char* name, const char* key) {
        auto* field = new QLabel(tiIntroText(key), m_introduceView);
        field->setObjectName(QString::fromLatin1(name));
        field->setWordWrap(true);
        QPalette black = field->palette();
        black.setColor(QPalette::WindowText, Qt::black);
        field->setPalette(black);
        introduction->addWidget(field);
    };
    label("topTitleForBackUpField", "Backup_iPhone");
    label("discriptionBackUpField", "Plugin_iPhone");
    auto* picture = new QLabel(m_introduceView);
    picture->setObjectName(QStringLiteral("introductionBackUpImageView"));
    picture->setPixmap(QPixmap::fromImage(VersionNumber::iTunesbackupImage()));
    picture->setAlignment(Qt::AlignCenter);
    introduction->addWidget(picture, 1);
    label("bottomTitleBackUpField", "Reconnect_Zelto");
    auto* buttons = new QHBoxLayout;
    auto* cancelButton = new QPushButton(tiIntroText("Cancel"), m_introduceView);
    cancelButton->setObjectName(QStringLiteral("cancleBackUpButton"));
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    auto* nextButton = new QPushButton(tiIntroText("Next"), m_introduceView);
    nextButton->setObjectName(QStringLiteral("nextBackUpButton"));
    connect(nextButton, &QPushButton::clicked, this, [this] { ok(); });
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    buttons->addWidget(nextButton);
    introduction->addLayout(buttons);
}

void PCTransferIntroduceWindowController::windowDidLoad()
{
    showStep(m_introduceView);
    ok();
}

void PCTransferIntroduceWindowController::showStep(QWidget* step)
{
    if (!m_background || !step)
        return;
    auto* steps = static_cast<QStackedLayout*>(m_background->layout());
    if (steps->indexOf(step) < 0) {
        step->setParent(m_background);
        steps->addWidget(step);
    }
    steps->setCurrentWidget(step);
    step->show();
}

void PCTransferIntroduceWindowController::ok()
{
    if (m_enterview)
        m_enterview->doWindowNext();
}
