#pragma once
// The completion of a backup as one decision: the swaps of every completed
// category's work folder into place and the move of the prepared device
// record are first written as a journal in the phone's folder, then carried
// out, then the journal goes. A journal left by an interrupted completion
// is finished by the next job, listing or restore of that phone, so a
// backup is either the previous one whole or the new one whole; a first
// backup interrupted before its journal was written has no record and is
// never listed.
//
// A swap renames the old folder aside, the work folder in, then removes the
// old one; each step can be repeated from any point it was cut at.
#include <QList>
#include <QString>

#include <functional>
#include <utility>

class BackupJournal
{
public:
    static const QString fileName; // ".CompletionJournal.plist"

    // The journal of the phone folder <root>/<UUID>.
    explicit BackupJournal(QString phoneFolder);

    // A category: its work folder replaces its folder (names inside the
    // phone folder, "Temp_Contact" and "Contact").
    void addSwap(const QString& workName, const QString& targetName);
    // The record written under this name in the phone folder (BARRecords::
    // prepareDeviceInfo) becomes mobileInfo.plist after every swap.
    void setRecord(const QString& preparedName);

    // Writes the journal, then carries it out and removes it. False when the
    // journal could not be written: nothing was changed. Once it is written
    // the completion stands, even if carrying it out is cut short.
    bool commit();

    // Finishes a journal found in the phone folder. True when there was none
    // or it was carried out; false (logged) when it does not read or a step
    // failed, which leaves it for the next attempt.
    static bool finishPending(const QString& phoneFolder);

    // For the interruption tests: called before each step with its name,
    // "journal-written", "swapped:<target>" after each swap, "before-record"
    // and "record-moved". Empty removes it.
    static void setTestSeam(std::function<void(const QString& step)> seam);

private:
    QString m_phoneFolder;
    QList<std::pair<QString, QString>> m_swaps;
    QString m_record;
};
