#include "QVMessageViewController.h"

#include "DCCommonUtility.h"
#include "OBLLocalization.h"
#include "OBLViewFrame.h"

#include <QCheckBox>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

#include <climits>

namespace {

// The box as drawn before it is fitted to its message (y-up frames).
struct MessageViewFrames
{
    qreal width;
    qreal height;
    QRectF title;
    QRectF info;
    QRectF info1;
    QRectF info2;
    QRectF mark1;
    QRectF mark2;
    QRectF check;
    QRectF keep;
    QRectF cancel;
    QRectF ok;
};

constexpr MessageViewFrames regularBoxFrames{420,
                                             150,
                                             {20, 108, 380, 20},
                                             {20, 64, 380, 34},
                                             {36, 40, 364, 17},
                                             {36, 20, 364, 17},
                                             {20, 40, 12, 17},
                                             {20, 20, 12, 17},
                                             {20, 46, 380, 18},
                                             {20, 13, 130, 28},
                                             {214, 13, 90, 28},
                                             {310, 13, 90, 28}};
constexpr MessageViewFrames smallerBoxFrames{340,
                                             140,
                                             {20, 98, 300, 20},
                                             {20, 58, 300, 34},
                                             {36, 40, 284, 17},
                                             {36, 20, 284, 17},
                                             {20, 40, 12, 17},
                                             {20, 20, 12, 17},
                                             {20, 46, 300, 18},
                                             {20, 13, 110, 28},
                                             {134, 13, 90, 28},
                                             {230, 13, 90, 28}};
constexpr MessageViewFrames screenLockBoxFrames{460,
                                                190,
                                                {20, 148, 420, 20},
                                                {20, 104, 420, 34},
                                                {36, 80, 404, 17},
                                                {36, 60, 404, 17},
                                                {20, 80, 12, 17},
                                                {20, 60, 12, 17},
                                                {20, 46, 420, 18},
                                                {20, 13, 130, 28},
                                                {254, 13, 90, 28},
                                                {350, 13, 90, 28}};

QString messageText(const char* key, const char* defaultText = "")
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QString::fromLatin1(defaultText));
}

void drawInBlack(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    widget->setPalette(palette);
}

QFont messageFont(qreal pointSize, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

qreal topOf(const QRectF& frame)
{
    return frame.y() + frame.height();
}

// A y-up frame keeps its size and gets a new bottom edge.
void setOriginY(QRectF& frame, qreal y)
{
    frame.moveTo(frame.x(), y);
}

QLabel* makeField(QWidget* parent, const char* name, const QFont& font, bool wraps)
{
    auto* field = new QLabel(parent); // owned by the view
    field->setObjectName(QString::fromLatin1(name));
    field->setFont(font);
    field->setWordWrap(wraps);
    field->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    field->setTextInteractionFlags(Qt::NoTextInteraction);
    drawInBlack(field);
    return field;
}

QPushButton* makeButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent); // owned by the view
    button->setObjectName(QString::fromLatin1(name));
    // Image buttons: they take no focus, so Return and Escape always reach
    // the window's own rules.
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Texts given on a task's thread get data of their own: Qt frees the
// widgets' copies inside its library, where the thread sanitizer does not see
// the shared count.
QString ownCopy(const QString& text)
{
    return text.isNull() ? QString() : QString(text.constData(), text.size());
}

QVMessageViewController::Options basicOptions(const QString& title, qint64 style, const QString& message)
{
    QVMessageViewController::Options options;
    options.title = title;
    options.style = style;
    options.message = message;
    return options;
}

} // namespace

QVMessageViewController::QVMessageViewController(Options options) : m_options(std::move(options))
{
    for (QString* text : {&m_options.title, &m_options.message, &m_options.message1, &m_options.message2,
                          &m_options.newOkButnTitle, &m_options.checkBoxTitle, &m_options.toolTipStr,
                          &m_options.folderName})
        *text = ownCopy(*text);
    setUuid(DCCommonUtility::createUUID());
}

