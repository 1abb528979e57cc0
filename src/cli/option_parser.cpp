/*
 * Walks the argument list once, left to right, and sorts each word into operands or option values,
 * checked against the option list in force. A single-use Reader holds the state: the position, the
 * options, the result and how each given option was spelled. The first operand may swap the option
 * list through the caller's callback, after which the options given earlier are checked again. The
 * first error ends the walk, and what was read up to then is returned with it.
 */
#include "cli/option_parser.h"

#include "textio/native_arguments.h"

namespace lexiweave {

namespace {

QString keyOf(const ToolOption &option)
{
    return option.name.toString();
}

bool takesValue(const ToolOption &option)
{
    return !option.valueName.isEmpty();
}

class Reader
{
public:
    Reader(const QStringList &arguments, QList<ToolOption> options, const OptionsFrom &optionsFrom)
        : m_arguments(arguments), m_options(std::move(options)), m_optionsFrom(optionsFrom)
    {
    }

    ParsedOptions read()
    {
        bool optionsEnded = false;
        // readLong and readShort return nothing: they report a failure through m_parsed.error,
        // which is why the loop tests it.
        while (m_at < m_arguments.size() && m_parsed.error.isEmpty()) {
            const QString &argument = m_arguments[m_at++];
            // An empty argument also lands here, since it doesn't start with a dash.
            if (optionsEnded || argument == u"-" || !argument.startsWith(u'-')) {
                if (!takeOperand(argument))
                    break;
            } else if (argument == u"--") {
                optionsEnded = true;
            } else if (argument.startsWith(u"--")) {
                readLong(argument);
            } else {
                readShort(argument);
            }
        }
        return std::move(m_parsed);
    }

private:
    // False when reading stops at this operand.
    bool takeOperand(const QString &argument)
    {
        m_parsed.operands.append(argument);
        if (m_parsed.operands.size() > 1 || !m_optionsFrom)
            return true;
        // Reached for the first operand only. Options before it were already read by the old
        // list's rules; the new list governs just the words that follow.
        std::optional<QList<ToolOption>> options = m_optionsFrom(argument);
        if (!options)
            return false;
        m_options = std::move(*options);
        // Values already stored are kept only if the new list has the same long name. The message
        // shows the spelling from m_typed, so -o is not reported under its long name.
        for (auto given = m_typed.cbegin(); given != m_typed.cend(); ++given) {
            if (!findByKey(given.key()))
                return fail(QStringLiteral("unrecognized option '%1'").arg(shownName(given.value())));
        }
        return true;
    }

    bool fail(const QString &error)
    {
        m_parsed.error = error;
        return false;
    }

    const ToolOption *findByKey(const QString &key) const
    {
        for (const ToolOption &option : m_options) {
            if (keyOf(option) == key)
                return &option;
        }
        return nullptr;
    }

    // The long option a name or an unambiguous prefix of one names.
    const ToolOption *findLong(QStringView name, const QString &argument)
    {
        QList<const ToolOption *> matches;
        QStringList spellings;
        for (const ToolOption &option : m_options) {
            // An exact name wins at once, even after longer ones matched: with out and output both
            // listed, --out is not ambiguous.
            if (option.name == name)
                return &option;
            if (option.name.startsWith(name)) {
                matches.append(&option);
                spellings.append(QStringLiteral("'--%1'").arg(option.name));
            }
        }
        if (matches.size() == 1)
            return matches.first();
        if (matches.isEmpty())
            fail(QStringLiteral("unrecognized option '%1'").arg(shownName(argument)));
        else
            fail(QStringLiteral("option '%1' is ambiguous; possibilities: %2")
                     .arg(shownName(argument.section(u'=', 0, 0)), spellings.join(u' ')));
        return nullptr;
    }

    void set(const ToolOption &option, const QString &value, const QString &typed)
    {
        m_parsed.values.insert(keyOf(option), value);
        m_typed.insert(keyOf(option), typed);
    }

    void readLong(const QString &argument)
    {
        const qsizetype equals = argument.indexOf(u'=');
        // For --out=a=b the first = is at 5, so the name is the 3 characters from 2, out, and the
        // value is a=b.
        const QStringView name = QStringView(argument).sliced(2, (equals < 0 ? argument.size() : equals) - 2);
        const ToolOption *option = findLong(name, argument);
        if (!option)
            return;
        const QString spelled = QStringLiteral("--") + keyOf(*option);
        // A value option without = takes the next word whatever it looks like, even one that
        // starts with a dash; m_at moves past it so that read() doesn't see it again.
        if (!takesValue(*option)) {
            if (equals >= 0)
                fail(QStringLiteral("option '%1' doesn't allow an argument").arg(spelled));
            else
                set(*option, QString(), spelled);
        } else if (equals >= 0) {
            set(*option, argument.sliced(equals + 1), spelled);
        } else if (m_at < m_arguments.size()) {
            set(*option, m_arguments[m_at++], spelled);
        } else {
            fail(QStringLiteral("option '%1' requires an argument").arg(spelled));
        }
    }

    void readShort(const QString &argument)
    {
        // With h a flag and o taking a value, -hofile sets h at i = 1, then o at i = 2 with file
        // as its value, and the return keeps those letters from being read as options.
        for (qsizetype i = 1; i < argument.size(); ++i) {
            const QString letter = argument.sliced(i, 1);
            const ToolOption *option = nullptr;
            for (const ToolOption &candidate : m_options) {
                if (candidate.letter != 0 && candidate.letter == letter.front())
                    option = &candidate;
            }
            if (!option) {
                fail(QStringLiteral("invalid option -- '%1'").arg(shownName(letter)));
                return;
            }
            const QString spelled = u'-' + letter;
            if (!takesValue(*option)) {
                set(*option, QString(), spelled);
            } else if (i + 1 < argument.size()) {
                set(*option, argument.sliced(i + 1), spelled);
                return;
            } else if (m_at < m_arguments.size()) {
                set(*option, m_arguments[m_at++], spelled);
                return;
            } else {
                fail(QStringLiteral("option requires an argument -- '%1'").arg(letter));
                return;
            }
        }
    }

    // Held by reference, like the callback below: both must outlive the Reader.
    const QStringList &m_arguments;
    QList<ToolOption> m_options;
    const OptionsFrom &m_optionsFrom;
    qsizetype m_at = 0;
    ParsedOptions m_parsed;
    QMap<QString, QString> m_typed; // how each option given was spelled
};

} // namespace

ParsedOptions parseOptions(const QStringList &arguments, QList<ToolOption> options,
                           const OptionsFrom &optionsFrom)
{
    return Reader(arguments, std::move(options), optionsFrom).read();
}

} // namespace lexiweave
