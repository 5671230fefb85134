#pragma once
// The dialog of a message box: a title, a message and the buttons of its
// style word, laid out to fit the message. Style bits: 0x01 OK ("OK"), 0x04
// the same button titled "Yes", 0x02 Cancel, 0x08 the same titled "No", 0x10
// Keep, 0x20 file conflict with a yes-to-all check box, 0x40 file conflict
// without it, 0x80 a yes-to-all check box. Answers (messageResult): 1 OK,
// Yes or Replace; 0 Cancel, No or Skip; 16 Keep, Merge or Keep both; -1
// closed without a button. Frames are y-up (OBLViewFrame).
#include "QVWindowViewController.h"

#include <QPointer>
#include <QRectF>
#include <QString>

class QCheckBox;
class QFont;
class QLabel;
class QPushButton;

class QVMessageViewController : public QVWindowViewController
{
    Q_OBJECT
public:
    enum : qint64 {
        StyleOK = 0x01,
        StyleCancel = 0x02,
        StyleYes = 0x04,
        StyleNo = 0x08,
        StyleKeep = 0x10,
        StyleFileConflict = 0x20,
        StyleFileConflictNoCheck = 0x40,
        StyleYesToAll = 0x80,
    };

    // What the initialisers set; the rest stays at its default.
    struct Options
    {
        QString title;
        qint64 style = StyleOK;
        QString message;
        QString message1; // the screen-lock form's two bulleted lines
        QString message2;
        bool isSmaller = false;
        QString newOkButnTitle;
        bool showCheckBox = false;
        QString checkBoxTitle;
        bool showToolTip = false;
        QString toolTipStr;
        bool isFolder = false;
        QString folderName;
        // OK deletes or removes something: Return answers Cancel.
        bool destructive = false;
    };

    explicit QVMessageViewController(Options options);
    // The plain box under a window key (the smaller one, its own OK title).
    QVMessageViewController(QString title, int style, QString message, QString windowIdKey, bool isSmaller = false,
                            QString okButnTitle = {});
    // The screen-lock box under a window key: a main text and two lines.
    QVMessageViewController(QString title, int style, QString message1, QString message2, QString message3,
                            QString windowIdKey);

    static std::shared_ptr<QVMessageViewController> initWithTitle(const QString& title, qint64 style,
                                                                  const QString& message);
    // The smaller box when isSmaller is set.
    static std::shared_ptr<QVMessageViewController> initWithTitleIsSmaller(const QString& title, qint64 style,
                                                                           const QString& message, bool isSmaller);
    static std::shared_ptr<QVMessageViewController> initWithTitleOkButnTitle(const QString& title, qint64 style,
                                                                             const QString& message,
                                                                             const QString& okButnTitle);
    static std::shared_ptr<QVMessageViewController> initWithTitleShowCheckBox(const QString& title, qint64 style,
                                                                              const QString& message,
                                                                              bool showCheckBox,
                                                                              const QString& checkBoxTitle);
    static std::shared_ptr<QVMessageViewController> initWithTitleToolTip(const QString& title, qint64 style,
                                                                         const QString& message,
                                                                         const QString& okButnTitle,
                                                                         const QString& toolTip, bool showToolTip);
    // The file-conflict styles: the conflicting item is a folder or a file.
    static std::shared_ptr<QVMessageViewController> initWithTitleItemType(const QString& title, qint64 style,
                                                                          const QString& message, bool isFolder,
                                                                          const QString& folderName);
    // The screen-lock notice: a main text and two bulleted lines.
    static std::shared_ptr<QVMessageViewController> initWithTitleMessages(const QString& title, qint64 style,
                                                                          const QString& message1,
                                                                          const QString& message2,
                                                                          const QString& message3);

    // The presenter knows the box by its window key (scripts answer by it).
    QString presenterKey() const override;
    void setWindowIdKey(const QString& key);
    std::optional<OBLPresenter::MessageBox> presenterMessageBox() const override;
    bool drawsOwnMessageBox() const override { return true; }

    qint64 messageStyle() const { return m_options.style; }
    int style() const { return int(m_options.style); }
    bool isSmaller() const { return m_options.isSmaller; }
    QString message() const { return m_options.message; }
    // The screen-lock form's two lines; empty otherwise.
    QString message1() const { return m_options.message1; }
    QString message2() const { return m_options.message2; }
    const Options& options() const { return m_options; }
    // The check box's state when the box closed (1: ticked).
    bool isYesToAll() const { return m_isYesToAll; }
    void setIsYesToAll(bool value) { m_isYesToAll = value; }

    // Main thread, once the view is loaded.
    QLabel* titleField() const;
    QLabel* infoField() const;
    QLabel* infoField1() const;
    QLabel* infoField2() const;
    QPushButton* okButn() const;
    QPushButton* cancelButn() const;
    QPushButton* keepButn() const;
    QCheckBox* checkButn() const;
    // The text that draws the message in place of infoField.
    QLabel* infoTextView() const;

    // The buttons: 1, 0, 16, then the box closes.
    void ok() override;
    void cancel() override;
    void keep();
    // Return reaches ok() only where the OK button is shown; Escape reaches
    // cancel() only where the Cancel button is.
    bool respondsToOk() const override;
    bool okIsDestructive() const override { return m_options.destructive; }
    bool respondsToCancel() const override;

    // The height a text needs in the font at that width, wrapped by word.
    static qreal textHeightForString(const QString& text, const QFont& font, qreal width);

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void setUpButtons();
    void setUpCheckBox(const QString& title);
    void layoutView();
    QLabel* createTextView(QLabel* field, const QRectF& frame);

    Options m_options;
    QString m_windowIdKey;
    bool m_isYesToAll = false;
    QPointer<QWidget> m_view;
    QPointer<QLabel> m_titleField;
    QPointer<QLabel> m_infoField;
    QPointer<QLabel> m_infoField1;
    QPointer<QLabel> m_infoField2;
    QPointer<QLabel> m_markField1;
    QPointer<QLabel> m_markField2;
    QPointer<QPushButton> m_okButn;
    QPointer<QPushButton> m_cancelButn;
    QPointer<QPushButton> m_keepButn;
    QPointer<QCheckBox> m_checkButn;
    QPointer<QLabel> m_infoTextView;
};
