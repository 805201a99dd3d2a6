#pragma once

// Where a command writes: its normal output and its messages. The tool hands it standard
// output and standard error; tests may hand it buffers.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringView>

// Exit statuses of tavik-data.
inline constexpr int ExitOk = 0;
inline constexpr int ExitProblems = 1;  // check found problems; import refused its input
inline constexpr int ExitFileError = 2; // a file is missing, unreadable or cannot be written
inline constexpr int ExitUsage = 64;    // a wrong command, option or argument

struct Console {
    QIODevice &out;
    QIODevice &err;

    // Writes text and a line end, as UTF-8.
    void print(const QString &text) const { writeLine(out, text); }
    void error(const QString &text) const { writeLine(err, text); }
    void printRaw(const QByteArray &bytes) const { out.write(bytes); }

private:
    static void writeLine(QIODevice &device, QStringView text)
    {
        device.write(text.toUtf8());
        device.write("\n", 1);
    }
};

// The program's name as the messages use it.
inline constexpr QStringView ToolName = u"tavik-data";
