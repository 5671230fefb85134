#include "PCProgressWindowController.h"

#include "OBLLocalization.h"
#include "OBLPresenter.h"
#include "PCProgressIndicator.h"
#include "QVBaseWindowController.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The window's Cancel reaches its caller through this: the window keeps
// only a weak reference to its delegate, so the window made for the engine
// owns it.
class ProgressCancelRelay : public PCProgressCancelDelegate
{
public:
    explicit ProgressCancelRelay(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
    void cancelProcessing() override { m_cancel(); }

private:
    std::function<void()> m_cancel;
};

// The window the progress view is shown in; gives the view back when it
// goes, so that the same controller serves the next run.
class ProgressDialog : public QDialog
{
public:
    ProgressDialog(const QString& key, PCProgressWindowController* controller) : m_controller(controller)
    {
        setObjectName(key);
        setWindowTitle(controller->title());
        auto* layout = new QVBoxLayout(this); // owned by this window
        layout->setContentsMargins(0, 0, 0, 0);
        QWidget* content = controller->view();
        layout->addWidget(content);
        content->show();
        resize(content->size());
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect frame = screen->geometry();
            move(frame.x() + (frame.width() - width()) / 2, frame.y() + (frame.height() - height()) / 2);
        }
    }
    ~ProgressDialog() override
    {
        if (m_controller)
            m_controller->releaseViewFromParent();
    }

private:
    QPointer<PCProgressWindowController> m_controller;
};

// Registered as the library loads: the engine's progress windows are these.
[[maybe_unused]] const bool progressWindowRegistered =
    (QVProgressWindow::setMaker(&PCProgressWindowController::makeCancellable), true);

} // namespace

PCProgressWindowController::PCProgressWindowController() = default;

PCProgressWindowController::~PCProgressWindowController() = default;

std::shared_ptr<QVProgressWindow> PCProgressWindowController::makeCancellable(const QString& title,
                                                                           std::function<void()> cancel)
{
    auto controller = OBLViewController::make<PCProgressWindowController>();
    controller->setTitle(title);
    controller->setIsCanCancel(true);
    controller->m_ownCancelDelegate = std::make_shared<ProgressCancelRelay>(std::move(cancel));
    controller->setCancelDelegate(controller->m_ownCancelDelegate);
    return controller;
}

void PCProgressWindowController::runModal(const QString& key, const std::function<void()>& opened)
{
    QVBaseWindowController::countModalWindow(true);
    OBLPresenter::shared()->runModalWindow(
        key,
        [this, key, opened]() -> std::unique_ptr<QDialog> {
            auto window = std::make_unique<ProgressDialog>(key, this);
            m_running = window.get();
            if (opened)
                opened();
            return window;
        },
        0);
    m_running = nullptr;
    QVBaseWindowController::countModalWindow(false);
}

void PCProgressWindowController::end()
{
    if (m_running)
        m_running->done(0);
}

std::unique_ptr<QWidget> PCProgressWindowController::loadView()
{
    auto widget = std::make_unique<QWidget>();
    widget->resize(400, 120);
    m_titleField = new QLabel(widget.get());
    m_titleField->setGeometry(20, 12, 360, 20);
    m_progreeIndicator = new PCProgressIndicator(widget.get());
    m_progreeIndicator->setGeometry(20, 44, 310, 8);
    m_progressField = new QLabel(widget.get());
    m_progressField->setGeometry(340, 38, 44, 20);
    m_infoField = new QLabel(widget.get());
    m_infoField->setGeometry(20, 62, 360, 20);
    m_cancelButn = new QPushButton(widget.get());
    m_cancelButn->setGeometry(300, 86, 84, 26);
    connect(m_cancelButn, &QPushButton::clicked, this, &PCProgressWindowController::cancel);
    return widget;
}

void PCProgressWindowController::viewDidLoad()
{
    m_progreeIndicator->setBackgroundImage(PCProgressIndicator::imageNamed(QStringLiteral("bg_player_progress")));
    m_progreeIndicator->setProgressImage(PCProgressIndicator::imageNamed(QStringLiteral("bg_player_thumb")));
    m_progreeIndicator->update();
    for (QLabel* field : {m_infoField.data(), m_progressField.data(), m_titleField.data()})
        field->setStyleSheet(QStringLiteral("color: black"));
    m_progressField->setText(QString());
    m_titleField->setText(m_title);
    m_cancelButn->setText(OBLLocalization::localizedString(QStringLiteral("Cancel")));
    m_cancelButn->setVisible(m_isCanCancel);
}

void PCProgressWindowController::cancel()
{
    const auto delegate = m_cancelDelegate.lock();
    if (delegate && delegate->answersCancelProcessing())
        delegate->cancelProcessing();
}

void PCProgressWindowController::setProgree(double value)
{
    view();
    m_progreeIndicator->setDoubleValue(value);
    m_progressField->setText(QStringLiteral("%1%").arg(int(value * 100)));
}

void PCProgressWindowController::setProgreeInfo(const QString& info)
{
    view();
    m_infoField->setText(info);
}

PCProgressIndicator* PCProgressWindowController::progreeIndicator()
{
    view();
    return m_progreeIndicator;
}

QLabel* PCProgressWindowController::titleField()
{
    view();
    return m_titleField;
}

QLabel* PCProgressWindowController::infoField()
{
    view();
    return m_infoField;
}

QLabel* PCProgressWindowController::progressField()
{
    view();
    return m_progressField;
}

QPushButton* PCProgressWindowController::cancelButn()
{
    view();
    return m_cancelButn;
}
