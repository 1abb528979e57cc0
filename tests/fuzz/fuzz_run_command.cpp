// Every tool through "Start Manipulating" with a scripted window. The first
// byte picks the tool (or none) and the form of the text; the rest, cut at
// every byte 255, gives the input, the multi-line dialog's text and the
// prompt answers. Whatever they are, the run ends as the window expects, and
// a second run gives the same.

#include "fuzz_support.h"
#include "support/scripted_host.h"
#include "tools/run_command.h"
#include "tools/tool_catalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>

using namespace lexiweave;

static QString exchangeRoot;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Waiting for the accent converter lets events run: that needs an application.
    static QCoreApplication application(*argc, *argv);
    // The exchange folders go into a folder of our own, so that one left behind shows.
    static QTemporaryDir root;
    exchangeRoot = root.path();
    qputenv("TMPDIR", QFile::encodeName(exchangeRoot));
    return 0;
}

struct Request
{
    QString toolName;
    QString input;
    QString dialogText;
    QStringList answers;
};

struct Outcome
{
    QString results;
    QStringList messages;
    QList<ErrorReport> reports;
    QStringList promptsAndTitles;
    QStringList dialogTitles;
    bool operator==(const Outcome &) const = default;
};

// The one part that knows the scripted window.
static Outcome runOnce(RunCommand &command, const Request &request)
{
    ScriptedHost host;
    host.toolName = request.toolName;
    host.input = request.input;
    host.dialogAnswer = request.dialogText;
    host.answers = request.answers;
    host.folder = QCoreApplication::applicationDirPath(); // the real converter is built beside us
    host.press(command);

    fuzzCheck(host.outcome.reports == host.reports, "the outcome lists the reports shown");
    fuzzCheck((host.outcome.kind == RunOutcome::Kind::Failed) == !host.reports.isEmpty() ||
                  host.outcome.kind == RunOutcome::Kind::Refused,
              "a run fails exactly when a step did");
    Outcome outcome{host.results, host.messages, host.reports, {}, host.dialogTitles};
    for (const ScriptedHost::Prompt &prompt : host.prompts)
        outcome.promptsAndTitles << prompt.text << prompt.title;
    return outcome;
}

static void checkEnding(const Request &request, const Outcome &outcome)
{
    if (request.input.isEmpty())
        fuzzCheck(outcome.messages == QStringList{QStringLiteral("You forgot to load text to convert.")},
                  "an empty input is pointed out");
    else if (request.toolName.isEmpty())
        fuzzCheck(outcome.messages == QStringList{QStringLiteral("You forgot to select text tool.")},
                  "a missing tool is pointed out");
    else
        fuzzCheck(!outcome.messages.isEmpty() && outcome.messages.last() == QStringLiteral("Done."),
                  "every run ends with \"Done.\"");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const auto accentTool = std::find_if(toolCatalogue().begin(), toolCatalogue().end(), [](const auto &entry) {
                                       return entry.name == QStringLiteral("Remove Letter Accents");
                                   }) - toolCatalogue().begin();
    const auto tool = qsizetype(data[0] & 0x0F);
    // A run of the real converter takes a third of a second: only one input
    // in 32 that picks it pays for that (decided by the whole input, so that
    // the inputs made from one that ran the converter mostly do not).
    if (tool == accentTool && qHash(QByteArrayView(data, qsizetype(size)), 0) % 32 != 0)
        return 0;

    Request request;
    if (tool < qsizetype(toolCatalogue().size()))
        request.toolName = toolCatalogue()[tool].name.toString();
    const bool asUtf16 = (data[0] & 0x80) != 0;
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1))
                                        .split(char(0xFF));
    request.input = fuzzText(parts.value(0), asUtf16);
    request.dialogText = fuzzText(parts.value(1), asUtf16);
    for (qsizetype i = 2; i < parts.size(); ++i)
        request.answers << fuzzText(parts[i], asUtf16);

    RunCommand command;
    std::optional<Outcome> firstRun;
    for (int run = 0; run < 2; ++run) {
        const Outcome outcome = runOnce(command, request);
        checkEnding(request, outcome);
        fuzzCheck(!command.isBusy(), "the run command is free again");
        fuzzCheck(QDir(exchangeRoot).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  "no exchange folder is left behind");
        fuzzCheck(!firstRun || outcome == *firstRun, "a second run gives the same");
        firstRun = outcome;
    }
    return 0;
}
