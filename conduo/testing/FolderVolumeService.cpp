#include "FolderVolumeService.h"

#include <QFile>

void FolderVolumeService::addDisk(const QString& bsdName, quint32 locationID, const QString& folder)
{
    {
        const std::scoped_lock lock(m_lock);
        m_disks.insert(bsdName, {locationID, folder, false, false});
    }
    report(Event::Added, {bsdName, locationID, QString()});
}

void FolderVolumeService::removeDisk(const QString& bsdName)
{
    Disk gone;
    {
        const std::scoped_lock lock(m_lock);
        const auto found = m_disks.find(bsdName);
        if (found == m_disks.end())
            return;
        gone = {bsdName, found->locationID, QString()};
        m_disks.erase(found);
    }
    report(Event::Removed, gone);
}

void FolderVolumeService::setBusy(const QString& bsdName, bool busy)
{
    const std::scoped_lock lock(m_lock);
    if (m_disks.contains(bsdName))
        m_disks[bsdName].busy = busy;
}

void FolderVolumeService::addPhoneRootDisks(const QString& phoneRoot, quint32 locationID)
{
    QStringList volumes;
    QFile conf(phoneRoot + QStringLiteral("/data/system/volumes.conf"));
    if (conf.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QString& line : QString::fromUtf8(conf.readAll()).split(u'\n')) {
            const QString path = line.simplified().section(u' ', 0, 0);
            if (path.startsWith(u'/'))
                volumes.append(path);
        }
    } else {
        volumes = {QStringLiteral("/storage/emulated/0"), QStringLiteral("/storage/sdcard1")};
    }
    for (qsizetype index = 0; index < volumes.size(); ++index)
        addDisk(QStringLiteral("sd") + QChar(char16_t(u'b' + index)) + u'1', locationID, phoneRoot + volumes[index]);
}

void FolderVolumeService::removeAllDisks()
{
    QStringList names;
    {
        const std::scoped_lock lock(m_lock);
        names = m_disks.keys();
    }
    for (const QString& name : names)
        removeDisk(name);
}

QStringList FolderVolumeService::calls() const
{
    const std::scoped_lock lock(m_lock);
    return m_calls;
}

bool FolderVolumeService::isMounted(const QString& bsdName) const
{
    const std::scoped_lock lock(m_lock);
    return m_disks.value(bsdName).mounted;
}

QList<VolumeService::Disk> FolderVolumeService::disks(quint32 locationID)
{
    const std::scoped_lock lock(m_lock);
    QList<Disk> found;
    for (auto it = m_disks.cbegin(); it != m_disks.cend(); ++it) {
        if (it->locationID == locationID)
            found.append({it.key(), it->locationID, it->mounted ? it->folder : QString()});
    }
    return found;
}

std::optional<VolumeService::Disk> FolderVolumeService::describe(const QString& bsdName)
{
    const std::scoped_lock lock(m_lock);
    const auto found = m_disks.constFind(bsdName);
    if (found == m_disks.cend())
        return std::nullopt;
    return Disk{bsdName, found->locationID, found->mounted ? found->folder : QString()};
}

int FolderVolumeService::mount(const QString& bsdName, const QStringList& options, QString* path)
{
    const std::scoped_lock lock(m_lock);
    m_calls.append((QStringLiteral("mount ") + bsdName + u' ' + options.join(u',')).trimmed());
    const auto found = m_disks.find(bsdName);
    if (found == m_disks.end())
        return statusNoDisk;
    found->mounted = true;
    if (path)
        *path = found->folder;
    return 0;
}

int FolderVolumeService::unmount(const QString& bsdName)
{
    const std::scoped_lock lock(m_lock);
    m_calls.append(QStringLiteral("unmount ") + bsdName);
    const auto found = m_disks.find(bsdName);
    if (found == m_disks.end())
        return statusNoDisk;
    if (found->busy)
        return statusBusy;
    found->mounted = false;
    return 0;
}

int FolderVolumeService::eject(const QString& bsdName)
{
    Disk gone;
    {
        const std::scoped_lock lock(m_lock);
        m_calls.append(QStringLiteral("eject ") + bsdName);
        const auto found = m_disks.find(bsdName);
        if (found == m_disks.end())
            return statusNoDisk;
        if (found->busy)
            return statusBusy;
        gone = {bsdName, found->locationID, QString()};
        m_disks.erase(found);
    }
    report(Event::Removed, gone);
    return 0;
}
