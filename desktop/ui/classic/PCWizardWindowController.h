#pragma once
// The getting-started wizard of the older window tree: three ways to start
// (discover media automatically, pick folders by hand, read the help page)
// in a list; choosing one ends the wizard with its code, Cancel with -1.
// Every way out switches the wizard off for later launches. It runs as a
// modal window through the presenter under its interface file's name and
// counts itself among the open modal windows while it runs. Main thread.
#include "PCStdButton.h"
#include "PCStdCheckBox.h"

#include <QDialog>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class PCWizardOptionModel;

// One row of the wizard's option list.
class PCWizardOption
{
public:
    const QImage& optionImage() const { return m_optionImage; }
    void setOptionImage(const QImage& image) { m_optionImage = image; }
    const QString& optionTitle() const { return m_optionTitle; }
    void setOptionTitle(const QString& title) { m_optionTitle = title; }
    const QString& optionDescriptor() const { return m_optionDescriptor; }
    void setOptionDescriptor(const QString& descriptor) { m_optionDescriptor = descriptor; }

private:
    QImage m_optionImage;
    QString m_optionTitle;
    QString m_optionDescriptor;
};

class PCWizardWindowController : public QObject
{
    Q_OBJECT
public:
    enum : int {
        ResultAutodiscover = 0,
        ResultManually = 1,
        ResultHelp = 2,
        ResultCancelled = -1,
    };
    static constexpr const char* windowKey = "PCWizardWindowController";
    // Each option's item, exactly.
    static constexpr int itemWidth = 500;
    static constexpr int itemHeight = 67;

    PCWizardWindowController();
    ~PCWizardWindowController() override;

    // Runs the wizard to its end: 1 open the settings, 0 import the user's
    // media, anything else nothing.
    virtual int runWizardWindow();
    // Ends the wizard with the code and switches it off.
    void endWizardWindow(int code);
    void cancel();
    // The check box's action: ticked, the wizard does not show again.
    void dontShowAgain();

    // The window, loaded on first use; it becomes the presenter's during a run.
    QDialog* window();
    QItemSelectionModel* optionArrayController() const { return m_optionArrayController; }
    PCWizardOptionModel* options() const;
    QListView* optionCollectionView() const { return m_optionCollectionView; }
    QLabel* gettingStartLabel() const { return m_gettingStartLabel; }
    PCStdCheckBox* dontshowAgainCheck() const { return m_dontshowAgainCheck; }
    PCStdButton* cancelButn() const { return m_cancelButn; }

private:
    void windowDidLoad();
    // The selection of the option list changed.
    void observeSelectionIndex();

    std::unique_ptr<QDialog> m_ownedWindow;
    QPointer<QDialog> m_window;
    PCWizardOptionModel* m_options = nullptr; // the window's
    QPointer<QItemSelectionModel> m_optionArrayController;
    QPointer<QListView> m_optionCollectionView;
    QPointer<QLabel> m_gettingStartLabel;
    QPointer<PCStdCheckBox> m_dontshowAgainCheck;
    QPointer<PCStdButton> m_cancelButn;
    bool m_counted = false;
    bool m_ended = false;
};
