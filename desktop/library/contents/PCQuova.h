#pragma once
// The camera's names of highlight-video groups. The old form names every
// file "IMAG…_QUOVA…" (stills "_QUOVA<digits>", the group's still
// "_QUOVA<digits>_SHOT", the video "_QUOVAVIDEO"); the new form names a
// still and a video "QUOVA_<digits>" with the extensions jpg and mp4.
#include <QString>

class PCQuova
{
public:
    PCQuova() = delete;

    // Whole-name tests, case ignored.
    static bool matchesQuova(const QString& name);
    static bool matchesQuovaShot(const QString& name);
    static bool matchesQuovaVideo(const QString& name);
    static bool matchesNewQuova(const QString& name);

    // YES for an old-form file; isShot tells the group's still.
    static bool isQuovaFile(const QString& name, bool* isShot = nullptr);
    // YES for a new-form file; the outs tell a jpg still and an mp4 video
    // (extensions compared with case) and are left alone for other names.
    static bool isNewQuovaFile(const QString& name, bool* isShot = nullptr, bool* isVideo = nullptr);
    // The part before "_QUOVA" (case ignored); null when absent.
    static QString quovaName(const QString& name);
    // The name without its extension.
    static QString getNewQuovaName(const QString& name);
};
