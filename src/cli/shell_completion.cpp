/*
 * Writes the bash, zsh and fish completion scripts from the tool catalogue and the option
 * definitions. completionScript picks the builder by shell name; all three builders sort options
 * the same way, through takesFile and valuesOf, into those that take a file, a fixed set of
 * values, a free value or none. The bash script looks up an option's values without regard to the
 * tool, from the merged list of everyOption, while the zsh and fish scripts describe the options
 * tool by tool.
 */
#include "cli/shell_completion.h"

#include "cli/command_line.h"

namespace lexiweave {

namespace {

// The fixed values an option takes, offered as completions.
QStringList valuesOf(const QCommandLineOption &option)
{
    // Options are known by their last name, so the long name must come last in a definition. A new
    // option with fixed values needs an entry here, or it is treated as taking a free value.
    const QString name = option.names().constLast();
    if (name == u"to")
        return {QStringLiteral("upper"), QStringLiteral("lower")};
    if (name == u"line-breaks")
        return {QStringLiteral("lf"), QStringLiteral("crlf")};
    if (name == u"completion")
        return {QStringLiteral("bash"), QStringLiteral("zsh"), QStringLiteral("fish")};
    if (name == u"encoding")
        return {QStringLiteral("auto"), QStringLiteral("utf-8"), QStringLiteral("utf-16le"),
                QStringLiteral("utf-16be"), QStringLiteral("windows-1252")};
    return {};
}

bool takesFile(const QCommandLineOption &option)
{
    // The value name decides: an option gets file completion only when its definition calls the
    // value exactly FILE.
    return option.valueName() == u"FILE";
}

QString spelled(const QString &name)
{
    // "o" gives "-o", "to" gives "--to".
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

QStringList spellings(const QList<QCommandLineOption> &options)
{
    QStringList all;
    for (const QCommandLineOption &option : options) {
        for (const QString &name : option.names())
            all.append(spelled(name));
    }
    return all;
}

QStringList toolNames()
{
    QStringList names;
    for (const CatalogueEntry &tool : toolCatalogue())
        names.append(tool.shortName.toString());
    return names;
}

// Every option, of a call without a tool and of every tool, once.
QList<QCommandLineOption> everyOption()
{
    QList<QCommandLineOption> all = generalOptions();
    QStringList seen;
    for (const CatalogueEntry &tool : toolCatalogue()) {
        for (const QCommandLineOption &option : toolOptions(tool)) {
            // The first tool's definition stands for all that share the last name, so tools must
            // agree on what such an option takes.
            if (!seen.contains(option.names().constLast())) {
                seen.append(option.names().constLast());
                all.append(option);
            }
        }
    }
    return all;
}

QString singleQuoted(QString text)
{
    // Ends the quoted part, adds an escaped quote and opens a new part: it's becomes 'it'\''s'.
    return u'\'' + text.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

QString bashScript()
{
    QString valueCases;
    QStringList freeValues;
    // Each option with a value lands in one place: valueCases when there is something to offer,
    // freeValues when the script should return with no offers. The names joined by | form one case
    // pattern.
    for (const QCommandLineOption &option : everyOption()) {
        if (option.valueName().isEmpty())
            continue;
        const QString pattern = spellings({option}).join(u'|');
        if (takesFile(option))
            valueCases += QStringLiteral("        %1) COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n").arg(pattern);
        else if (const QStringList values = valuesOf(option); !values.isEmpty())
            valueCases += QStringLiteral("        %1) COMPREPLY=($(compgen -W '%2' -- \"$cur\")); return ;;\n")
                              .arg(pattern, values.join(u' '));
        else
            freeValues += spellings({option});
    }
    QString toolCases;
    for (const CatalogueEntry &tool : toolCatalogue())
        toolCases += QStringLiteral("        %1) options='%2' ;;\n").arg(tool.shortName, spellings(toolOptions(tool)).join(u' '));
    QStringList valueOptions;
    for (const QCommandLineOption &option : everyOption()) {
        // The script steps over the word after these options when it looks for the tool; without
        // that, "upper" in "--to upper" would be taken for the tool.
        if (!option.valueName().isEmpty())
            valueOptions += spellings({option});
    }

    // This arg() call fills all markers in one pass, so a % in inserted text is left alone. The
    // texts for %2 and %6 end each line themselves, which is why the script goes on right after
    // those markers.
    return QStringLiteral(R"(# bash completion for lexiweave-cli
_lexiweave_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} tool='' i
    # The tool is the first word that is neither an option nor an option's value.
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            %1) ((i++)) ;;
            -*) ;;
            *) tool=${COMP_WORDS[i]}; break ;;
        esac
    done
    case $prev in
%2        %3) return ;;
    esac
    if [[ -z $tool ]]; then
        COMPREPLY=($(compgen -W '%4 %5' -- "$cur"))
        return
    fi
    local options=''
    case $tool in
%6    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    else
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}
complete -o filenames -F _lexiweave_cli lexiweave-cli
)")
        .arg(valueOptions.join(u'|'), valueCases, freeValues.join(u'|'), toolNames().join(u' '),
             spellings(generalOptions()).join(u' '), toolCases);
}