QVMessageViewController::QVMessageViewController(QString title, int style, QString message, QString windowIdKey,
                                                 bool isSmaller, QString okButnTitle)
    : QVMessageViewController(basicOptions(title, style, message))
{
    m_options.isSmaller = isSmaller;
    m_options.newOkButnTitle = ownCopy(okButnTitle);
    m_windowIdKey = ownCopy(windowIdKey);
}

QVMessageViewController::QVMessageViewController(QString title, int style, QString message1, QString message2,
                                                 QString message3, QString windowIdKey)
    : QVMessageViewController(basicOptions(title, style, message1))
{
    m_options.message1 = ownCopy(message2);
    m_options.message2 = ownCopy(message3);
    m_windowIdKey = ownCopy(windowIdKey);
}

std::shared_ptr<QVMessageViewController> QVMessageViewController::initWithTitle(const QString& title, qint64 style,
                                                                                const QString& message)
{
    return make<QVMessageViewController>(basicOptions(title, style, message));
}

std::shared_ptr<QVMessageViewController> QVMessageViewController::initWithTitleIsSmaller(const QString& title,
                                                                                         qint64 style,
                                                                                         const QString& message,
                                                                                         bool isSmaller)
{
    Options options = basicOptions(title, style, message);
    options.isSmaller = isSmaller;
    return make<QVMessageViewController>(std::move(options));
}

std::shared_ptr<QVMessageViewController> QVMessageViewController::initWithTitleOkButnTitle(const QString& title,
                                                                                           qint64 style,
                                                                                           const QString& message,
                                                                                           const QString& okButnTitle)
{
    Options options = basicOptions(title, style, message);
    options.newOkButnTitle = okButnTitle;
    return make<QVMessageViewController>(std::move(options));
}

std::shared_ptr<QVMessageViewController> QVMessageViewController::initWithTitleShowCheckBox(
    const QString& title, qint64 style, const QString& message, bool showCheckBox, const QString& checkBoxTitle)
{
    Options options = basicOptions(title, style, message);
    options.showCheckBox = showCheckBox;
    options.checkBoxTitle = checkBoxTitle;
    return make<QVMessageViewController>(std::move(options));
}

std::shared_ptr<QVMessageViewController> QVMessageViewController::initWithTitleToolTip(
    const QString& title, qint64 style, const QString& message, const QString& okButnTitle, const QString& toolTip,
    bool showToolTip)
{
    Options options = basicOptions(title, style, message);
    options.newOkButnTitle = okButnTitle;
    options.toolTipStr = toolTip;
    options.showToolTip = showToolTip;
    return make<QVMessageViewController>(std::move(options));
}

std::shared_ptr<QVMessageViewController> QVMessageViewController::initWithTitleItemType(const QString& title,
                                                                                        qint64 style,
                                                                                        const QString& message,
                                                                                        bool isFolder,
                                                                                        const QString& folderName)
{
    Options options = basicOptions(title, style, message);
    options.isFolder = isFolder;
    options.folderName = folderName;
    return make<QVMessageViewController>(std::move(options));
}

std::shared_ptr<QVMessageViewController> QVMessageViewController::initWithTitleMessages(const QString& title,
                                                                                        qint64 style,
                                                                                        const QString& message1,
                                                                                        const QString& message2,
                                                                                        const QString& message3)
{
    Options options = basicOptions(title, style, message1);
    options.message1 = message2;
    options.message2 = message3;
    return make<QVMessageViewController>(std::move(options));
}

QString QVMessageViewController::presenterKey() const
{
    return m_windowIdKey.isEmpty() ? uuid() : m_windowIdKey;
}

void QVMessageViewController::setWindowIdKey(const QString& key)
{
    m_windowIdKey = ownCopy(key);
}

