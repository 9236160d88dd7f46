#pragma once

#include <QString>

// Warnings about paths the client refused to use (a planted link, a folder of another
// user, a FIFO where a file belongs). Start-up meets most of them before the program
// log exists: they are held until it is known whether there will be one, then logged
// at WARN, or printed when there is none.
namespace CPathWarnings {

// "Warning: Ignored <path>: <reason>."
QString ignoredText(const QString &path, const QString &reason);
// The same for a settings file refused at its first open: the run goes on without saving.
QString notSavedText(const QString &path, const QString &reason);
// The same for a settings file refused at a later write: what the run saved before is left.
QString noLongerSavedText(const QString &path, const QString &reason);

// Logs the line, prints it when the run has no log, or holds it until that is known;
// a path looked at twice during start-up is reported once.
void add(const QString &text);
// The same, and printed beside the log entry too: a run that saves nothing would otherwise
// report success and leave the next run without its session.
void addShown(const QString &text);
// Start-up's verdict on the program log; delivers what is held.
void logDecided(bool logOpened);
// Prints what is still held: the run ends before its log was decided.
void printHeld();

} // namespace CPathWarnings
