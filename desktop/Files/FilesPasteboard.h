#pragma once
// The Files page's private clipboard and drag formats: "myNodesPBoardType"
// carries an archive of the page's items, "src" the storage they came from
// ("1" internal, "2" SD card). Computer files travel as text/uri-list.
#include <QByteArray>
#include <QString>
#include <QStringList>

class QMimeData;

namespace FilesPasteboard {

inline const QString nodesType = QStringLiteral("myNodesPBoardType");
inline const QString srcType = QStringLiteral("src");

bool hasNodes(const QMimeData* data);
// The local files the data names, in order; empty when none.
QStringList fileNames(const QMimeData* data);
// The "src" entry's integer; 0 without one.
int sourceStorage(const QMimeData* data);

// The items and source a cut put on the clipboard. The clipboard is shared
// with every other program: a paste moves only while it still holds exactly
// what the cut put there. Anything else, another program's items in our own
// format among them, is pasted as a copy.
class CutMark
{
public:
    // Remembers the cut's data as it goes onto the clipboard.
    void mark(const QMimeData* data);
    void clear();
    // Whether the data is the cut's, byte for byte; false without a cut.
    bool heldBy(const QMimeData* data) const;

private:
    bool m_marked = false;
    QByteArray m_nodes;
    QByteArray m_source;
};

} // namespace FilesPasteboard
