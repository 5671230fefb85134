#pragma once
// The camera's names for the pictures of one burst: IMAG<digits> then the
// burst token ("_BURST", or "_SELFIE" for a selfie burst) and digits, the
// cover shot ending in "_COVER". Names are file names with extension; case
// is ignored.
#include <QString>

class PCBurst
{
public:
    PCBurst() = delete;

    // "_SELFIE" for a name that holds it and no "_BURST"; "_BURST" otherwise.
    static QString findburstType(const QString& name);
    // YES for a burst image; cover (when given) tells the cover shot.
    static bool isBurstImage(const QString& name, bool* isCover = nullptr);
    // The name up to its burst token; null when the token is absent.
    static QString burstName(const QString& name);
    // 0 no burst, 1 burst, 2 selfie burst.
    static int burstType(const QString& name);
};
