/*
 * Builds completion scripts for bash, zsh and fish as text from the tool catalogue and the option
 * tables. Each generator sorts options the same way: file values first, then fixed choices, then
 * free values, with plain flags apart. For bash and zsh the generated pieces fill numbered
 * placeholders in a script template, while fish gets one complete command per tool or option. The
 * pieces become shell code, and only descriptions and full tool names have their quotes escaped.
 */
#include "cli/shell_completion.h"

#include "cli/command_line.h"

namespace lexiweave {

namespace {

// The fixed values an option takes, offered as completions: the first
// spelling of each.
QStringList valuesOf(const ToolOption &option)
{
    QStringList values;
    QStringView answer;
    for (const OptionChoice &choice : option.choices) {
        // Only neighbours are compared, so choices with the same answer must stand together:
        // answers A, A, B give the first and third spellings, while A, B, A would give all three.
        if (choice.answer != answer)
            values.append(choice.typed.toString());
        answer = choice.answer;
    }
    return values;
}

bool takesFile(const ToolOption &option)
{
    return option.valueName == u"FILE";
}

bool takesValue(const ToolOption &option)
{
    return !option.valueName.isEmpty();
}

QStringList spellings(const QList<ToolOption> &options)
{
    QStringList all;
    for (const ToolOption &option : options)
        all += spellingsOf(option);
    return all;
}

QStringList toolNames()
{
    QStringList names;
    // Short names are later joined with spaces into shell word lists, so one that held a space
    // would become two candidates.
    for (const CatalogueEntry &tool : toolCatalogue())
        names.append(tool.shortName.toString());
    return names;
}

QString singleQuoted(QString text)
{
    // Closes the quote, adds an escaped one and opens again: don't becomes 'don'\''t'.
    return u'\'' + text.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

QString bashScript()
{
    QString valueCases;
    QStringList freeValues;
    for (const ToolOption &option : allOptions()) {
        if (!takesValue(option))
            continue;
        const QString pattern = spellings({option}).join(u'|');
        if (takesFile(option))
            valueCases += QStringLiteral("        %1) _lexiweave_cli_files; return ;;\n").arg(pattern);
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
    // Gathered apart from the cases above because the script needs all the value options in one
    // pattern, to skip their values while it looks for the tool.
    for (const ToolOption &option : allOptions()) {
        if (takesValue(option))
            valueOptions += spellings({option});
    }

    // For the words --opt, =, value, tool at 1 to 4, the loop moves i from 1 to 2 for the =, to 3
    // for the value, and its own step then reaches the tool at 4. All placeholders are filled in
    // one call, so a % in inserted text isn't taken for another placeholder. The blocks for %2 and
    // %6 end each line themselves, which is why the template has no break after them.
    return QStringLiteral(R"(# bash completion for lexiweave-cli
# File names one a line, each one word however many spaces, quotes or $ it
# holds: bash quotes them as file names.
_lexiweave_cli_files()
{
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}
_lexiweave_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} tool='' i
    # --opt=value reaches us as three words: --opt, = and the value.
    if [[ $cur == = ]]; then
        cur=''
    elif [[ $prev == = ]]; then
        prev=${COMP_WORDS[COMP_CWORD-2]}
    fi
    # The tool is the first word that is neither an option nor an option's value.
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            %1) [[ ${COMP_WORDS[i+1]} == = ]] && ((i++)); ((i++)) ;;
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
        _lexiweave_cli_files
    fi
}
complete -o filenames -F _lexiweave_cli lexiweave-cli
)")
        .arg(valueOptions.join(u'|'), valueCases, freeValues.join(u'|'), toolNames().join(u' '),
             spellings(generalOptions()).join(u' '), toolCases);
}

QString fishScript()
{
    // The -f turns file names off everywhere; the -F line of each tool turns them on again once
    // that tool has been typed.
    QString script = QStringLiteral("# fish completion for lexiweave-cli\ncomplete -c lexiweave-cli -f\n");
    const QString tools = toolNames().join(u' ');
    for (const CatalogueEntry &tool : toolCatalogue()) {
        script += QStringLiteral("complete -c lexiweave-cli -n 'not __fish_seen_subcommand_from %1' -a %2 -d %3\n")
                      .arg(tools, tool.shortName.toString(), singleQuoted(tool.name.toString()));
    }
    for (const ToolOption &option : generalOptions()) {
        script += QStringLiteral("complete -c lexiweave-cli -n 'not __fish_seen_subcommand_from %1' -l %2 -d %3\n")
                      .arg(tools, option.name.toString(), singleQuoted(option.description.toString()));
    }
    for (const CatalogueEntry &tool : toolCatalogue()) {
        const QString when = QStringLiteral("-n '__fish_seen_subcommand_from %1'").arg(tool.shortName);
        script += QStringLiteral("complete -c lexiweave-cli %1 -F\n").arg(when);
        for (const ToolOption &option : toolOptions(tool)) {
            QString line = QStringLiteral("complete -c lexiweave-cli %1").arg(when);
            if (option.letter)
                line += QStringLiteral(" -s ") + QChar(option.letter);
            line += QStringLiteral(" -l ") + option.name.toString();
            // Here -r demands a value and -F offers files for it; -x demands one without offering
            // files, just the -a list if there is one.
            if (takesFile(option))
                line += QStringLiteral(" -r -F");
            else if (const QStringList values = valuesOf(option); !values.isEmpty())
                line += QStringLiteral(" -x -a '%1'").arg(values.join(u' '));
            else if (takesValue(option))
                line += QStringLiteral(" -x");
            script += line + QStringLiteral(" -d ") + singleQuoted(option.description.toString()) + u'\n';
        }
    }
    return script;
}

QString zshSpec(const ToolOption &option)
{
    // Brackets delimit the description and a colon ends it in the spec, so inside the text they
    // are replaced by other characters.
    QString description = option.description.toString();
    // Inside zsh's single-quoted option word a quote is closed, escaped and opened again.
    description.replace(u'[', u'(').replace(u']', u')').replace(u':', u';').replace(u'\'', QStringLiteral("'\\''"));
    QString action;
    if (takesFile(option))
        action = QStringLiteral(":file:_files");
    else if (const QStringList values = valuesOf(option); !values.isEmpty())
        action = QStringLiteral(":%1:(%2)").arg(option.valueName.toString(), values.join(u' '));
    else if (takesValue(option))
        action = QStringLiteral(":%1: ").arg(option.valueName.toString());
    const QStringList names = spellingsOf(option);
    const QString value = !takesValue(option) ? QString() : QStringLiteral("=");
    if (names.size() == 1)
        return QStringLiteral("'%1%2[%3]%4'").arg(names.first(), value, description, action);
    // The braces stay outside the quotes so that zsh expands them to one spec per spelling; the
    // list in parentheses stops either spelling from being offered once one was used.
    return QStringLiteral("'(%1)'{%2}'%3[%4]%5'").arg(names.join(u' '), names.join(u','), value, description, action);
}

QString zshScript()
{
    QString tools;
    for (const CatalogueEntry &tool : toolCatalogue())
        tools += QStringLiteral("        %1:%2\n").arg(tool.shortName, singleQuoted(tool.name.toString()));
    QString general;
    // Each general spec ends in a backslash because the template's tool spec follows it. In the
    // tool cases the backslash leads instead, so a tool without options still gives a complete
    // command.
    for (const ToolOption &option : generalOptions())
        general += QStringLiteral("        %1 \\\n").arg(zshSpec(option));
    QString toolCases;
    for (const CatalogueEntry &tool : toolCatalogue()) {
        QString specs;
        for (const ToolOption &option : toolOptions(tool))
            specs += QStringLiteral(" \\\n                %1").arg(zshSpec(option));
        toolCases += QStringLiteral("        %1)\n            _arguments -s%2 \\\n                '*:file:_files' ;;\n")
                         .arg(tool.shortName, specs);
    }
    // At word 2 the tool itself is being completed. Later the program name is shifted off and
    // CURRENT lowered with it, so that _arguments sees the tool as the command and counts its
    // arguments from there.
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
    if (shell == u"bash")
        return bashScript();
    if (shell == u"zsh")
        return zshScript();
    if (shell == u"fish")
        return fishScript();
    return QString();
}

} // namespace lexiweave
