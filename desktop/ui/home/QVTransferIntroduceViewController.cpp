#include "QVTransferIntroduceViewController.h"

#include "OBLLocalization.h"
#include "QVTransferViewController.h"
#include "VersionNumber.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString introText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

} // namespace

std::unique_ptr<QWidget> QVTransferIntroduceViewController::loadView()
{
    setShowWindow(true);
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("QVTransferIntroduceView"));
    view->setMinimumSize(640, 480);
    auto* layout = new QVBoxLayout(view.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_background = new QWidget(view.get());
    m_background->setObjectName(QStringLiteral("background"));
    m_background->setAutoFillBackground(true);
    QPalette palette = m_background->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_background->setPalette(palette);
    // The migration views fill the background, one at a time.
    auto* hosted = new QVBoxLayout(m_background);
    hosted->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_background);

    m_introduceView = new QWidget(m_background);
    m_introduceView->setObjectName(QStringLiteral("introduceView"));
    auto* introduction = new QVBoxLayout(m_introduceView);
    const auto label = [&](const char* name, const char* key) {
        auto* field = new QLabel(introText(key), m_introduceView);
        field->setObjectName(QString::fromLatin1(name));
        field->setWordWrap(true);
        introduction->addWidget(field);
        return field;
    };
    label("topTitleForBackUpField", "Backup_iPhone_Title");
    label("discriptionBackUpField", "Backup_iPhone_Description");
    auto* picture = new QLabel(m_introduceView);
    picture->setObjectName(QStringLiteral("introductionBackUpImageView"));
    picture->setPixmap(QPixmap::fromImage(VersionNumber::iTunesbackupImage()));
    picture->setAlignment(Qt::AlignCenter);
    introduction->addWidget(picture, 1);
    label("bottomTitleBackUpField", "Reconnect_Zelto");
    auto* buttons = new QHBoxLayout;
    auto* cancelButton = new QPushButton(introText("Cancel"), m_introduceView);
    cancelButton->setObjectName(QStringLiteral("cancleBackUpButton"));
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    auto* nextButton = new QPushButton(introText("Next"), m_introduceView);
    nextButton->setObjectName(QStringLiteral("nextBackUpButton"));
    connect(nextButton, &QPushButton::clicked, this, [this] { ok(); });
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    buttons->addWidget(nextButton);
    introduction->addLayout(buttons);
    hosted->addWidget(m_introduceView);

    // The page replaces the introduction by its own views right away.
    if (m_enterview)
        m_enterview->doWindowNext();
    return view;
}

void QVTransferIntroduceViewController::ok()
{
    if (m_enterview)
        m_enterview->doWindowNext();
}
