/*
 * Gives a new settings record its defaults. The flags have no initialisers in the class, so a flag
 * added there must be set here too or it starts with an indeterminate value. Text fields left out
 * here start empty, and the FTP port starts as a word, not a number.
 */
#include "runtime/sessionsettings.h"

#include "runtime/global.h"

// The language is the one start-up has already chosen, read when the record is made.
CSessionSettings::CSessionSettings()
    : mode(QStringLiteral("gui")),
      host(QStringLiteral("localhost")),
      port(QStringLiteral("63001")),
      sslPort(QStringLiteral("63002")),
      ftpPort(QStringLiteral("disabled")),
      language(TarvoBinary::CGlobal::g_osLanguage),
      sessionExists(false),
      vcenterGiven(false),
      useSudo(false),
      useSu(false),
      scheduleOnly(false),
      openFirewall(false),
      serviceOnly(false),
      webserverLog(false),
      localhostOnly(false),
      overrideDb(false),
      unknownOptionSeen(false),
      cleanupOnExit(false),
      cleanupAllOnExit(false),
      portsGiven(false),
      ftpPortGiven(false),
      remoteNode(false),
      skipPrereqs(false),
      showPrerequisiteNotice(false)
{
}

CSessionSettings::~CSessionSettings() = default;
