#include "command_line.h"

using namespace Qt::StringLiterals;

ParsedCommandLine ParseCommandLine(const QStringList &arguments, const QList<OptionSpec> &specs)
{
    ParsedCommandLine parsed;
    const auto fail = [&parsed](const QString &message) {
        if (parsed.error.isEmpty())
            parsed.error = message;
    };
    const auto find = [&specs](const QString &name) -> const OptionSpec * {
        for (const OptionSpec &spec : specs) {
            if (spec.name == name)
                return &spec;
        }
        return nullptr;
    };

    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (optionsEnded || argument == u"-" || !argument.startsWith(u'-')) {
            parsed.positional << argument;
            continue;
        }
        if (argument == u"--") {
            optionsEnded = true;
            continue;
        }
        if (argument == u"--help" || argument == u"-h") {
            parsed.help = true;
            continue;
        }
        if (!argument.startsWith(u"--")) {
            fail(u"unknown option '"_s + argument + u'\'');
            continue;
        }
        const qsizetype equals = argument.indexOf(u'=');
        const QString name = argument.mid(2, equals < 0 ? -1 : equals - 2);
        const OptionSpec *spec = find(name);
        if (!spec) {
            fail(u"unknown option '--"_s + name + u'\'');
            continue;
        }
        if (parsed.has(name)) {
            fail(u"option '--"_s + name + u"' given more than once"_s);
            continue;
        }
        if (!spec->takesValue) {
            if (equals >= 0)
                fail(u"option '--"_s + name + u"' takes no value"_s);
            else
                parsed.switches << name;
            continue;
        }
        if (equals >= 0) {
            parsed.values.insert(name, argument.mid(equals + 1));
        } else if (i + 1 < arguments.size()) {
            parsed.values.insert(name, arguments.at(++i));
        } else {
            fail(u"option '--"_s + name + u"' needs a value"_s);
        }
    }
    return parsed;
}
