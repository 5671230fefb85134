// The inline name editors share what they have fitted: whichever editor
// asked first and whatever it asked, every name gets the size a scan of its
// own line heights gives.
#include "PCEditViewController.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

// One below the largest size whose line fits, found the long way.
int scannedSize(const QString& text, qreal height, bool bold)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setBold(bold);
    int size = PCEditViewController::smallestTriedSize;
    for (; size <= PCEditViewController::largestTriedSize; ++size) {
        font.setPixelSize(size);
        if (QFontMetricsF(font).boundingRect(QRectF(), Qt::TextSingleLine, text).height() > height)
            break;
    }
    return size - 2;
}

} // namespace

TEST(classicTileNameFit, everyEditorFitsEveryNameAsItsOwnScanWould)
{
    const QString names[] = {
        QStringLiteral("Album 0001"),
        QStringLiteral("3 January 2012"),
        QStringLiteral("Été à Åre"),
        QStringLiteral("東京の夏"),
        QStringLiteral("Trip \U0001F600 2026"),
        QStringLiteral("   "),
        QString(),
        QStringLiteral("Album 0002"),
    };
    for (const bool bold : {false, true}) {
        for (const qreal height : {18.0, 20.0, 33.0}) {
            // Editors made one after another, as a grid makes its tiles,
            // each asked twice over.
            for (const QString& name : names) {
                SCOPED_TRACE(testing::Message() << "'" << name.toStdString() << "' bold " << bold << " height "
                                                << height);
                PCEditViewController editor;
                editor.setBoldFont(bold);
                const int expected = scannedSize(name, height, bold);
                EXPECT_EQ(int(editor.calcFontSizeToFitRect(name, QRectF(0, 0, 152, height))), expected);
                EXPECT_EQ(int(editor.calcFontSizeToFitRect(name, QRectF(0, 0, 152, height))), expected);
            }
        }
    }
}
