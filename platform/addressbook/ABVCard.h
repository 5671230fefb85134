#pragma once
// A person as vCard 3.0 text and back. Fields: N, FN, ORG (company;
// department), TITLE, ADR, URL, NOTE, TEL, EMAIL, IMPP (the service as URI
// scheme), BDAY, X-ANNIVERSARY, PHOTO (Base64), CATEGORIES, UID and REV;
// labels travel as TYPE values. Other lines are kept as they came.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

class ABPerson;

class ABVCard
{
public:
    // The card with REV = rev, lines folded at 75 octets, CRLF ends.
    static QByteArray write(const ABPerson& person, const QDateTime& rev);
    // The person of one card; null when the text is no vCard (error says
    // why), or when it passes a bound: more than 16 MiB, 10,000 lines, a
    // line of 8 Mi characters or a property of 64 parameters. A card without UID gets fallbackUid. rev is the card's REV
    // (invalid when none).
    static std::shared_ptr<ABPerson> read(const QByteArray& text, const QString& fallbackUid, QDateTime* rev,
                                          QString* error);

    // Label <-> TYPE values of one kind ("TEL", "EMAIL", ...).
    static QStringList typesOfLabel(const QString& label);
    static QString labelOfTypes(const QStringList& types);
    // Instant-message service <-> URI scheme.
    static QString schemeOfService(const QString& service);
    static QString serviceOfScheme(const QString& scheme);
};
