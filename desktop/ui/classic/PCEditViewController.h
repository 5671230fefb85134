#pragma once
// A name shown as a one-line label whose font follows the view's height,
// cut with "…" and with the whole name as tool tip when it does not fit; when editable, a click on the
// text turns the label into an edit field in place. Return (with text) and
// focus loss end the edit, Escape gives the old text back; a changed text is
// only taken when the delegate accepts it.
//
// Main thread only.
#include "PCFocusTextField.h"
#include "PCMouseDownTextField.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class PCEditViewController;

// Both calls are optional; answers...() says whether the delegate has one.
class PCEditViewControllerDelegate
{
public:
    virtual ~PCEditViewControllerDelegate() = default;
    virtual bool answersEditBegin() const { return false; }
    virtual void editBegin(PCEditViewController* editor) { (void)editor; }
    virtual bool answersEditDidCommit() const { return false; }
    // True when the new text is taken.
    virtual bool editDidCommit(PCEditViewController* editor, const QString& commitedValue)
    {
        (void)editor;
        (void)commitedValue;
        return false;
    }
};

class PCEditViewController : public QObject, public PCMouseDownTextFieldDelegate, public PCFocusTextFieldDelegate
{
    Q_OBJECT
public:
    static constexpr int smallestTriedSize = 10;
    static constexpr int largestTriedSize = 99;

    PCEditViewController();
    ~PCEditViewController() override;

    static QString nibName() { return QStringLiteral("PCEditViewController"); }
    // A new editor with the same delegate, font weight and editability.
    std::unique_ptr<PCEditViewController> copy() const;

    // The view holding the label, made on first use; owned by the editor
    // until a parent takes it. The edit field is made when editing begins
    // or when it is asked for.
    QWidget* view();

    qreal calcFontSizeToFitRect(const QString& text, const QRectF& rect) const;
    // The label's font for a text in a field of that size, as an editor of
    // that weight fits it: for views that draw a name the way the label
    // would before any editor is made.
    static qreal fontSizeToFitRect(const QString& text, const QRectF& rect, bool bold);
    static QFont labelFont(const QString& text, const QRectF& rect, bool bold);
    void updateFont(QLineEdit* field);
    void updateFont();

    // The label's whole text; the label shows it cut with "…" where its
    // width does not hold it, and the whole text as its tool tip.
    void setStringFiledValue(const QString& text);
    QString stringFiledValue() const { return m_labelText; }
    void setEditFieldValue(const QString& text);
    bool showToolTip(const QString& text);
    void setStringValue(const QString& text);
    void setAlignment(Qt::Alignment alignment);
    void setTextColor(const QColor& color);

    // PCMouseDownTextFieldDelegate
    bool answersMouseDown() const override { return true; }
    void mouseDown(PCMouseDownTextField* field) override;
    bool answersIsEditable() const override { return true; }
    bool isEditable() const override { return m_editable; }
    // PCFocusTextFieldDelegate: the end of an edit is seen by the field's
    // own focus loss, so nothing here.
    void focusDidLost(PCFocusTextField* field) override { (void)field; }

    void controlTextDidEndEditing();
    void cancelOperation();
    // Return: true when handled (the field held text).
    bool insertNewline();
    bool isEditing() const { return m_editing; }

    PCEditViewControllerDelegate* editDelegate() const { return m_editDelegate; }
    void setEditDelegate(PCEditViewControllerDelegate* delegate) { m_editDelegate = delegate; }
    bool editable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }
    bool boldFont() const { return m_boldFont; }
    void setBoldFont(bool bold) { m_boldFont = bold; }
    PCMouseDownTextField* stringField();
    PCFocusTextField* editField();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadView();
    QFont fittedFont(const QString& text, const QRectF& rect) const;
    void showLabel();
    void showLabelText();
    void makeEditField();
    QString toolTipFor(const QString& text);

    std::unique_ptr<QWidget> m_ownedView;
    QPointer<QWidget> m_view;
    QPointer<PCMouseDownTextField> m_stringField;
    QPointer<PCFocusTextField> m_editField;
    PCEditViewControllerDelegate* m_editDelegate = nullptr;
    bool m_editable = false;
    bool m_boldFont = false;
    bool m_registObserver = false;
    bool m_editing = false;
    QString m_labelText;
    // What the edit field takes once it is made.
    QString m_editText;
    QColor m_textColor = Qt::black;
    std::optional<Qt::Alignment> m_alignment;
    struct ToolTip
    {
        QString text;
        int width = 0;
        QString tip;
    };
    std::optional<ToolTip> m_lastTip;
};
