#include "QVMessageViewController.h"

#include "OBLLocalization.h"
#include "QVMessageBox.h"

#include <QUuid>

QVMessageViewController::QVMessageViewController(QString title, int style, QString message, QString windowIdKey,
                                                 bool isSmaller, QString okButnTitle)
    : m_title(std::move(title)),
      m_style(style),
      m_message(std::move(message)),
      m_windowIdKey(std::move(windowIdKey)),
      m_isSmaller(isSmaller),
      m_okButnTitle(std::move(okButnTitle))
{
    setUuid(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

QVMessageViewController::QVMessageViewController(QString title, int style, QString message1, QString message2,
                                                 QString message3, QString windowIdKey)
    : QVMessageViewController(std::move(title), style, std::move(message1), std::move(windowIdKey))
{
    m_message1 = std::move(message2);
    m_message2 = std::move(message3);
}

std::optional<OBLPresenter::MessageBox> QVMessageViewController::presenterMessageBox() const
{
    struct Bit
    {
        int bit;
        const char* key;
        const char* text;
        int result;
    };
    static const Bit buttons[] = {
        {QVMessageBox::StyleOK, "IDS_OK", "OK", QVWindowViewController::ResultOK},
        {QVMessageBox::StyleYes, "IDS_YES", "Yes", QVWindowViewController::ResultOK},
        {QVMessageBox::StyleKeep, "IDS_KEEP", "Keep", QVWindowViewController::ResultKeep},
        {QVMessageBox::StyleNo, "IDS_NO", "No", QVWindowViewController::ResultCancel},
        {QVMessageBox::StyleCancel, "IDS_CANCEL", "Cancel", QVWindowViewController::ResultCancel},
    };
    OBLPresenter::MessageBox box;
    box.key = m_windowIdKey;
    box.title = m_title;
    box.text = m_message;
    for (const QString& line : {m_message1, m_message2}) {
        if (!line.isEmpty())
            box.text += QStringLiteral("\n\u2022 ") + line;
    }
    box.cancelResult = ResultCancel;
    box.defaultResult = ResultCancel;
    for (const Bit& b : buttons) {
        if (!(m_style & b.bit))
            continue;
        QString text = OBLLocalization::localizedString(QString::fromLatin1(b.key), {}, QString::fromLatin1(b.text));
        if (b.bit == QVMessageBox::StyleOK && !m_okButnTitle.isEmpty())
            text = m_okButnTitle;
        box.buttons.append({text, b.result});
    }
    // The first button is the default one (OK or Yes where the style has it).
    if (!box.buttons.isEmpty())
        box.defaultResult = box.buttons.first().result;
    else
        box.defaultResult = ResultOK; // no button bits: one OK
    return box;
}
