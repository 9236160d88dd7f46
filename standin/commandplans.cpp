#include "commandplans.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

namespace TarvoStandin {

namespace {

bool readBody(const QString &folder, const QString &name, QByteArray &children, QString &error)
{
    QFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(file.fileName());
        return false;
    }
    children = CCommandPlans::rootChildren(file.readAll());
    return true;
}

} // namespace

QByteArray CCommandPlans::rootChildren(const QByteArray &body)
{
    const QString text = QString::fromUtf8(body);
    QXmlStreamReader xml(text);
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) {
    }
    if (!xml.isStartElement())
        return QByteArray();
    const qint64 start = xml.characterOffset();
    xml.skipCurrentElement();
    if (xml.hasError())
        return QByteArray();
    // Everything between the root's own tags, as written in the file.
    const int close = text.lastIndexOf(QLatin1String("</"), static_cast<int>(xml.characterOffset()) - 1);
    return close > start ? text.mid(static_cast<int>(start), close - static_cast<int>(start)).toUtf8() : QByteArray();
}

bool CCommandPlans::load(const QString &folder, QString &error)
{
    QFile file(folder + QStringLiteral("/scenario.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(file.fileName());
        return false;
    }
    const QJsonObject commands =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("commands")).toObject();
    for (auto it = commands.begin(); it != commands.end(); ++it) {
        const QJsonObject json = it.value().toObject();
        CCommandPlan plan;
        const QJsonValue running = json.value(QStringLiteral("running_replies"));
        if (running.isArray()) {
            for (const QJsonValue &name : running.toArray()) {
                QByteArray children;
                if (!readBody(folder, name.toString(), children, error))
                    return false;
                plan.runningBodies.append(children);
            }
            plan.runningReplies = plan.runningBodies.size();
        } else {
            plan.runningReplies = running.toInt(0);
        }
        plan.finalStatus = json.value(QStringLiteral("final_status")).toInt(0);
        plan.finalMessage = json.value(QStringLiteral("final_message")).toString();
        if (json.contains(QStringLiteral("final_body_file"))
            && !readBody(folder, json.value(QStringLiteral("final_body_file")).toString(), plan.finalBody, error))
            return false;
        if (plan.runningReplies < 0 || (plan.finalStatus != 0 && plan.finalStatus != 2)) {
            error = QStringLiteral("commands/%1: running_replies must be 0 or more and final_status 0 or 2").arg(it.key());
            return false;
        }
        m_plans.insert(it.key().toLower(), plan);
    }
    return true;
}

const CCommandPlan *CCommandPlans::find(const QString &word) const
{
    const auto it = m_plans.constFind(word.toLower());
    return it == m_plans.constEnd() ? nullptr : &it.value();
}

} // namespace TarvoStandin
