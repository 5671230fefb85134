// The name scans answer what the camera's name forms, written as case-blind
// whole-name regular expressions, answer.
#include "PCGalleryNameScan.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

bool matches(const char* form, const QString& name)
{
    const QRegularExpression expression(QRegularExpression::anchoredPattern(QLatin1StringView(form)),
                                        QRegularExpression::CaseInsensitiveOption);
    return expression.match(name).hasMatch();
}

} // namespace

TEST(desktopGalleryNameScan, scansAgreeWithTheForms)
{
    using namespace PCGalleryNameScan;
    struct Form
    {
        const char* expression;
        bool (*scan)(QStringView);
    };
    const Form forms[] = {
        {"(^IMAG[0-9]{1,}_BURST[0-9]{1,}.*?)", [](QStringView n) { return burstForm(n, QLatin1StringView("_BURST"), false); }},
        {"(^IMAG[0-9]{1,}_SELFIE[0-9]{1,}.*?)", [](QStringView n) { return burstForm(n, QLatin1StringView("_SELFIE"), false); }},
        {"(^IMAG[0-9]{1,}_BURST[0-9]{1,}_COVER.*?)", [](QStringView n) { return burstForm(n, QLatin1StringView("_BURST"), true); }},
        {"(^IMAG[0-9]{1,}_SELFIE[0-9]{1,}_COVER.*?)", [](QStringView n) { return burstForm(n, QLatin1StringView("_SELFIE"), true); }},
        {"(^IMAG[A-Za-z0-9_]{1,}_QUOVA[A-Za-z0-9_]{1,}.*?)", oldQuovaAny},
        {"(^IMAG[A-Za-z0-9_]{1,}_QUOVA[0-9]{1,}_SHOT.*?)", oldQuovaShot},
        {"(^IMAG[A-Za-z0-9_]{1,}_QUOVAVIDEO.*?)", oldQuovaVideo},
        {"(^IMAG[A-Za-z0-9_]{1,}_QUOVA[0-9]{1,}.*?)", oldQuovaNumbered},
        {"(^QUOVA_[0-9]{1,}.*?)", newQuova},
    };
    const QStringList names = {
        "IMAG0005_BURST002_COVER.jpg", "imag0005_burst003.jpg", "IMAG0006_SELFIE001.jpg", "IMAG0006_selfie001_cover.JPG",
        "IMAG_BURST001.jpg", "DSC0001_BURST001.jpg", "IMAG1_BURST.jpg", "IMAG1_BURST1", "IMAG12_BURST003X_COVER.jpg",
        "IMAG1_BURST1_COVE.jpg", "IMAG1_BURST1\n.jpg", "IMAG1_BURST1.j\rpg", "xIMAG1_BURST1.jpg", "IMA",
        "IMAG0001_QUOVA0001.jpg", "IMAG0001_QUOVA0001_SHOT.jpg", "IMAG0001_QUOVAVIDEO.mp4", "IMAG0001_QUOVA.jpg",
        "IMAG_QUOVA1.jpg", "IMAGa_quova_b", "IMAGa_QUOVA_QUOVA1_SHOT", "IMAG1-x_QUOVA1.jpg", "IMAG1_QUOVAx1_SHOT.jpg",
        "IMAG1_QUOVA12_shot", "IMAG1_QUOVA_QUOVAVIDEO.mp4", "IMAG1__QUOVA1", "IMAG1_QUOVA1 copy.jpg",
        "QUOVA_0012.jpg", "QUOVA_0012.mp4", "quova_1", "QUOVA_A1.jpg", "QUOVA_", "QUOVA_1\n", "", "IMAGĲ_QUOVA1",
    };
    for (const Form& form : forms) {
        for (const QString& name : names)
            EXPECT_EQ(form.scan(name), matches(form.expression, name)) << form.expression << " " << qPrintable(name);
    }
}