std::optional<OBLPresenter::MessageBox> QVMessageViewController::presenterMessageBox() const
{
    const qint64 style = m_options.style;
    OBLPresenter::MessageBox box;
    box.key = presenterKey();
    box.title = m_options.title;
    box.text = m_options.message;
    for (const QString& line : {m_options.message1, m_options.message2}) {
        if (!line.isEmpty())
            box.text += QStringLiteral("\n\u2022 ") + line;
    }
    box.cancelResult = ResultClosed;
    const bool conflict = !m_options.showCheckBox && (style & (StyleFileConflict | StyleFileConflictNoCheck));
    if (conflict || (style & (StyleOK | StyleYes)))
        box.buttons.append({messageText(style & StyleOK ? "OK" : "Yes"), ResultOK});
    if (conflict || (style & StyleKeep))
        box.buttons.append({messageText("Keep_Files"), ResultKeep});
    if (conflict || (style & (StyleCancel | StyleNo)))
        box.buttons.append({messageText(style & StyleCancel ? "Cancel" : "No"), ResultCancel});
    box.defaultResult = box.buttons.isEmpty() ? ResultClosed : box.buttons.first().result;
    return box;
}

qreal QVMessageViewController::textHeightForString(const QString& text, const QFont& font, qreal width)
{
    if (text.isEmpty() || width <= 0)
        return 0;
    const QFontMetricsF metrics(font);
    return metrics.boundingRect(QRectF(0, 0, width, qreal(INT_MAX / 2)), Qt::TextWordWrap, text).height();
}

std::unique_ptr<QWidget> QVMessageViewController::loadView()
{
    const bool screenLock = !m_options.message1.isEmpty() && !m_options.message2.isEmpty();
    const MessageViewFrames& frames =
        screenLock ? screenLockBoxFrames : (m_options.isSmaller ? smallerBoxFrames : regularBoxFrames);
    auto view = std::make_unique<QWidget>();
    view->setObjectName(screenLock           ? QStringLiteral("QVScreenLockMessageViewController")
                        : m_options.isSmaller ? QStringLiteral("QVMessageViewControllerSmaller")
                                              : QStringLiteral("QVMessageViewController"));
    view->resize(int(frames.width), int(frames.height));
    m_view = view.get();

    const QFont infoFont = messageFont(m_options.isSmaller ? 10 : 11);
    m_titleField = makeField(view.get(), "titleField", messageFont(13, true), false);
    m_infoField = makeField(view.get(), "infoField", infoFont, true);
    m_infoField1 = makeField(view.get(), "infoField1", infoFont, true);
    m_infoField2 = makeField(view.get(), "infoField2", infoFont, true);
    m_markField1 = makeField(view.get(), "markField1", infoFont, false);
    m_markField2 = makeField(view.get(), "markField2", infoFont, false);
    m_keepButn = makeButton(view.get(), "keepButn");
    m_cancelButn = makeButton(view.get(), "cancelButn");
    m_okButn = makeButton(view.get(), "okButn");
    m_checkButn = new QCheckBox(view.get()); // owned by the view
    m_checkButn->setObjectName(QStringLiteral("checkButn"));
    m_checkButn->setFocusPolicy(Qt::NoFocus);
    m_checkButn->hide();
    const std::pair<QWidget*, QRectF> placed[] = {
        {m_titleField, frames.title}, {m_infoField, frames.info},   {m_infoField1, frames.info1},
        {m_infoField2, frames.info2}, {m_markField1, frames.mark1}, {m_markField2, frames.mark2},
        {m_checkButn, frames.check},  {m_keepButn, frames.keep},    {m_cancelButn, frames.cancel},
        {m_okButn, frames.ok},
    };
    for (const auto& [widget, frame] : placed)
        OBLViewFrame::setFrame(widget, frame);

    connect(m_okButn, &QPushButton::clicked, this, &QVMessageViewController::ok);
    connect(m_cancelButn, &QPushButton::clicked, this, &QVMessageViewController::cancel);
    connect(m_keepButn, &QPushButton::clicked, this, &QVMessageViewController::keep);
    connect(m_checkButn, &QCheckBox::toggled, this, [this](bool ticked) { m_isYesToAll = ticked; });
    setUpButtons();
    return view;
}

void QVMessageViewController::setUpCheckBox(const QString& title)
{
    m_checkButn->setText(title);
    m_checkButn->setFont(QFont()); // the system font at its own size
    m_checkButn->setChecked(false);
    m_checkButn->show();
}

