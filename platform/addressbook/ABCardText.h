#pragma once
// A card as it was read: its lines as the file holds them, each with what
// it gave the person, and the person's values as they were read. A person
// written back keeps every line whose part of the person did not change,
// byte for byte, and writes only the changed parts anew, in the card's own
// version.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

enum class ABCardVersion { V21, V30, V40 };

struct ABCardLine
{
    // What a line gives the person. Other lines are kept as they are.
    enum class Slot {
        Other,
        Begin,
        End,
        Uid,
        Rev,
        Name,
        FullName,
        Organization,
        JobTitle,
        Nickname,
        Note,
        Birthday,
        Photo,
        Categories,
        Address,
        Phone,
        Email,
        Url,
        InstantMessage,
        OtherDate,
        Member,
    };

    // The line's bytes, its folds and line ends included, and the empty
    // lines after it.
    QByteArray raw;
    QByteArray trailing;
    QString group;
    QString name;
    // Parameters in the line's order, names upper case, values as written
    // (quotes removed), a bare 2.1 value under the name it stands for.
    QList<QPair<QString, QStringList>> params;
    Slot slot = Slot::Other;
    // The value's position in its multi-value, for lines of multi-values.
    qsizetype entry = -1;
    // Parts of a structured value the person does not hold (an ORG's units
    // past the department), kept when the line is written anew.
    QStringList rest;
};

struct ABCardText
{
    ABCardVersion version = ABCardVersion::V30;
    QByteArray eol = "\r\n";
    // Bytes before BEGIN:VCARD and after END:VCARD.
    QByteArray head;
    QByteArray tail;
    QList<ABCardLine> lines;
    // What the lines gave the person.
    QMap<QString, QVariant> values;
    QByteArray image;
    QStringList categories;
    QStringList members;
};
