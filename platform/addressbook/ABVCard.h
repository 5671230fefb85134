#pragma once
// A person as vCard text and back. Reads vCard 2.1, 3.0 and 4.0 as their
// writers write them: folded lines, quoted-printable values with soft line
// breaks and their CHARSET, TYPE lists in every form (TYPE=a,b; TYPE=a;TYPE=b;
// quoted; 2.1's bare values), PREF as a type or a 4.0 parameter, tel: URIs,
// and photos inline as Base64 or as data: URIs. Fields: N (with its prefix),
// FN, NICKNAME, ORG (company; department), TITLE, ADR (with its post-office
// box and extended address), URL, NOTE, TEL, EMAIL, IMPP (the service as URI
// scheme), BDAY, ANNIVERSARY (X-ANNIVERSARY before 4.0), PHOTO, CATEGORIES,
// UID, REV, and KIND:group with its MEMBERs. Every other line is kept.
//
// A person read from a card is written back into that card: lines whose
// part of the person did not change stay byte for byte, the others are
// written anew in the card's version. A new person is written as 3.0.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

class ABPerson;

class ABVCard
{
public:
    // The card with REV = rev, lines folded at 75 octets, the card's own
    // line ends (CRLF for a new one). A person read from a card that did
    // not change gives that card's bytes unchanged (changed false).
    static QByteArray write(const ABPerson& person, const QDateTime& rev, bool* changed = nullptr);
    // The person of one card; null when the text is no vCard (error says
    // why), or when it passes a bound: more than 16 MiB, 10,000 lines a
    // card, 100,000 cards a file, a line of 8 Mi characters or a property of
    // 64 parameters. Of a file of several cards the first is the person and
    // the others are kept as they are. A card without UID gets fallbackUid. rev is the card's REV
    // (invalid when none).
    static std::shared_ptr<ABPerson> read(const QByteArray& text, const QString& fallbackUid, QDateTime* rev,
                                          QString* error);
    // The UID a text names on a line of its own, found without reading the
    // card: what a card that cannot be read was known by. Empty when none.
    static QString uidOf(const QByteArray& text);

    // Label <-> TYPE values of one kind ("TEL", "EMAIL", ...).
    static QStringList typesOfLabel(const QString& label);
    static QString labelOfTypes(const QStringList& types);
    // Instant-message service <-> URI scheme.
    static QString schemeOfService(const QString& service);
    static QString serviceOfScheme(const QString& scheme);
};