void QVMessageViewController::setUpButtons()
{
    const qint64 style = m_options.style;
    m_titleField->setText(m_options.title);
    // The title's tool tip shows it whole where the field cuts it short.
    if (QFontMetricsF(m_titleField->font()).horizontalAdvance(m_options.title) > m_titleField->width())
        m_titleField->setToolTip(m_options.title);
    m_infoField->setText(m_options.message);
    const bool screenLock = !m_options.message1.isEmpty() && !m_options.message2.isEmpty();
    for (QLabel* field : {m_infoField1.data(), m_infoField2.data(), m_markField1.data(), m_markField2.data()})
        field->setVisible(screenLock);
    if (screenLock) {
        m_infoField1->setText(m_options.message1);
        m_infoField2->setText(m_options.message2);
        m_markField1->setText(QStringLiteral("\u25CF"));
        m_markField2->setText(QStringLiteral("\u25CF"));
    }
    if (!m_options.toolTipStr.isEmpty() && m_options.showToolTip)
        m_titleField->setToolTip(m_options.toolTipStr);

    if (!m_options.showCheckBox && (style & (StyleFileConflict | StyleFileConflictNoCheck))) {
        m_okButn->setText(messageText("Files_Conflict_Button_Replace"));
        m_cancelButn->setText(messageText("IDS_ExistMediaSkip"));
        m_keepButn->setText(m_options.isFolder ? messageText("Merge", "Merge")
                                               : messageText("Files_Duplicae_Button_Both"));
        if (style & StyleFileConflict) {
            QString checkTitle = messageText("YESTOALL");
            if (!m_options.isFolder && !m_options.folderName.isEmpty())
                checkTitle = messageText("YES_FOLDERNAME").replace(QLatin1String("%@"), m_options.folderName);
            setUpCheckBox(checkTitle);
        }
        for (QPushButton* button : {m_okButn.data(), m_cancelButn.data(), m_keepButn.data()})
            button->show();
        layoutView();
        return;
    }
    if (m_options.showCheckBox)
        setUpCheckBox(m_options.checkBoxTitle);
    m_okButn->setVisible(style & (StyleOK | StyleYes));
    m_cancelButn->setVisible(style & (StyleCancel | StyleNo));
    m_keepButn->setVisible(style & StyleKeep);
    m_okButn->setText(!m_options.newOkButnTitle.isEmpty() ? m_options.newOkButnTitle
                      : (style & StyleOK)                ? messageText("OK")
                                                         : messageText("Yes"));
    m_cancelButn->setText(style & StyleCancel ? messageText("Cancel") : messageText("No"));
    if (style & StyleKeep)
        m_keepButn->setText(messageText("Keep_Files"));
    if (style & StyleYesToAll)
        setUpCheckBox(messageText("YESTOALL"));
    layoutView();
    // A replacement OK title with a Cancel button: Cancel takes OK's place
    // (a box of style 2 shows its one button where OK stands).
    if (!m_options.newOkButnTitle.isEmpty() && (style & (StyleCancel | StyleNo))) {
        const QRectF okFrame = OBLViewFrame::frame(m_okButn);
        OBLViewFrame::setFrame(m_okButn, OBLViewFrame::frame(m_cancelButn));
        OBLViewFrame::setFrame(m_cancelButn, okFrame);
    }
}

