#include "PCMediaEmptyViewController.h"

#include "PCGenerallyButton.h"

#include <QLabel>
#include <QVBoxLayout>

PCMediaEmptyViewController::PCMediaEmptyViewController() = default;

PCMediaEmptyViewController::~PCMediaEmptyViewController()
{
    m_importDelegate = nullptr;
}

std::unique_ptr<QWidget> PCMediaEmptyViewController::loadView()
{
    auto page = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(page.get());
    layout->addStretch();
    addContent(page.get());
    m_emptyDescriptorFiled = new QLabel(page.get());
    m_emptyTotorField = new QLabel(page.get());
    m_emptyWizardButn = new PCGenerallyButton(page.get());
    for (QLabel* field : {m_emptyDescriptorFiled, m_emptyTotorField}) {
        field->setStyleSheet(QStringLiteral("color: black;"));
        field->setAlignment(Qt::AlignCenter);
        layout->addWidget(field);
    }
    layout->addWidget(m_emptyWizardButn, 0, Qt::AlignHCenter);
    layout->addStretch();
    m_emptyWizardButn->setIsAutoResize(true);
    connect(m_emptyWizardButn, &QAbstractButton::clicked, this, [this] { importSettings(); });
    // What was set before the view existed.
    setEmptyDescriptor(m_emptyDescriptor);
    setEmptyTotor(m_emptyTotor);
    setEmptyWizard(m_emptyWizard);
    setShowEmptyWizard(m_showEmptyWizard);
    return page;
}

void PCMediaEmptyViewController::setEmptyDescriptor(const QString& text)
{
    m_emptyDescriptor = text;
    if (!text.isNull() && m_emptyDescriptorFiled)
        m_emptyDescriptorFiled->setText(text);
}

void PCMediaEmptyViewController::setEmptyTotor(const QString& text)
{
    m_emptyTotor = text;
    if (!text.isNull() && m_emptyTotorField)
        m_emptyTotorField->setText(text);
}

void PCMediaEmptyViewController::setEmptyWizard(const QString& title)
{
    m_emptyWizard = title;
    if (!title.isNull() && m_emptyWizardButn) {
        m_emptyWizardButn->setText(title);
        m_emptyWizardButn->adjustSize();
    }
}

void PCMediaEmptyViewController::setShowEmptyWizard(bool show)
{
    m_showEmptyWizard = show;
    if (m_emptyWizardButn)
        m_emptyWizardButn->setHidden(!show);
}

void PCMediaEmptyViewController::importSettings()
{
    if (m_importDelegate)
        m_importDelegate->importSetting();
}
