#pragma once
// Screenshots of every screen for a problem report: screen_snapshot_NN.jpg
// in the report's working folder, one per screen in the order Qt lists them.
// Main thread.
#include <QList>
#include <QString>

#include <optional>

class QImage;
class QScreen;
class QUrl;

class PCScreenSnapshot
{
public:
    // Reads the display list.
    PCScreenSnapshot();

    void fetchDisplayList();
    // The file's type comes from its extension ("jpg": JPEG). error is never filled.
    bool writeToURL(const QUrl& url, const QImage* docImage, const QString& ofType, QString* error = nullptr) const;
    void createSnapShot();

private:
    std::optional<QList<QScreen*>> m_displays;
};
