#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace TarvoStandin {

// How the task of one command word runs, beside the global "task" plan. Scenario key
// "commands": {"<path word as sent>": {"running_replies": a count or a list of body files,
// "final_status", "final_message", "final_body_file"}}. Each status reply carries the
// reply header and then the root children of its body file; body files lie in the
// scenario folder.
struct CCommandPlan
{
    int runningReplies = 0;
    QList<QByteArray> runningBodies; // root children, one per running reply when given
    int finalStatus = 0;
    QString finalMessage;
    QByteArray finalBody;             // root children of the final reply's body file
};

class CCommandPlans
{
public:
    bool load(const QString &folder, QString &error);
    // The plan of a path word (letter case ignored), or null.
    const CCommandPlan *find(const QString &word) const;

    // The XML text of the root element's children of a reply file's body.
    static QByteArray rootChildren(const QByteArray &body);

private:
    QHash<QString, CCommandPlan> m_plans;
};

} // namespace TarvoStandin
