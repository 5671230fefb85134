#pragma once
// The camera's names for the files of one highlight video. Old form: every
// file IMAG... then "_QUOVA", stills numbered, the shown still ending in
// "_SHOT", the video "_QUOVAVIDEO". New form: QUOVA_<digits>, the still
// "jpg" and the video "mp4". Names are file names with extension; the
// patterns ignore case.
#include <QString>

class PCQuova
{
public:
    PCQuova() = delete;

    // YES for an old-form file; shot (when given) tells the shown still.
    static bool isQuovaFile(const QString& name, bool* isShot = nullptr);
    // YES for a new-form file; the flags (when given) tell still and video
    // by the extension, compared with case; untouched when NO.
    static bool isNewQuovaFile(const QString& name, bool* isShot = nullptr, bool* isVideo = nullptr);
    // The old-form group name: the name up to "_QUOVA"; null without it.
    static QString quovaName(const QString& name);
    // The new-form group name: the name without its extension.
    static QString getNewQuovaName(const QString& name);
};