void QVMessageViewController::layoutView()
{
    // Every frame is read in the drawn view's numbers, changed, and set
    // again once the view has its new height (y-up frames hang from the
    // bottom edge).
    QHash<QWidget*, QRectF> frames;
    for (QWidget* child : m_view->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        frames.insert(child, OBLViewFrame::frame(child));
    const bool checkShown = !m_checkButn->isHidden();
    const bool linesShown = !m_infoField1->isHidden() && !m_infoField2->isHidden();
    const qreal anchor = topOf(frames[checkShown ? static_cast<QWidget*>(m_checkButn) : m_cancelButn]);
    QRectF& info = frames[m_infoField];
    const qreal messageHeight = textHeightForString(m_options.message, m_infoField->font(), info.width());
    QRectF& info1 = frames[m_infoField1];
    QRectF& info2 = frames[m_infoField2];
    const qreal line1Height = textHeightForString(m_options.message1, m_infoField1->font(), info1.width());
    const qreal line2Height = textHeightForString(m_options.message2, m_infoField2->font(), info2.width());
    QRectF& title = frames[m_titleField];
    qreal viewHeight = (anchor + 40) + (title.height() + 15) + messageHeight;
    if (linesShown)
        viewHeight += line1Height + line2Height + 10;

    for (QWidget* button : {static_cast<QWidget*>(m_keepButn), static_cast<QWidget*>(m_okButn),
                            static_cast<QWidget*>(m_cancelButn)})
        setOriginY(frames[button], 13);
    std::vector<std::pair<QLabel*, QRectF>> textViews;
    if (checkShown) {
        QRectF& check = frames[m_checkButn];
        setOriginY(check, topOf(frames[m_keepButn]) + 1);
        info = QRectF(check.x() - 1, topOf(check) + 1 + 40, info.width(), messageHeight);
    } else {
        const qreal base = topOf(frames[m_cancelButn]) + 1;
        if (linesShown) {
            info2 = QRectF(info2.x(), base + 40, info2.width(), line2Height);
            info1 = QRectF(info1.x(), topOf(info2), info1.width(), line1Height);
            info = QRectF(info.x(), topOf(info1) + 10, info.width(), messageHeight);
            QRectF& mark1 = frames[m_markField1];
            QRectF& mark2 = frames[m_markField2];
            setOriginY(mark1, topOf(info1) - mark1.height());
            setOriginY(mark2, topOf(info2) - mark2.height());
            textViews = {{m_infoField2, info2}, {m_infoField1, info1}, {m_infoField, info}};
        } else {
            info = QRectF(info.x(), base + 40, info.width(), messageHeight);
            textViews = {{m_infoField, info}};
        }
    }
    setOriginY(title, topOf(info) + 4);

    m_view->resize(m_view->width(), qRound(viewHeight));
    for (auto it = frames.cbegin(); it != frames.cend(); ++it)
        OBLViewFrame::setFrame(it.key(), it.value());
    for (const auto& [field, frame] : textViews) {
        QLabel* textView = createTextView(field, frame);
        if (field == m_infoField)
            m_infoTextView = textView;
    }
}

QLabel* QVMessageViewController::createTextView(QLabel* field, const QRectF& frame)
{
    auto* textView = new QLabel(field->parentWidget()); // owned by the view
    textView->setObjectName(field->objectName() + QStringLiteral("TextView"));
    textView->setFont(field->font());
    textView->setWordWrap(true);
    textView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    textView->setTextInteractionFlags(Qt::NoTextInteraction);
    textView->setContentsMargins(0, 0, 0, 0);
    drawInBlack(textView);
    textView->setText(field->text());
    OBLViewFrame::setFrame(textView, frame);
    textView->show();
    field->hide();
    return textView;
}

void QVMessageViewController::ok()
{
    setMessageResult(ResultOK);
    closeWindow();
}

void QVMessageViewController::cancel()
{
    setMessageResult(ResultCancel);
    closeWindow();
}

void QVMessageViewController::keep()
{
    setMessageResult(ResultKeep);
    closeWindow();
}

bool QVMessageViewController::respondsToOk() const
{
    return m_okButn && !m_okButn->isHidden();
}

bool QVMessageViewController::respondsToCancel() const
{
    return m_cancelButn && !m_cancelButn->isHidden();
}

QLabel* QVMessageViewController::titleField() const
{
    return m_titleField;
}

QLabel* QVMessageViewController::infoField() const
{
    return m_infoField;
}

QLabel* QVMessageViewController::infoField1() const
{
    return m_infoField1;
}

QLabel* QVMessageViewController::infoField2() const
{
    return m_infoField2;
}

QPushButton* QVMessageViewController::okButn() const
{
    return m_okButn;
}

QPushButton* QVMessageViewController::cancelButn() const
{
    return m_cancelButn;
}

QPushButton* QVMessageViewController::keepButn() const
{
    return m_keepButn;
}

QCheckBox* QVMessageViewController::checkButn() const
{
    return m_checkButn;
}

QLabel* QVMessageViewController::infoTextView() const
{
    return m_infoTextView;
}
