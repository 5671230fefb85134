#pragma once
// The update information file: an INI text, stored enciphered (AES-256-ECB,
// space-filled) under kUpdateInfoObfuscationKey. The reader keeps what it
// parsed by section; a later section or key of the same name replaces the
// earlier one. Keys and section names are case-sensitive, and blanks before
// "=" belong to the key.
#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

// Not a secret: the file has always been stored under this pass phrase, and
// the updater and older installations read it the same way. It only keeps the
// cached file from being read at a glance.
inline constexpr char kUpdateInfoObfuscationKey[] = "KELPWARDS";

class INISection
{
public:
    explicit INISection(QString name) : m_name(std::move(name)) {}

    const QString& name() const { return m_name; }
    void insert(const QString& key, const QString& value) { m_values.insert(key, value); }
    // Null when the key is absent.
    QString retrieve(const QString& key) const { return m_values.value(key); }
    bool contains(const QString& key) const { return m_values.contains(key); }

private:
    QString m_name;
    QHash<QString, QString> m_values;
};

class PCIniReader
{
public:
    // Deciphers and parses the file; its sections join those already held.
    // False when the file cannot be read or its plain text is not UTF-8
    // (the sections held stay as they were).
    bool parseFile(const QString& path);
    // The same for plain text already deciphered.
    bool parseText(const QByteArray& plain);

    std::shared_ptr<const INISection> getSection(const QString& name) const { return m_sections.value(name); }
    // Null when the section or the key is absent.
    QString get(const QString& key, const QString& section) const;
    // The value's leading decimal integer; 0 when absent or not a number.
    qint64 getInt(const QString& key, const QString& section) const;
    bool exists(const QString& key, const QString& section) const;
    // False when absent; a value that starts with Y, y, T, t or a non-zero
    // number is true.
    bool getBool(const QString& key, const QString& section) const;

    // The leading decimal integer of a text (blanks and a sign first); 0 for
    // none; a number past the 64-bit range saturates at its end.
    static qint64 leadingInteger(const QString& text);

private:
    QHash<QString, std::shared_ptr<INISection>> m_sections;
};
