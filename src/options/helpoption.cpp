/*
 * Builds the usage text from a table of pieces, prints it after the title and ends the process.
 * bodyText walks the table in order, translates the marked pieces and rewrites the switch prefixes
 * in others, so the table order is the printed order. parse ignores its arguments and is the only
 * place that prints.
 */
#include "options/helpoption.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include "buildversion.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

// The flags are independent steps in bodyText: translation comes first, then the prefix change
// works on the resulting text.
struct CHelpPiece {
    const char *text;
    bool translatable;
    bool switches;  // holds "/" switch prefixes shown as "--"
};

// Has to equal the context written in the QT_TRANSLATE_NOOP entries below, or translate finds no
// match and returns the source text.
const char *const kHelpContext = "CHelpOption";

// QT_TRANSLATE_NOOP only marks a text for extraction; the lookup waits until bodyText runs, when a
// translator can be installed. Set the switches flag only where each "/" before a letter is a
// switch: with it, "yum/zypper" would lose its slash too. Pieces already spelled with dashes leave
// it false.
const CHelpPiece kHelpPieces[] = {
    {QT_TRANSLATE_NOOP("CHelpOption", "For CLI (legacy command) information:\n"), true, false},
    {"    tarvo  /s ", false, true},
    {"[/help | /h]\n\n", false, true},
    {QT_TRANSLATE_NOOP("CHelpOption", "To start Tarvo in interactive GUI mode:\n"), true, false},
    {"    tarvo   [/port <#>] [/ssl_port <#>] [/ftp_port <#>] [/open_firewall] ", false, true},
    {" [/overridedb]", false, true},
    {"\n\n", false, false},
    {QT_TRANSLATE_NOOP("CHelpOption", "To use interactive console mode:\n"), true, false},
    {"    tarvo <console_command> [/help | /h]\n\n", false, true},
    {QT_TRANSLATE_NOOP("CHelpOption", "Supported console commands:\n\n"), true, false},
    {"        activate \n", false, false},
    {"        add \n", false, false},
    {"        configure \n", false, false},
    {"        delete \n", false, false},
    {"        deploy \n", false, false},
    {"        findavailablenodes \n", false, false},
    {"        generatereports \n", false, false},
    {"        getattributes \n", false, false},
    {"        getbaselines \n", false, false},
    {"        getcomponentlogs \n", false, false},
    {"        getcurrentlyinstalledversions \n", false, false},
    {"        getenginestatus \n", false, false},
    {"        getlogs \n", false, false},
    {"        getneededupdates \n", false, false},
    {"        getnodes \n", false, false},
    {"        inventory \n", false, false},
    {"        login \n", false, false},
    {"        setattributes \n", false, false},
    {"        shutdownengine \n", false, false},
    {QT_TRANSLATE_NOOP("CHelpOption", "\n    For further command information, please issue:\n"), true, false},
    {"        tarvo <command> [/help | /h] \n", false, true},
    {"\n\n", false, false},
    {QT_TRANSLATE_NOOP("CHelpOption", "To use firmware RPM console CLI using yum or zypper repository mode:\n"), true,
     false},
    {"        tarvo <command> [--help | -h] \n", false, false},
    {"\n", false, false},
    {QT_TRANSLATE_NOOP("CHelpOption", "Supported firmware RPM console CLI commands using yum/zypper repository:\n"),
     true, false},
    {"        requires \n", false, false},
    {"        list \n", false, false},
    {"        upgrade \n", false, false},
    {"        info \n", false, false},
    {"        query \n", false, false},
    {"\n", false, false},
    {QT_TRANSLATE_NOOP("CHelpOption", "Supported options for tarvo install requires command:\n"), true, false},
    {"        -repos-to-disable=<repoid1,repoid2....> \n", false, false},
};

}  // namespace

CHelpOption::CHelpOption()
{
    useTableRow(OptionId::Help);
}

CHelpOption::~CHelpOption() = default;

QString CHelpOption::titleText()
{
    // The release is filled in after the lookup, so one catalogue entry with %1 serves every
    // release.
    return QCoreApplication::translate(kHelpContext, "Tarvo %1").arg(QStringLiteral(TARVO_RELEASE));
}

QString CHelpOption::bodyText()
{
    // The usage lines are written with the legacy "/" switch prefix; the new syntax
    // shows them with the double prefix.
    static const QRegularExpression switchPrefix(QStringLiteral("/(?=[A-Za-z])"));
    // The lookahead in switchPrefix matches the slash without consuming the letter, so "[/help |
    // /h]" becomes "[--help | --h]".
    QString body;
    for (const CHelpPiece &piece : kHelpPieces) {
        QString text = piece.translatable ? QCoreApplication::translate(kHelpContext, piece.text)
                                          : QString::fromUtf8(piece.text);
        if (piece.switches)
            text.replace(switchPrefix, g_doubleDashPrefix);
        body += text;
    }
    return body;
}

// Nothing that follows the help word is examined, and a caller should not count on code after this
// call being run.
void CHelpOption::parse(QStringList &, CSessionSettings &)
{
    CGlobal::printToConsole(titleText() + QLatin1Char('\n'));
    CGlobal::printToConsole(QStringLiteral("\n"));
    CGlobal::printToConsole(bodyText() + QLatin1Char('\n'));
    CGlobal::exitProcess(0);
}

}  // namespace TarvoBinary
