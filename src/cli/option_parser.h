#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "tools/tool_options.h"

#include <functional>
#include <optional>

namespace lexiweave {

// Arguments read as getopt_long reads them: `-oFILE` and `-o FILE`,
// clustered flags (`-hi`), `--name=value` and `--name value`, unambiguous
// prefixes of long names, `--` ends the options and a lone `-` is an
// operand; options and operands may come in any order.
struct ParsedOptions
{
    QMap<QString, QString> values; // by long name (a flag's is empty); the last one given counts
    QStringList operands;
    QString error; // getopt_long's words; empty when the arguments could be read

    bool isSet(const QString &name) const { return values.contains(name); }
    QString value(const QString &name) const { return values.value(name); }
};

// The options that apply once the first operand is known, or nothing to
// stop reading there (the operand is then the last one returned). Options
// given before it must be among the new ones.
using OptionsFrom = std::function<std::optional<QList<ToolOption>>(const QString &firstOperand)>;

// Reads `arguments` (without the program's name) against `options`.
ParsedOptions parseOptions(const QStringList &arguments, QList<ToolOption> options,
                           const OptionsFrom &optionsFrom);

} // namespace lexiweave
