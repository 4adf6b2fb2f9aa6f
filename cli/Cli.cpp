#include "Cli.h"

#include "Commands.h"
#include "CookieStore.h"
#include "HTTPPage2.h"
#include "Interrupts.h"
#include "Ledger.h"
#include "NetworkSettings.h"
#include "Progress.h"
#include "RulesCheck.h"
#include "SharedRun.h"
#include "Texts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QNetworkAccessManager>
#include <QSettings>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <limits>

namespace Cli {

namespace {

// Qt's own options for a window, and the session manager's -session: these
// alone still open it. true: the option takes the next word as its value.
const QHash<QString, bool> kWindowOptions{
    {QStringLiteral("-platform"), true},        {QStringLiteral("-platformpluginpath"), true},
    {QStringLiteral("-platformtheme"), true},   {QStringLiteral("-plugin"), true},
    {QStringLiteral("-qwindowgeometry"), true}, {QStringLiteral("-qwindowicon"), true},
    {QStringLiteral("-qwindowtitle"), true},    {QStringLiteral("-session"), true},
    {QStringLiteral("-display"), true},         {QStringLiteral("-geometry"), true},
    {QStringLiteral("-style"), true},           {QStringLiteral("-stylesheet"), true},
    {QStringLiteral("-reverse"), false},        {QStringLiteral("-widgetcount"), false}};

QString Synopsis()
{
    return Text::tr("Checks domains without a window.\n"
                    "\n"
                    "  morvane batch LIST [options]    the batch check of a domain list (\"-\": standard input)\n"
                    "  morvane site DOMAIN [options]   one domain's overview and ranking keywords\n"
                    "  morvane merge OUT FILE...       shard tables (batch --shard) joined in list order\n"
                    "  morvane export --run NAME       a named run's whole table, from the ledger\n"
                    "  morvane export --last | --id N  the newest run's table, or run N's\n"
                    "  morvane runs                    the ledger's latest runs, newest first\n"
                    "  morvane cookies [--clear]       the cookies kept for the services: how many; --clear\n"
                    "                                  forgets them\n"
                    "  morvane rules check FILE        what the page rules read on a saved page\n"
                    "  morvane                         opens the window\n"
                    "\n"
                    "Exit codes: 0 every figure fetched; 1 some failed; 2 bad arguments, unreadable\n"
                    "input, an unwritable table or a ledger server that cannot be used; 3 the run\n"
                    "stopped itself (a block, changed pages, the network away past --network-wait):\n"
                    "the figures so far are stored and written, and --resume goes on; 130\n"
                    "interrupted (the figures so far are stored and written).");
}

struct Parsed
{
    QString error; // "" when the arguments make a run
    QString command;
    BatchOptions batch;
    SiteOptions site;
    MergeOptions merge;
    ExportOptions exported;
    RunsOptions runs;
    RulesCheckOptions rules;
    // How batch and site reach the services, over the window's settings.
    std::optional<Network::Proxy> proxy;
    QString userAgent;
    QString cookieFile;
    bool clearCookies = false;
};

// An option of the command line, as --help lists it. Its texts are
// translated when the parser is built: this table is made before the
// translation is installed.
struct OptionText
{
    const char *shortName; // "" for none
    const char *name;
    const char *help;
    const char *value = nullptr; // the value's name; none for a switch
    const char *byDefault = nullptr;
    // A number's range, checked when the option is given, and what is said when it is not in it.
    qint64 least = 0, most = -1;
    const char *outOfRange = nullptr;
};

// Every option, in the order --help lists them.
const OptionText kOptions[] = {
    {"o", "out",
     QT_TRANSLATE_NOOP("Cli", "Write the table to <file> (\"-\": standard output, the default, but "
                              "none for batch --run); an existing file is replaced."),
     QT_TRANSLATE_NOOP("Cli", "file")},
    {"f", "format",
     QT_TRANSLATE_NOOP("Cli", "txt (GBK, as the window saves), csv or xlsx; by default the suffix of --out, else txt."),
     QT_TRANSLATE_NOOP("Cli", "format")},
    {"", "append", QT_TRANSLATE_NOOP("Cli", "Append to the txt file, as the window's save does.")},
    {"", "rest-every", QT_TRANSLATE_NOOP("Cli", "batch: rest after every <rows> rows (default 10; 0: never)."),
     QT_TRANSLATE_NOOP("Cli", "rows"), "10"},
    {"", "rest-seconds", QT_TRANSLATE_NOOP("Cli", "batch: rest this long, 0 to 65 (default 1)."),
     QT_TRANSLATE_NOOP("Cli", "seconds"), "1"},
    {"", "resume", QT_TRANSLATE_NOOP("Cli", "batch: continue the ledger's unfinished run of this list.")},
    {"", "retry-failed", QT_TRANSLATE_NOOP("Cli", "batch: fetch only the failed cells of the last run of this list.")},
    {"", "keywords-only", QT_TRANSLATE_NOOP("Cli", "site: the keywords alone, one per line.")},
    {"", "compare",
     QT_TRANSLATE_NOOP("Cli", "site: compare the scan with the domain's last one in the ledger: what rose, fell, came "
                              "and went (txt: a report; csv, xlsx: the table with 上次排名 and 变化).")},
    {"", "ledger",
     QT_TRANSLATE_NOOP("Cli",
                       "The ledger file (default: the window's, in the user's data folder; \"none\": no "
                       "ledger), or a shared one on a server: postgresql://user[:password]@host[:port]/database."),
     QT_TRANSLATE_NOOP("Cli", "path")},
    {"", "no-ledger", QT_TRANSLATE_NOOP("Cli", "Run without the ledger.")},
    {"q", "quiet", QT_TRANSLATE_NOOP("Cli", "No progress on standard error.")},
    {"", "shard",
     QT_TRANSLATE_NOOP("Cli", "batch: only the rows whose line number modulo N is I (0 to N-1); the table carries "
                              "line numbers for morvane merge."),
     "I/N"},
    {"", "run",
     QT_TRANSLATE_NOOP("Cli", "batch: work on the ledger's run <name> with other machines, claiming rows; export: "
                              "that run's table."),
     QT_TRANSLATE_NOOP("Cli", "name")},
    {"", "claim-timeout",
     QT_TRANSLATE_NOOP("Cli", "batch --run: rows of a machine silent this long are taken over (default 60)."),
     QT_TRANSLATE_NOOP("Cli", "seconds"), "60", 1, 86400,
     QT_TRANSLATE_NOOP("Cli", "--claim-timeout takes 1 to 86400 seconds")},
    {"", "keep-going-on-block",
     QT_TRANSLATE_NOOP("Cli", "Go on when a service blocks a request; by default the run stops there (--resume goes "
                              "on).")},
    {"", "last", QT_TRANSLATE_NOOP("Cli", "export: the newest run's table.")},
    {"", "id", QT_TRANSLATE_NOOP("Cli", "export: the table of the run numbered <n> (see morvane runs)."),
     QT_TRANSLATE_NOOP("Cli", "n"), nullptr, 1, std::numeric_limits<qint64>::max(),
     QT_TRANSLATE_NOOP("Cli", "--id takes a run's number, as morvane runs shows it")},
    {"", "limit", QT_TRANSLATE_NOOP("Cli", "runs: list this many runs (default 20; 0: all of them)."),
     QT_TRANSLATE_NOOP("Cli", "runs"), "20", 0, std::numeric_limits<int>::max(),
     QT_TRANSLATE_NOOP("Cli", "--limit takes a number of runs, 0 for all")},
    {"", "proxy",
     QT_TRANSLATE_NOOP("Cli", "Ask the services through this proxy: http://[user@]host:port or "
                              "socks5://[user@]host:port, the password from MORVANE_PROXY_PASSWORD. By default the "
                              "window's network settings, at first the system's proxy (http_proxy, https_proxy, "
                              "no_proxy)."),
     QT_TRANSLATE_NOOP("Cli", "url")},
    {"", "no-proxy", QT_TRANSLATE_NOOP("Cli", "Ask the services directly, whatever the settings say.")},
    {"", "user-agent",
     QT_TRANSLATE_NOOP("Cli", "The browser identity sent (by default the window's, at first a current desktop "
                              "browser's)."),
     QT_TRANSLATE_NOOP("Cli", "text")},
    {"", "cookie-file",
     QT_TRANSLATE_NOOP("Cli", "Send the services' cookies from this Netscape cookie file (a browser's export, or "
                              "curl's); they are kept with the others until they expire or morvane cookies --clear."),
     QT_TRANSLATE_NOOP("Cli", "file")},
    {"", "clear", QT_TRANSLATE_NOOP("Cli", "cookies: forget every cookie kept for the services.")},
    {"", "network-wait",
     QT_TRANSLATE_NOOP("Cli", "batch: when the network is lost, wait this long for it, probing, before the run stops "
                              "(default 300; --resume goes on)."),
     QT_TRANSLATE_NOOP("Cli", "seconds"), "300", 0, 86400,
     QT_TRANSLATE_NOOP("Cli", "--network-wait takes 0 to 86400 seconds")},
    {"", "kind",
     QT_TRANSLATE_NOOP("Cli", "rules check: read the page as an overview, search or keywords page (default: what a "
                              "kept page's name says, else all three)."),
     QT_TRANSLATE_NOOP("Cli", "kind")},
};

// What a command makes of the parsed words: its options struct filled,
// p->error set (the last refusal stands) when a value does not fit.
using Reader = void (*)(const QCommandLineParser &parser, const QStringList &given, Parsed *p);

// A command: the options it takes, in the order a refusal names them;
// how many arguments (and, for rules, which first word) it takes, and what
// is said when they do not fit; what it makes of them.
struct Command
{
    QString name;
    QStringList options;
    int least, most; // arguments
    const char *takes;
    Reader read;
    QString firstWord = {};
};

const QList<Command> &Commands();
const Command *CommandNamed(const QString &name);

bool Takes(const QString &command, const QString &option)
{
    const Command *known = CommandNamed(command);
    return known && known->options.contains(option);
}

bool IsSet(const QCommandLineParser &parser, const char *name)
{
    return parser.isSet(QLatin1String(name));
}

QString Value(const QCommandLineParser &parser, const char *name)
{
    return parser.value(QLatin1String(name));
}

// --out, --append, --format, the ledger and --quiet: what every run shares.
void ReadRun(const QCommandLineParser &parser, const QString &command, const QString &noOut, RunOptions *common,
             Parsed *p)
{
    common->out.path = IsSet(parser, "out") ? Value(parser, "out") : noOut;
    common->out.append = IsSet(parser, "append");
    if (IsSet(parser, "format")) {
        const std::optional<TableExport::Format> named = TableExport::FormatNamed(Value(parser, "format"));
        if (!named)
            p->error = Text::tr("--format takes txt, csv or xlsx, not \"%1\"").arg(Value(parser, "format"));
        common->out.format = named.value_or(TableExport::Format::Txt);
    } else {
        common->out.format = TableExport::FormatOfPath(common->out.path);
    }
    // The default is looked up only when used: it creates its folder.
    if (IsSet(parser, "no-ledger") || Value(parser, "ledger") == QLatin1String("none") ||
        !Takes(command, QStringLiteral("ledger")))
        common->ledgerPath.clear();
    else
        common->ledgerPath = IsSet(parser, "ledger") ? Value(parser, "ledger") : Ledger::DefaultPath();
    common->quiet = IsSet(parser, "quiet");
}

// How batch and site reach the services.
void ReadNetwork(const QCommandLineParser &parser, Parsed *p)
{
    p->cookieFile = Value(parser, "cookie-file");
    p->userAgent = Value(parser, "user-agent").trimmed();
    if (IsSet(parser, "user-agent") && p->userAgent.isEmpty())
        p->error = Text::tr("--user-agent takes a text");
    if (IsSet(parser, "proxy") && IsSet(parser, "no-proxy"))
        p->error = Text::tr("--proxy and --no-proxy do not go together");
    if (IsSet(parser, "no-proxy"))
        p->proxy = Network::Proxy{Network::Proxy::Mode::None, {}, 0, {}, {}};
    // The address is never repeated: it may hold a password.
    if (IsSet(parser, "proxy") && !(p->proxy = Network::Proxy::FromUrl(Value(parser, "proxy"))))
        p->error = Text::tr("--proxy takes http://[user[:password]@]host:port or socks5://[user[:password]@]host:port");
    if (p->proxy && p->proxy->password.isEmpty() && !p->proxy->user.isEmpty())
        p->proxy->password = qEnvironmentVariable("MORVANE_PROXY_PASSWORD");
}

// --run: the ledger's run of this name.
void ReadRunName(const QCommandLineParser &parser, QString *name, Parsed *p)
{
    *name = Value(parser, "run");
    if (IsSet(parser, "run") && name->trimmed().isEmpty())
        p->error = Text::tr("--run takes a name");
}

void ReadBatch(const QCommandLineParser &parser, const QStringList &given, Parsed *p)
{
    BatchOptions &b = p->batch;
    const bool shared = IsSet(parser, "run");
    // A machine of a shared run writes a table only when asked: the run's is in the ledger.
    ReadRun(parser, QStringLiteral("batch"), shared ? QString() : QStringLiteral("-"), &b, p);
    b.list = given.value(0);
    b.rowsPerStretch = Value(parser, "rest-every");
    b.restSeconds = Value(parser, "rest-seconds");
    b.resume = IsSet(parser, "resume");
    b.retryFailed = IsSet(parser, "retry-failed");
    b.pauseOnBlock = !IsSet(parser, "keep-going-on-block");
    if (IsSet(parser, "shard")) {
        b.shard = Shards::Parse(Value(parser, "shard"));
        if (!b.shard)
            p->error =
                Text::tr("--shard takes I/N with I from 0 to N-1, as 0/4, not \"%1\"").arg(Value(parser, "shard"));
        if (IsSet(parser, "append"))
            p->error = Text::tr("--append does not go with --shard: a shard's table is written whole");
    }
    ReadRunName(parser, &b.runName, p);
    b.claimSeconds = Value(parser, "claim-timeout").toInt();
    b.networkWaitSeconds = Value(parser, "network-wait").toInt();
    if (shared && (b.resume || b.retryFailed))
        p->error = Text::tr("--run continues its run by itself; --resume and --retry-failed do not go with it");
    if (IsSet(parser, "claim-timeout") && !shared)
        p->error = Text::tr("--claim-timeout goes with --run");
    ReadNetwork(parser, p);
}

void ReadSite(const QCommandLineParser &parser, const QStringList &given, Parsed *p)
{
    SiteOptions &s = p->site;
    ReadRun(parser, QStringLiteral("site"), QStringLiteral("-"), &s, p);
    s.domain = given.value(0);
    s.keywordsOnly = IsSet(parser, "keywords-only");
    s.compare = IsSet(parser, "compare");
    if (s.compare && s.keywordsOnly)
        p->error = Text::tr("--compare does not go with --keywords-only");
    if (s.compare && s.ledgerPath.isEmpty())
        p->error = Text::tr("--compare needs the ledger: it compares with the scan stored there");
    if (s.compare && s.out.append)
        p->error = Text::tr("--compare does not go with --append: a comparison is written whole");
    ReadNetwork(parser, p);
}

void ReadMerge(const QCommandLineParser &parser, const QStringList &given, Parsed *p)
{
    ReadRun(parser, QStringLiteral("merge"), QStringLiteral("-"), &p->site, p);
    p->merge.out = given.value(0);
    p->merge.files = given.mid(1);
    if (IsSet(parser, "format"))
        p->merge.format = p->site.out.format;
}

void ReadExport(const QCommandLineParser &parser, const QStringList &, Parsed *p)
{
    ReadRun(parser, QStringLiteral("export"), QStringLiteral("-"), &p->exported, p);
    ReadRunName(parser, &p->exported.runName, p);
    if (int(IsSet(parser, "run")) + IsSet(parser, "last") + IsSet(parser, "id") != 1)
        p->error = Text::tr("export takes one of --run NAME, --last and --id N");
    p->exported.id = Value(parser, "id").toLongLong();
}

void ReadRuns(const QCommandLineParser &parser, const QStringList &, Parsed *p)
{
    ReadRun(parser, QStringLiteral("runs"), QStringLiteral("-"), &p->runs, p);
    p->runs.limit = Value(parser, "limit").toInt();
}

void ReadCookies(const QCommandLineParser &parser, const QStringList &, Parsed *p)
{
    ReadRun(parser, QStringLiteral("cookies"), QStringLiteral("-"), &p->site, p);
    p->clearCookies = IsSet(parser, "clear");
}

void ReadRules(const QCommandLineParser &parser, const QStringList &given, Parsed *p)
{
    p->rules.file = given.value(1);
    p->rules.kind = Value(parser, "kind");
    if (IsSet(parser, "kind") && !RulesCheck::KindNamed(p->rules.kind))
        p->error = Text::tr("--kind takes overview, search or keywords, not \"%1\"").arg(p->rules.kind);
}

// The commands, as morvane --help lists them.
const QList<Command> &Commands()
{
    static const QList<Command> commands{
        {QStringLiteral("batch"),
         {"out", "format", "append", "rest-every", "rest-seconds", "resume", "retry-failed", "ledger", "no-ledger",
          "quiet", "shard", "run", "claim-timeout", "keep-going-on-block", "proxy", "no-proxy", "user-agent",
          "cookie-file", "network-wait"},
         1,
         1,
         QT_TRANSLATE_NOOP("Cli", "batch takes one list file"),
         ReadBatch},
        {QStringLiteral("site"),
         {"out", "format", "append", "keywords-only", "compare", "ledger", "no-ledger", "quiet", "proxy", "no-proxy",
          "user-agent", "cookie-file"},
         1,
         1,
         QT_TRANSLATE_NOOP("Cli", "site takes one domain"),
         ReadSite},
        {QStringLiteral("merge"),
         {"format", "quiet"},
         2,
         INT_MAX,
         QT_TRANSLATE_NOOP("Cli", "merge takes the table to write and the shard tables"),
         ReadMerge},
        {QStringLiteral("export"),
         {"out", "format", "ledger", "no-ledger", "quiet", "run", "last", "id"},
         0,
         0,
         QT_TRANSLATE_NOOP("Cli", "export takes no file but --out"),
         ReadExport},
        {QStringLiteral("runs"),
         {"ledger", "no-ledger", "quiet", "limit"},
         0,
         0,
         QT_TRANSLATE_NOOP("Cli", "runs takes no arguments"),
         ReadRuns},
        {QStringLiteral("cookies"),
         {"clear", "ledger", "quiet"},
         0,
         0,
         QT_TRANSLATE_NOOP("Cli", "cookies takes no arguments"),
         ReadCookies},
        {QStringLiteral("rules"),
         {"kind"},
         2,
         2,
         QT_TRANSLATE_NOOP("Cli", "rules takes check and one saved page: rules check FILE"),
         ReadRules,
         QStringLiteral("check")},
    };
    return commands;
}

const Command *CommandNamed(const QString &name)
{
    const QList<Command> &commands = Commands();
    const auto it =
        std::find_if(commands.cbegin(), commands.cend(), [&name](const Command &c) { return c.name == name; });
    return it == commands.cend() ? nullptr : &*it;
}

// "batch, site, ...": the commands there are.
QString CommandNames()
{
    QStringList names;
    for (const Command &command : Commands())
        names << command.name;
    return names.join(QStringLiteral(", "));
}

// "--out, --format, ... --help": what a command takes, for a refusal.
QString OptionsOf(const Command &command)
{
    QStringList names;
    for (const QString &name : command.options)
        names << QStringLiteral("--") + name;
    return (names << QStringLiteral("--help")).join(QStringLiteral(", "));
}

// What is said of a word the command line does not know: an unknown
// command, or an unknown option of the command (or of none).
QString Unknown(const QString &command, const QString &option)
{
    const Command *known = CommandNamed(command);
    if (!command.isEmpty() && !known)
        return Text::tr("unknown command \"%1\"; the commands are %2 (morvane --help says more)")
            .arg(command, CommandNames());
    if (command.isEmpty())
        return Text::tr("unknown option %1; the commands are %2, and without one only --help and --version")
            .arg(option, CommandNames());
    return Text::tr("unknown option %1; %2 takes %3").arg(option, command, OptionsOf(*known));
}

// The parser with every option, in --help's order; the options.
QList<QCommandLineOption> SetUp(QCommandLineParser &parser)
{
    parser.setApplicationDescription(Synopsis());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"),
                                 Text::tr("batch, site, merge, export, runs, cookies or rules"));
    parser.addPositionalArgument(
        QStringLiteral("arguments"),
        Text::tr("the list file; the domain; the merged table and the shard tables; check and a saved page"));
    QList<QCommandLineOption> options;
    for (const OptionText &text : kOptions) {
        QStringList names{QLatin1String(text.name)};
        if (*text.shortName)
            names.prepend(QLatin1String(text.shortName));
        QCommandLineOption option(names, Text::tr(text.help));
        if (text.value)
            option.setValueName(Text::tr(text.value));
        if (text.byDefault)
            option.setDefaultValue(QLatin1String(text.byDefault));
        options << option;
    }
    parser.addOptions(options);
    return options;
}

// Refusals that end the reading: options with no command, an unknown
// command, arguments that do not fit it; "" when none.
QString Misplaced(const QCommandLineParser &parser, const QList<QCommandLineOption> &options, const QString &name,
                  const QStringList &given)
{
    if (name.isEmpty()) {
        // Options without a command: none of them makes a run.
        for (const QCommandLineOption &option : options) {
            if (parser.isSet(option))
                return Text::tr("--%1 goes after a command: %2 (morvane --help says more)")
                    .arg(option.names().constLast(), CommandNames());
        }
        return {};
    }
    const Command *command = CommandNamed(name);
    if (!command)
        return Unknown(name, QString());
    if (given.size() < command->least || given.size() > command->most ||
        (!command->firstWord.isEmpty() && given.value(0) != command->firstWord))
        return Text::tr(command->takes);
    return {};
}

// Options the command does not take, numbers out of range; "" when none.
// An option the command does not take is refused as such, whatever its value.
QString Misfit(const QCommandLineParser &parser, const QList<QCommandLineOption> &options, const Command &command)
{
    QString refusal;
    for (const QCommandLineOption &option : options) {
        if (parser.isSet(option) && !command.options.contains(option.names().constLast()))
            refusal = Text::tr("--%1 is not an option of %2; %2 takes %3")
                          .arg(option.names().constLast(), command.name, OptionsOf(command));
    }
    for (const OptionText &text : kOptions) {
        bool number = false;
        const qint64 value = parser.value(QLatin1String(text.name)).toLongLong(&number);
        if (text.outOfRange && IsSet(parser, text.name) && command.options.contains(QLatin1String(text.name)) &&
            (!number || value < text.least || value > text.most))
            refusal = Text::tr(text.outOfRange);
    }
    return refusal;
}

Parsed Parse(QCommandLineParser &parser, const QStringList &arguments)
{
    const QList<QCommandLineOption> options = SetUp(parser);
    Parsed p;
    const bool parsed = parser.parse(arguments);
    const QStringList positional = parser.positionalArguments();
    p.command = positional.value(0);
    if (!parsed) {
        const QString unknown = parser.unknownOptionNames().value(0);
        p.error =
            unknown.isEmpty()
                ? parser.errorText()
                : Unknown(p.command, (unknown.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + unknown);
        return p;
    }
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version")))
        return p;
    if (p.command == QLatin1String("help")) {
        if (positional.size() > 1)
            p.error = Text::tr("help takes nothing more: morvane --help");
        return p;
    }
    const QStringList given = positional.mid(1);
    const Command *command = CommandNamed(p.command);
    p.error = Misplaced(parser, options, p.command, given);
    if (!p.error.isEmpty() || !command)
        return p;
    p.error = Misfit(parser, options, *command);
    // The last refusal stands: the command's own, of its values together.
    command->read(parser, given, &p);
    return p;
}

// The window's network settings with the command line's over them, for
// every request of this run; "" or why the run cannot start.
QString SetUpNetwork(const Parsed &parsed, const QString &cookieFile, Config *config)
{
    QSettings settings;
    Network::Settings network = Network::Settings::Load(settings);
    if (parsed.proxy)
        network.proxy = *parsed.proxy;
    if (!parsed.userAgent.isEmpty())
        network.userAgent = parsed.userAgent;
    config->https = network.https;
    QNetworkAccessManager *nam = HTTPPage2::SharedManager();
    Network::Apply(*nam, network.proxy);
    HTTPPage2::SetUserAgent(network.userAgent);
    auto *jar = new CookieStore(cookieFile, nam);
    nam->setCookieJar(jar);
    if (const QString why = jar->Load(); !why.isEmpty())
        Tell(Text::tr("the kept cookies could not be read (%1); going on without them").arg(why));
    if (parsed.cookieFile.isEmpty())
        return {};
    QFile file(parsed.cookieFile);
    if (!file.open(QIODevice::ReadOnly))
        return Text::tr("cannot read the cookie file %1: %2").arg(parsed.cookieFile, file.errorString());
    if (jar->AddNetscape(file.readAll(), {QUrl(config->statsBase()), QUrl(config->searchBase())}) == 0)
        return Text::tr("the cookie file %1 holds no live cookie for %2 or %3")
            .arg(parsed.cookieFile, QUrl(config->statsBase()).host(), QUrl(config->searchBase()).host());
    return {};
}

// morvane cookies [--clear]: how many are kept for each domain, never
// their values; or forgets them all.
int Cookies(const QString &path, bool clear)
{
    CookieStore jar(path);
    if (const QString why = jar.Load(); !why.isEmpty())
        return Refuse(Text::tr("cannot read the kept cookies %1: %2").arg(path, why));
    if (clear) {
        const int had = int(jar.Cookies().size());
        if (!jar.Clear())
            return Refuse(Text::tr("cannot remove %1").arg(path));
        Tell(Text::tr("%1 kept cookies forgotten").arg(had));
        return kAllFetched;
    }
    QMap<QString, int> byDomain;
    for (const QNetworkCookie &cookie : jar.Cookies())
        ++byDomain[cookie.domain()];
    QByteArray out;
    for (auto it = byDomain.cbegin(); it != byDomain.cend(); ++it)
        out += QStringLiteral("%1\t%2\n").arg(it.key()).arg(it.value()).toUtf8();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    if (byDomain.isEmpty())
        Tell(Text::tr("no cookies kept in %1").arg(path));
    return kAllFetched;
}

} // namespace

bool Wants(int argc, char **argv)
{
    // Any word but Qt's own window options is the command line's, known or
    // not: an unknown one is refused there and never opens the window.
    for (int i = 1; i < argc; ++i) {
        QString word = QString::fromLocal8Bit(argv[i]);
        if (word.startsWith(QLatin1String("--")))
            word.remove(0, 1);
        const QString name = word.section(QLatin1Char('='), 0, 0);
        if (!kWindowOptions.contains(name))
            return true;
        if (kWindowOptions[name] && !word.contains(QLatin1Char('=')))
            ++i;
    }
    return false;
}

int Main(int argc, char **argv)
{
    Progress::UseParentConsole();
    QCoreApplication app(argc, argv);
    // The same folders as the window's: one ledger, one settings file.
    QCoreApplication::setOrganizationName(QStringLiteral("Morvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Morvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MORVANE_VERSION));
    if (Texts::ChineseWanted()) {
        Texts::InstallChinese(app);
        Texts::InstallChineseQtTexts(app);
    }
    QCommandLineParser parser;
    const Parsed parsed = Parse(parser, QCoreApplication::arguments());
    if (!parsed.error.isEmpty()) {
        Tell(parsed.error);
        return kBadInput;
    }
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    if (parsed.command.isEmpty() || parsed.command == QLatin1String("help"))
        parser.showHelp(0);
    if (parsed.command == QLatin1String("merge"))
        return Merge(parsed.merge);
    if (parsed.command == QLatin1String("export"))
        return Export(parsed.exported);
    if (parsed.command == QLatin1String("runs"))
        return Runs(parsed.runs);
    // Beside the ledger; site and cookies keep theirs in the site's options.
    const QString cookies =
        Ledger::CookieFile(parsed.command == QLatin1String("batch") ? parsed.batch.ledgerPath : parsed.site.ledgerPath);
    if (parsed.command == QLatin1String("cookies"))
        return Cookies(cookies, parsed.clearCookies);
    Config config = Config::FromEnvironment();
    if (const QString refusal = SetUpNetwork(parsed, cookies, &config); !refusal.isEmpty())
        return Refuse(refusal);
    QString rulesMessage;
    config.rules = PageRules::Load(PageRules::UserFile(), &rulesMessage);
    if (!rulesMessage.isEmpty())
        Tell(rulesMessage);
    if (parsed.command == QLatin1String("rules"))
        return CheckRules(config, parsed.rules);
    Interrupts interrupts;
    if (parsed.command == QLatin1String("batch") && !parsed.batch.runName.isEmpty())
        return SharedRunCommand(config, parsed.batch, &interrupts).Run();
    if (parsed.command == QLatin1String("batch"))
        return BatchCommand(config, parsed.batch, &interrupts).Run();
    return SiteCommand(config, parsed.site, &interrupts).Run();
}

} // namespace Cli
