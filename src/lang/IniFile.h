#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

class Cp949Decoder;

// A read-only INI file as the Windows profile reader sees it: sections of
// key lines, names matched without regard to ASCII case, values trimmed and
// unquoted. Files are read as bytes: valid UTF-8 (with or without a
// byte-order mark) as UTF-8, anything else as code page 949, through the
// system's decoder it is given.
class IniFile {
public:
    // A value is cut to this many bytes of the file.
    static constexpr qsizetype valueLimit = 2047;
    // The key list fits in this many bytes: each name its length plus one,
    // the list one byte more.
    static constexpr qsizetype keyListLimit = 16384;

    IniFile();
    IniFile(QByteArray bytes, std::shared_ptr<const Cp949Decoder> cp949);
    ~IniFile();
    IniFile(IniFile &&) noexcept;
    IniFile &operator=(IniFile &&) noexcept;

    // A file that is missing or unreadable has no sections.
    static IniFile read(const QString &path, std::shared_ptr<const Cp949Decoder> cp949);

    // The key names of the section's first occurrence, in file order.
    QStringList keyNames(QStringView section) const;
    // The value of the key's first occurrence; empty when the section or
    // the key is missing.
    QString value(QStringView section, QStringView key) const;

    bool isUtf8() const { return m_utf8; }

private:
    struct Span {
        qsizetype start = 0;
        qsizetype length = 0;
    };
    struct Key {
        Span name;
        Span value;
    };
    struct Section {
        std::vector<Key> keys;
        QHash<QString, qsizetype> firstKey;
    };

    void parse();
    void parseLine(Span line, Section *&current);
    Span trimmed(Span span) const;
    Span upToNul(Span span) const;
    Span cutToCharacters(Span span, qsizetype limit) const;
    QString decode(Span span) const;
    QString foldedName(Span span) const;
    const Section *findSection(QStringView name) const;

    QByteArray m_bytes;
    bool m_utf8 = true;
    std::shared_ptr<const Cp949Decoder> m_cp949;
    std::vector<Section> m_sections;
    QHash<QString, qsizetype> m_firstSection;
};
