#pragma once
// A fresh home folder for one test: HOME, the XDG_* user folders and the
// QSettings paths point into it while the object lives (QSettings keeps the
// folders it saw first, so its paths are set explicitly). XDG_CONFIG_DIRS
// points into it too; XDG_DATA_DIRS stays (MIME types, fonts). Make it while
// no other thread runs: the environment is not guarded.
#include "OBLTestKit.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

class OBLTemporaryHome
{
public:
    OBLTemporaryHome();
    // Puts the environment back, then ends the writers into its folder.
    ~OBLTemporaryHome();
    OBLTemporaryHome(const OBLTemporaryHome&) = delete;
    OBLTemporaryHome& operator=(const OBLTemporaryHome&) = delete;

    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    QList<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};

// The fixture: every case of a suite derived from it runs in its own home.
// The shared objects go before the home does (the reset between cases would
// come after it): a store, a database or a worker of theirs that still
// writes into the home would make its folders again once it is gone.
class OBLHomeTest : public testing::Test
{
protected:
    void SetUp() override { m_home.emplace(); }
    void TearDown() override
    {
        OBLTestKit::resetBetweenCases();
        m_home.reset();
    }

    QString homePath() const { return m_home ? m_home->path() : QString(); }

private:
    std::optional<OBLTemporaryHome> m_home;
};
