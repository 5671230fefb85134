// What a failed transfer task shows, and the missing-file cleanup of a
// playlist send.
#include "EngineTestSupport.h"

#include "DCHTTPCarrier.h"
#include "PCMediaResult.h"
#include "PCUpdateMedia.h"
#include "QVMessageBox.h"

namespace enginetest {
namespace {

class IndicatorOpErrorTest : public EngineTest
{
};

TEST_F(IndicatorOpErrorTest, decisionTable)
{
    const QString file = QStringLiteral("NSCocoaErrorDomain");
    const QString http = DCHTTPCarrier::errorDomain;
    const QString failed = text("TRANSFER_FAILED");
    const auto withCode = [&](const char* code) { return QString(failed).replace(QLatin1String("%@"), QLatin1String(code)); };
    const QString ownText = QStringLiteral("The file was locked.");
    const QString send = text("Unabletosendtophone");
    const QString remove = text("Unable_remove_from_phone");
    const QString noSpace = text("DEVICE_NO_SPACE");
    const int ok = QVMessageBox::StyleOK;
    struct Case
    {
        qint32 type;
        QString domain;
        int code;
        QString title;
        QString message;
        int style; // 0: no box
    };
    const QList<Case> cases{
        {1, DCDomain, 1, {}, {}, 0},
        {2, http, 1, {}, {}, 0},
        {1, DCDomain, 15, send, withCode("[15]"), ok},
        {2, http, -1001, send, withCode("[-1001]"), ok},
        // The device engines report ENOSPC as 640 in their own domain.
        {1, DCDomain, 640, send, noSpace, ok},
        {1, file, 640, send, noSpace, ok},
        {1, file, 260, send, ownText, ok},
        {1, file, 513, send, ownText, ok},
        {2, file, 260, text("INVALID_PATH_TITLE"), text("IDS_Unexist_File"), ok | QVMessageBox::StyleCancel},
        {2, file, 640, send, noSpace, ok},
        {2, file, 4, send, ownText, ok},
        {3, DCDomain, 1, {}, {}, 0},
        {4, http, 1, {}, {}, 0},
        {3, DCDomain, 40, remove, text("IDS_RemoveFileFromDeviceFailed"), ok},
        {4, http, -1004, remove, text("IDS_RemoveFileFromDeviceFailed"), ok},
        {3, file, 640, remove, noSpace, ok},
        {4, DCDomain, 640, remove, noSpace, ok},
        {3, file, 260, remove, ownText, ok},
        {0, DCDomain, 15, {}, {}, 0},
        {5, file, 640, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 %2 %3").arg(c.type).arg(c.domain).arg(c.code).toStdString());
        const OBLError error(c.domain, c.code, {{OBLError::localizedDescriptionKey, ownText}});
        const IndicatorOp::ErrorBox box = IndicatorOp::errorBoxFor(c.type, error);
        EXPECT_EQ(box.style, c.style);
        if (c.style) {
            EXPECT_EQ(box.title, c.title);
            EXPECT_EQ(box.message, c.message);
        }
        EXPECT_EQ(box.offersMissingFileCleanup, c.type == 2 && c.domain == file && c.code == 260);
    }
}

TEST_F(IndicatorOpErrorTest, boxesGoThroughThePresenter)
{
    const QString message = QString(text("TRANSFER_FAILED")).replace(QLatin1String("%@"), QLatin1String("[15]"));
    presenter->answer(message, 1);
    for (int i = 0; i < 2; ++i)
        IndicatorOp::_processTaskError({{QStringLiteral("taskType"), 1},
                                        {QStringLiteral("error"), QVariant::fromValue(createDCError(15))}});
    IndicatorOp::_processTaskError({{QStringLiteral("taskType"), 1},
                                    {QStringLiteral("error"), QVariant::fromValue(createDCError(1))}});
    IndicatorOp::_processTaskError({});
    const auto requests = presenter->requests();
    ASSERT_EQ(requests.size(), 2u);
    // The message is the window key: a second box replaces the first.
    EXPECT_EQ(requests.at(0).key, message);
    EXPECT_EQ(requests.at(1).key, message);
    EXPECT_EQ(requests.at(0).title, text("Unabletosendtophone"));
}

TEST_F(IndicatorOpErrorTest, missingSongsLeaveTheLibraryOnOk)
{
    // Song a's file exists, song c's is gone.
    const QVariantMap failure{{QStringLiteral("taskType"), 2},
                              {QStringLiteral("error"), QVariant::fromValue(OBLError(QStringLiteral("NSCocoaErrorDomain"), 260))},
                              {QStringLiteral("music"), QStringList{QStringLiteral("song-a"), QStringLiteral("song-c")}}};
    const QString question = text("IDS_Unexist_File");

    presenter->answer(question, 0);
    IndicatorOp::_processTaskError(failure);
    NotificationLog::settle();
    EXPECT_TRUE(record(QStringLiteral("song-c")));
    EXPECT_EQ(progress->count("PC_NOTIFICATION_MUSICDIRTY"), 0);

    presenter->answer(question, 1);
    IndicatorOp::_processTaskError(failure);
    NotificationLog::settle();
    EXPECT_TRUE(record(QStringLiteral("song-a")));
    EXPECT_FALSE(record(QStringLiteral("song-c")));
    EXPECT_EQ(progress->count("PC_NOTIFICATION_MUSICDIRTY"), 1);
    const auto refreshed = progress->objectsOf("PC_NOTIFICATION_MUSICREFRESHED");
    ASSERT_EQ(refreshed.size(), 1);
    const auto* result = std::any_cast<std::shared_ptr<PCMediaResult>>(&refreshed.first());
    ASSERT_TRUE(result && *result);
    ASSERT_EQ((*result)->removedArray().size(), 1);
    EXPECT_EQ((*result)->removedArray().first()->mediaID(), QStringLiteral("song-c"));
    // Kept as a deleted record, not gone.
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    EXPECT_EQ(store->fetchAllMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                        VLPredicate::equal(QStringLiteral("mediaID"), QStringLiteral("song-c")))
                  .size(),
              1);
}

} // namespace
} // namespace enginetest
