#pragma once
// What the music and gallery browsers show while they have nothing to show:
// a description, a short tutorial line and, optionally, a button that
// starts the import wizard. Texts set before the view exists show once it
// loads.
#include "PCMediaViewController.h"

class PCGenerallyButton;
class QLabel;

class PCMediaImportDelegate
{
public:
    virtual ~PCMediaImportDelegate() = default;
    virtual void importSetting() = 0;
};

class PCMediaEmptyViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    PCMediaEmptyViewController();
    ~PCMediaEmptyViewController() override;

    QLabel* emptyDescriptorFiled() const { return m_emptyDescriptorFiled; }
    QLabel* emptyTotorField() const { return m_emptyTotorField; }
    PCGenerallyButton* emptyWizardButn() const { return m_emptyWizardButn; }

    // A null text keeps what the control shows.
    const QString& emptyDescriptor() const { return m_emptyDescriptor; }
    void setEmptyDescriptor(const QString& text);
    const QString& emptyTotor() const { return m_emptyTotor; }
    void setEmptyTotor(const QString& text);
    const QString& emptyWizard() const { return m_emptyWizard; }
    void setEmptyWizard(const QString& title);
    bool showEmptyWizard() const { return m_showEmptyWizard; }
    void setShowEmptyWizard(bool show);
    // Not owned.
    PCMediaImportDelegate* importDelegate() const { return m_importDelegate; }
    void setImportDelegate(PCMediaImportDelegate* delegate) { m_importDelegate = delegate; }

    // The wizard button's action.
    void importSettings();
    bool acceptDrop() override { return true; }
    void updateBackState(int state) override { setActivateStatus(state); }

protected:
    std::unique_ptr<QWidget> loadView() override;
    // The page's body, above the texts (the library picture of the subclass).
    virtual void addContent(QWidget*) {}

private:
    QLabel* m_emptyDescriptorFiled = nullptr;
    QLabel* m_emptyTotorField = nullptr;
    PCGenerallyButton* m_emptyWizardButn = nullptr;
    QString m_emptyDescriptor;
    QString m_emptyTotor;
    QString m_emptyWizard;
    bool m_showEmptyWizard = false;
    PCMediaImportDelegate* m_importDelegate = nullptr;
};
