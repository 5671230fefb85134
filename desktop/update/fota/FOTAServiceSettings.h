#pragma once
// Where the maker's firmware services are and how a request proves itself,
// all from the settings (nothing of the maker's own is shipped but the
// access value's default): the check-in and report hosts for phones sold in
// China and elsewhere, the "x-active-g" access value, the rotation rule of
// the proof value x1 and of the download token, and the loopback test
// switches.
#include <QString>

class FOTAServiceSettings
{
public:
    FOTAServiceSettings() = delete;

    // Setting keys.
    static inline const QString checkinHostKey = QStringLiteral("FOTACheckinHost");
    static inline const QString checkinHostChinaKey = QStringLiteral("FOTACheckinHostChina");
    static inline const QString reportHostKey = QStringLiteral("FOTAReportHost");
    static inline const QString reportHostChinaKey = QStringLiteral("FOTAReportHostChina");
    static inline const QString accessValueKey = QStringLiteral("FOTAAccessValue");
    // Plain http to 127.0.0.1 only (the loopback fakes); https otherwise.
    static inline const QString allowLoopbackHttpKey = QStringLiteral("FOTAAllowLoopbackHttp");
    // A PEM file of extra trusted certificates (the TLS test's own); empty:
    // the system's store.
    static inline const QString trustedCertificatesKey = QStringLiteral("FOTATrustedCertificates");

    static inline const QString checkinPath = QStringLiteral("/zeltofotacheckin/rest/checkin");
    static inline const QString reportPath = QStringLiteral("/zeltofotacheckin/rest/updateMsg");

    // "https://HOST/zeltofotacheckin/rest/checkin" for the sold area
    // ("china" picks the China host), or null when no host is set (the step
    // then logs "no firmware service configured" and changes nothing). A
    // host setting may carry its own scheme and port ("http://127.0.0.1:8080").
    static QString checkinURL(const QString& soldArea);
    static QString reportURL(const QString& soldArea);
    static QString accessValue();
    static bool allowLoopbackHttp();
    static QString trustedCertificates();

    // The one rotation rule of x1 and the download token: the text turned
    // left by a count read from its own digits (the last decimal digit of
    // the text); null when the text has three characters or fewer or the
    // count exceeds its length. Replace here once the service's rule is
    // known.
    static QString rotate(const QString& text);

    // Logs masked: the last four characters, the rest as "*".
    static QString masked(const QString& value);
};
