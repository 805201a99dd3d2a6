#pragma once

// The tool's command line, read by QCommandLineParser: long options with a value ("--data DIR"
// or "--data=DIR"), switches ("--json"), "--help" / "-h", "--" before arguments that start
// with a dash, and positional arguments. Every mistake is a usage error with a short message;
// an option with a value may be given once.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

struct OptionSpec {
    QString name;    // without the dashes: "data"
    bool takesValue; // "--data DIR" rather than "--json"
};

struct ParsedCommandLine {
    QHash<QString, QString> values; // options with a value, by name
    QStringList switches;           // switches given, by name
    QStringList positional;
    bool help = false;
    QString error; // empty when the command line is well formed

    bool has(const QString &name) const { return values.contains(name) || switches.contains(name); }
};

ParsedCommandLine ParseCommandLine(const QStringList &arguments, const QList<OptionSpec> &specs);
