// View-path and CSV parsing under mutated input: every seed is cut, has
// separators, escapes, quotes and marker words put in at every position, and
// is mixed with seeded random characters. Run under AddressSanitizer and
// UndefinedBehaviorSanitizer (build-address/) this is the parsers' fuzzing;
// everywhere it also checks what a parse must leave behind.
#include "NSString_Utility.h"
#include "QVViewPathMgr.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

const char* const seeds[] = {
    "QVVP_L0,2,nil",
    "QVVP_L0,4,nil,QVVP_L1,1,a,QVVP_L2,64,Category_GalleryTimeline,256,GroupBy_Month",
    "QVVP_L0,2,nil,QVVP_L1,131072,a%82b%20x,QVVP_L2,64,QVVP_EmptyString",
    "\"quoted, field\",plain, spaced ,\n\"open",
    "a,,b,\"\",\"x\"y,",
};

const QString inserts[] = {
    QStringLiteral(","),       QStringLiteral("%"),       QStringLiteral("%82"),     QStringLiteral("%2C"),
    QStringLiteral("\""),      QStringLiteral("QVVP_L1"), QStringLiteral("QVVP_L2,"), QStringLiteral("QVVP_EmptyString"),
    QStringLiteral("\n"),      QStringLiteral("-99999999999999999999"), QString(QChar(0xD800)), QString(QChar(0)),
};

QStringList mutationsOf(const QString& seed)
{
    QStringList out{seed, seed + seed, seed + u','};
    for (qsizetype at = 0; at <= seed.size(); ++at) {
        out.append(seed.left(at));
        if (at < seed.size())
            out.append(seed.left(at) + seed.mid(at + 1));
        for (const QString& insert : inserts)
            out.append(seed.left(at) + insert + seed.mid(at));
    }
    QRandomGenerator random(20240601); // the same table on every run
    const char16_t alphabet[] = u",%\"QVP_L012EmptyString \n8aC\x00e9\xD800";
    for (int i = 0; i < 300; ++i) {
        QString text = seed;
        const int edits = 1 + int(random.bounded(6));
        for (int e = 0; e < edits; ++e) {
            const qsizetype at = random.bounded(int(text.size() + 1));
            const QChar c(alphabet[random.bounded(int(std::size(alphabet) - 1))]);
            if (random.bounded(2) == 0 && at < text.size())
                text[at] = c;
            else
                text.insert(at, c);
        }
        out.append(text);
    }
    return out;
}

} // namespace

TEST(desktopParsingMutations, viewPathsInstallWholeOrNotAtAll)
{
    const auto mgr = QVViewPathMgr::sharedQVViewPathMgr();
    int installed = 0;
    int refused = 0;
    for (const char* seed : seeds) {
        for (const QString& text : mutationsOf(QString::fromUtf8(seed))) {
            const QString before = mgr->currentViewPath();
            const QStringList beforeKeys = mgr->level0Keys();
            if (mgr->resetCurrentViewPath(text, true)) {
                ++installed;
                EXPECT_EQ(mgr->currentViewPath(), text);
                EXPECT_EQ(mgr->level0Keys().size(), mgr->level0Values().size());
                EXPECT_EQ(mgr->level1Keys().size(), mgr->level1Values().size());
                EXPECT_EQ(mgr->level2Keys().size(), mgr->level2Values().size());
            } else {
                ++refused;
                EXPECT_EQ(mgr->currentViewPath(), before) << qPrintable(text);
                EXPECT_EQ(mgr->level0Keys(), beforeKeys);
            }
            EXPECT_LE(mgr->undoVPAry().size(), QVViewPathMgr::maxHistory);
            (void)QVViewPathMgr::viewPathComponents(text);
            (void)QVViewPathMgr::keyCodeForkey(text);
            const QString written = mgr->convertToViewPathValue(text);
            EXPECT_FALSE(written.contains(u','));
            (void)mgr->convertFromViewPathValue(text);
        }
    }
    EXPECT_GT(installed, 100);
    EXPECT_GT(refused, 100);
}

TEST(desktopParsingMutations, csvFieldsNeverHoldTheirSeparator)
{
    for (const char* seed : seeds) {
        for (const QString& text : mutationsOf(QString::fromUtf8(seed))) {
            const QStringList fields = csvComponents(text);
            EXPECT_LE(fields.size(), text.count(u',') + text.count(u'"') + 1) << qPrintable(text);
            for (const QString& field : fields) {
                if (!text.contains(u'"')) { // quoted fields may hold a comma
                    EXPECT_FALSE(field.contains(u','));
                }
            }
        }
    }
}
