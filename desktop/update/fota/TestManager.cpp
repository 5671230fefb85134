#include "TestManager.h"

// Stand-in until the test configuration lands: no test settings.
TestManager::TestManager() = default;
TestManager::~TestManager() = default;
QString TestManager::getConfigureImgFile(const QString&) { return {}; }
QString TestManager::testURL() const { const std::scoped_lock lock(m_mutex); return m_testURL; }
QString TestManager::imgFilePath() const { const std::scoped_lock lock(m_mutex); return m_imgFilePath; }
bool TestManager::bTestLocalFile() const { const std::scoped_lock lock(m_mutex); return m_localFile; }
bool TestManager::bTestServerURL() const { const std::scoped_lock lock(m_mutex); return m_serverURL; }
void TestManager::setTestURL(const QString& url) { const std::scoped_lock lock(m_mutex); m_testURL = url; }
void TestManager::setImgFilePath(const QString& path) { const std::scoped_lock lock(m_mutex); m_imgFilePath = path; }
void TestManager::setBTestLocalFile(bool on) { const std::scoped_lock lock(m_mutex); m_localFile = on; }
void TestManager::setBTestServerURL(bool on) { const std::scoped_lock lock(m_mutex); m_serverURL = on; }
