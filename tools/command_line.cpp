#include "command_line.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

ParsedCommandLine ParseCommandLine(const QStringList &arguments, const QList<OptionSpec> &specs)
{
    QCommandLineParser parser;
    // "-x" is an unknown short option, not "--x" written with one dash.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    // Qt's own help option would add --help-all, about options of Qt that the tool has not.
    const QCommandLineOption help(QStringList{u"h"_s, u"help"_s});
    parser.addOption(help);
    for (const OptionSpec &spec : specs) {
        QCommandLineOption option(spec.name);
        if (spec.takesValue)
            option.setValueName(u"VALUE"_s);
        parser.addOption(option);
    }

    ParsedCommandLine parsed;
    // The parser's list starts with the program's name.
    if (!parser.parse(QStringList{u"tavik-data"_s} + arguments)) {
        parsed.error = parser.errorText();
        return parsed;
    }
    parsed.help = parser.isSet(help);
    parsed.positional = parser.positionalArguments();
    for (const OptionSpec &spec : specs) {
        if (!parser.isSet(spec.name))
            continue;
        if (!spec.takesValue) {
            parsed.switches << spec.name;
            continue;
        }
        const QStringList values = parser.values(spec.name);
        if (values.size() > 1) {
            parsed.error = u"'--"_s + spec.name + u"' given more than once"_s;
            return parsed;
        }
        parsed.values.insert(spec.name, values.first());
    }
    return parsed;
}
