#pragma once

// tavik.ini is also the data author's and the administrator's file: they keep notes in it
// beside their switches, in whatever code page their editor uses. So it is edited as text, line
// by line: a change touches only the line of its key (or adds one), and every other byte stays
// as it was. Sections and keys are matched without regard to case, as in the INI files this
// format comes from; of several matches the first counts.
//
// The values are in QSettings' notation (quotes, backslash escapes, "@ByteArray(...)"), which
// the files written so far use and which the functions at the end read and write.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tavik
{

class IniText
{
public:
    IniText() = default;
    explicit IniText(const QByteArray &bytes);

    // The whole file, as read with the changes made.
    QByteArray bytes() const;

    // The value text of the first line of `key` in a section `section`: after the "=", without
    // a trailing "; comment" and without the blanks around it. Nothing when no section of that
    // name holds the key. "left\topic" and "left/topic" are the same key.
    std::optional<QByteArray> value(QByteArrayView section, QByteArrayView key) const;
    // The keys of the sections of that name, each once, in the order of the file.
    QList<QByteArray> keys(QByteArrayView section) const;

    // Makes `valueText` the value of `key`: on the key's first line (the rest of that line
    // kept), else on a new line after the last key of the first such section, else in a new
    // section at the end of the file.
    void setValue(QByteArrayView section, QByteArrayView key, QByteArrayView valueText);
    // Removes every line of `key` in the sections of that name.
    void removeKey(QByteArrayView section, QByteArrayView key);

private:
    struct Line {
        QByteArray text; // without the line end
        QByteArray end;  // "\n", "\r\n", "\r" or "" (the last line)
        // Several lines that are neither sections nor keys, with their ends inside `text`.
        bool opaque = false;
    };
    enum class Kind { Other, Section, Key };
    struct Parsed {
        Kind kind = Kind::Other;
        QByteArray name;          // the section's or the key's
        qsizetype valueStart = 0; // the value's bytes in Line::text (keys only)
        qsizetype valueEnd = 0;
    };
    static Parsed parse(const QByteArray &text);
    static Parsed parse(const Line &line);
    // The index of the first key line of `key` in a section `section`, or -1.
    qsizetype findKey(QByteArrayView section, QByteArrayView key) const;
    QByteArray lineEnd() const;

    QByteArray m_bom;
    QList<Line> m_lines;
};

// Whether two key names are the same key.
bool SameIniKey(QByteArrayView a, QByteArrayView b);

// A settings file, read when the path leads to a regular file of a sane size. `readable` is
// false when something is there that cannot be read; a missing file is simply empty.
IniText ReadIniFile(const QString &path, bool *readable = nullptr);

// Changes the file at `path` by `edit`, creating it (and its folder) when missing. False when
// there is something unreadable, or no regular file, at the path, or the write fails; nothing
// is written when the edit changes nothing. A file refused for its size (over 16 MiB) is the
// one failure the system does not explain: `why` then says it, for the user.
bool EditIniFile(const QString &path, const std::function<void(IniText &)> &edit,
                 QString *why = nullptr);

// The value text read as QSettings' value(...).toString() would: unquoted, unescaped, "@@" for
// a leading "@"; a list (commas outside quotes) of more than one item gives "".
QString IniStringValue(QByteArrayView valueText);
// The same for value(...).toByteArray(): the bytes of "@ByteArray(...)", else the text in UTF-8.
QByteArray IniByteArrayValue(QByteArrayView valueText);
// The value text QSettings' setValue writes for a string and for bytes.
QByteArray IniStringText(const QString &value);
QByteArray IniByteArrayText(const QByteArray &value);

} // namespace tavik