QString fishScript()
{
    // The -f here turns file names off for the whole command; the -F written for each tool below
    // turns them on again once that tool has been typed.
    QString script = QStringLiteral("# fish completion for lexiweave-cli\ncomplete -c lexiweave-cli -f\n");
    const QString tools = toolNames().join(u' ');
    for (const CatalogueEntry &tool : toolCatalogue()) {
        // The condition names every tool, so tools are offered only until one of them is on the
        // line.
        script += QStringLiteral("complete -c lexiweave-cli -n 'not __fish_seen_subcommand_from %1' -a %2 -d %3\n")
                      .arg(tools, tool.shortName.toString(), singleQuoted(tool.name.toString()));
    }
    for (const QCommandLineOption &option : generalOptions()) {
        script += QStringLiteral("complete -c lexiweave-cli -n 'not __fish_seen_subcommand_from %1' -l %2 -d %3\n")
                      .arg(tools, option.names().constLast(), singleQuoted(option.description()));
    }
    for (const CatalogueEntry &tool : toolCatalogue()) {
        const QString when = QStringLiteral("-n '__fish_seen_subcommand_from %1'").arg(tool.shortName);
        script += QStringLiteral("complete -c lexiweave-cli %1 -F\n").arg(when);
        for (const QCommandLineOption &option : toolOptions(tool)) {
            QString line = QStringLiteral("complete -c lexiweave-cli %1").arg(when);
            for (const QString &name : option.names())
                line += name.size() == 1 ? QStringLiteral(" -s ") + name : QStringLiteral(" -l ") + name;
            // -r asks for a value and -F offers files for it. -x asks for a value and keeps files
            // out, so a free value gets no offers.
            if (takesFile(option))
                line += QStringLiteral(" -r -F");
            else if (const QStringList values = valuesOf(option); !values.isEmpty())
                line += QStringLiteral(" -x -a '%1'").arg(values.join(u' '));
            else if (!option.valueName().isEmpty())
                line += QStringLiteral(" -x");
            script += line + QStringLiteral(" -d ") + singleQuoted(option.description()) + u'\n';
        }
    }
    return script;
}

QString zshSpec(const QCommandLineOption &option)
{
    QString description = option.description();
    // In a zsh spec brackets enclose the description, a colon parts the fields and a quote would
    // end the shell string, so look-alikes take their place: "a[b]: it's" becomes "a(b); it`s".
    description.replace(u'[', u'(').replace(u']', u')').replace(u'\'', u'`').replace(u':', u';');
    QString action;
    // The value name goes in as it is, so it must hold no colon or quote. The lone space that ends
    // the last form makes zsh expect a value without offering one.
    if (takesFile(option))
        action = QStringLiteral(":file:_files");
    else if (const QStringList values = valuesOf(option); !values.isEmpty())
        action = QStringLiteral(":%1:(%2)").arg(option.valueName(), values.join(u' '));
    else if (!option.valueName().isEmpty())
        action = QStringLiteral(":%1: ").arg(option.valueName());
    QStringList names;
    for (const QString &name : option.names())
        names.append(spelled(name));
    // The = lets the value follow in the same word or as the next one.
    const QString value = option.valueName().isEmpty() ? QString() : QStringLiteral("=");
    // A single name needs its own form, since zsh does not expand braces around one item.
    if (names.size() == 1)
        return QStringLiteral("'%1%2[%3]%4'").arg(names.first(), value, description, action);
    // The braces stand outside the quotes, so the shell makes one spec per name; the list in
    // parentheses stops the other spellings from being offered once one was used.
    return QStringLiteral("'(%1)'{%2}'%3[%4]%5'").arg(names.join(u' '), names.join(u','), value, description, action);
}

QString zshScript()
{
    QString tools;
    for (const CatalogueEntry &tool : toolCatalogue())
        tools += QStringLiteral("        %1:%2\n").arg(tool.shortName, singleQuoted(tool.name.toString()));
    QString general;
    for (const QCommandLineOption &option : generalOptions())
        general += QStringLiteral("        %1 \\\n").arg(zshSpec(option));
    QString toolCases;
    for (const CatalogueEntry &tool : toolCatalogue()) {
        QString specs;
        // Each spec begins with the backslash and line end that carry the command on, so a tool
        // without options still gets a whole _arguments call.
        for (const QCommandLineOption &option : toolOptions(tool))
            specs += QStringLiteral(" \\\n                %1").arg(zshSpec(option));
        toolCases += QStringLiteral("        %1)\n            _arguments -s%2 \\\n                '*:file:_files' ;;\n")
                         .arg(tool.shortName, specs);
    }
    // At the second word the script offers tools and general options. Later, `shift words` and the
    // lowered CURRENT must stay together: they make the tool look like the command itself, so that
    // _arguments counts from it.
    return QStringLiteral(R"(#compdef lexiweave-cli
# zsh completion for lexiweave-cli
_lexiweave_cli()
{
    local -a tools
    tools=(
%1    )
    if (( CURRENT == 2 )); then
        _arguments \
%2        '1:tool:->tool'
        [[ $state == tool ]] && _describe tool tools
        return
    fi
    local tool=${words[2]}
    shift words
    (( CURRENT-- ))
    case $tool in
%3    esac
}
_lexiweave_cli "$@"
)")
        .arg(tools, general, toolCases);
}

} // namespace

QString completionScript(const QString &shell)
{
    // The names are compared exactly, case included, and should match the list valuesOf gives for
    // "completion". Another name gives an empty string, not an error.
    if (shell == u"bash")
        return bashScript();
    if (shell == u"zsh")
        return zshScript();
    if (shell == u"fish")
        return fishScript();
    return QString();
}

} // namespace lexiweave
