#pragma once
// One console command: its word, the options it accepts (its help option first), the
// options given on the command line and the header of the last engine reply.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "commands/commandrow.h"
#include "datamodel/jintent.h"
#include "messages/tarvostrings.h"
#include "runtime/sessionsettings.h"

namespace TarvoBinary {

class CBaseOption;

class CBaseCommand : public QObject
{
    Q_OBJECT

public:
    CBaseCommand();
    ~CBaseCommand() override;

    // Virtual operations in their fixed slot order.
    virtual void parseArgs(QStringList &args, CSessionSettings &settings);
    virtual void beforeExecute(CSessionSettings &settings);
    virtual void execute(CSessionSettings &settings) = 0;
    virtual void skipOptionToken(QStringList &args, const QString &word);
    virtual QString displayName() const;
    virtual bool showHelp();
    virtual void sendRequest(CSessionSettings &settings);
    virtual QString requestUrl(const CSessionSettings &settings);
    virtual void handleResponse(const QByteArray &reply);
    virtual void parseNodes(const JSharedPtr &reply);
    virtual void parseBaselines(const JSharedPtr &reply);
    virtual void handleSessionAttributesResponse(const JSharedPtr &reply);
    virtual void printResult();
    virtual void outputProgressInfo();
    virtual void buildRequest(CSessionSettings &settings, QByteArray &body);
    // The text shown for an engine code and its message (error 210 for code 8).
    virtual QString errorMessage(int code, const QString &message) const;
    virtual void reportNodeResult(const QString &node, int code, const QString &message);
    virtual QString helpKey() const;

    // Added after the base operations: the handlers proper. handleResponse hands its bytes'
    // tree here, the one the exchange read when the bytes are the exchange's own; the handler
    // is that tree's last user. The readers it calls (parseNodes, parseBaselines, ...) share
    // the tree: one that changes it works on a copy.
    virtual void handleResponseTree(const JSharedPtr &reply);
    // Called once by the command table as it creates the command: the words, display
    // name, help key and preconditions come from the row from then on.
    void useRow(const CCommandTableRow &row);
    // Whether running the command starts or reuses the local engine first.
    bool startsEngine() const;

    const QStringList &names() const { return m_names; }
    const QList<CBaseOption *> &options() const { return m_options; }
    const QList<CBaseOption *> &givenOptions() const { return m_givenOptions; }

    // Reply header and engine exchange (commandexchange.cpp, replyheader.cpp).
    void parseResponseHeader(const QByteArray &reply);
    // The same from a reply already read; false, with the header as reset, for no tree or a
    // "jcode" that is not a 32-bit decimal integer.
    bool readResponseHeader(const JSharedPtr &tree);
    // The tree of these bytes: the exchange's own reading when they are its reply, which the
    // command then keeps no longer, or else a fresh reading.
    JSharedPtr takeReplyTree(const QByteArray &reply);
    bool hasError() const;
    bool isSessionValid() const;
    bool ensureSession(CSessionSettings &settings);
    bool sendCommand(const QString &url, const QByteArray &body, QByteArray &reply);

    // The help file of this command for the current language.
    QString helpFileName() const;
    QString helpFilePath() const;

protected:
    [[noreturn]] static void fail(ErrorNumber number, const QStringList &values = QStringList());
    // The header as no reply has set it: code 0, status 0, no message, no task.
    void resetResponseHeader();
    // Reads the reply and keeps it with its tree for the readers of the same bytes.
    JSharedPtr keepReply(const QByteArray &reply);
    void forgetReply();
    bool isKeptReply(const QByteArray &reply) const;
    // Deletes the options and starts the list again with a fresh help option.
    void resetOptions();
    // The row's display name, or the given one for a command the table did not create.
    QString displayNameOr(const QString &withoutRow) const;

    QStringList m_names;
    QList<CBaseOption *> m_options;
    QList<CBaseOption *> m_givenOptions;
    qint32 m_jcode;
    qint32 m_commandStatus;
    QString m_jmessage;
    QString m_complexId;
    // The last reply the exchange read, beside the tree read from it (none when unreadable).
    bool m_replyKept = false;
    QByteArray m_keptReply;
    JSharedPtr m_keptReplyTree;
    // The flag an empty argument list sets when the row says so (m_allNodes, deploy's
    // m_deployAll); set by the class that owns it.
    bool *mp_allNodesFlag = nullptr;

private:
    void parseEmptyArgs(CSessionSettings &settings);
    void parseGivenArgs(QStringList &args, CSessionSettings &settings);
    void showHelpIfAsked();

    const CCommandTableRow *mp_row = nullptr;
};

}  // namespace TarvoBinary
