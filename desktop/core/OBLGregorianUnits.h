#pragma once
// A calendar difference of two moments: years, months and days stepped in
// the local calendar, the rest elapsed time, every field with the sign of the
// difference. Bounds are written by hand the same way (two hours:
// {0, 0, 0, 2, 0, 0}).
#include <QDateTime>

struct OBLGregorianUnits
{
    int years = 0;
    int months = 0;
    int days = 0;
    int hours = 0;
    int minutes = 0;
    double seconds = 0;

    // From `from` to `to` in the local time zone.
    static OBLGregorianUnits between(const QDateTime& from, const QDateTime& to);
};

// Field by field from years down, by absolute value: 1 when a is the
// greater, -1 when the smaller, 0 when equal (seconds that do not compare
// count as equal).
int compareGregorianUnits(const OBLGregorianUnits& a, const OBLGregorianUnits& b);
