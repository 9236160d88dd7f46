#include "enginefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace enginefolder {

namespace {

// Returns false so that callers can set the message and leave in one statement.
bool fail(std::string &error, const QString &text)
{
    error = text.toStdString();
    return false;
}

} // namespace

bool make(const std::string &folder, const Request &request, std::string &error)
{
    const QString target = QString::fromStdString(folder);
    // Besides dropping old replies this lets the copies succeed, since QFile::copy does not
    // overwrite an existing file.
    QDir(target).removeRecursively();
    if (!QDir().mkpath(target))
        return fail(error, QStringLiteral("cannot make ") + target);
    const QString source = QString::fromStdString(request.source);
    if (!source.isEmpty()) {
        // Files of the top level only; subfolders are not copied.
        const QFileInfoList files = QDir(source).entryInfoList(QDir::Files);
        if (!QFileInfo(source).isDir())
            return fail(error, QStringLiteral("no folder ") + source);
        for (const QFileInfo &file : files) {
            if (!QFile::copy(file.filePath(), target + QLatin1Char('/') + file.fileName()))
                return fail(error, QStringLiteral("cannot copy ") + file.filePath());
        }
    }

    QByteArray text = QByteArray::fromStdString(request.scenario);
    if (text.trimmed().isEmpty()) {
        QFile own(target + QStringLiteral("/scenario.json"));
        text = own.open(QIODevice::ReadOnly) ? own.readAll() : QByteArray("{}");
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    if (!doc.isObject())
        return fail(error, QStringLiteral("scenario: ") + parseError.errorString());
    QJsonObject root = doc.object();

    QJsonArray routes;
    QHash<QString, int> routeIndex;
    for (size_t i = 0; i < request.replies.size(); ++i) {
        const QString entry = QString::fromStdString(request.replies[i]);
        // Without a separator this is -1 and left(-1) yields the whole entry; the check below
        // refuses it before mid uses the position.
        const int bar = entry.indexOf(QStringLiteral(" | "));
        const QStringList route = entry.left(bar).simplified().split(QLatin1Char(' '));
        if (bar < 0 || route.size() != 2)
            return fail(error, QStringLiteral("reply needs 'METHOD /path | file': ") + entry);
        QString file = entry.mid(bar + 3).trimmed();
        if (QFileInfo(file).isRelative())
            file = source + QLatin1Char('/') + file;
        // Numbered from 1 by position, as in reply-1.json, so two replies naming the same file
        // still get separate copies.
        const QString copy = QStringLiteral("reply-%1.%2").arg(i + 1).arg(QFileInfo(file).suffix());
        if (!QFile::copy(file, target + QLatin1Char('/') + copy))
            return fail(error, QStringLiteral("cannot copy ") + file);
        const QJsonObject reply{{QStringLiteral("body_file"), copy}};
        // Upper case serves the comparison only: "get /a" and "GET /A" share one route, which
        // keeps the spelling of the first.
        const QString key = route.join(QLatin1Char(' ')).toUpper();
        if (routeIndex.contains(key)) {
            const int at = routeIndex.value(key);
            // Qt's JSON values are copies, so the extended object has to be put back into routes.
            QJsonObject known = routes.at(at).toObject();
            QJsonArray replies = known.value(QStringLiteral("replies")).toArray();
            replies.append(reply);
            known.insert(QStringLiteral("replies"), replies);
            routes.replace(at, known);
            continue;
        }
        // Taken before the append, when the size equals the index the new route will get.
        routeIndex.insert(key, routes.size());
        routes.append(QJsonObject{{QStringLiteral("method"), route.at(0)},
                                  {QStringLiteral("path"), route.at(1)},
                                  {QStringLiteral("replies"), QJsonArray{reply}}});
    }
    // A scenario without routes yields an empty array here, and the loop adds nothing.
    for (const QJsonValue &own : root.value(QStringLiteral("routes")).toArray())
        routes.append(own);
    if (!routes.isEmpty())
        root.insert(QStringLiteral("routes"), routes);

    QFile out(target + QStringLiteral("/scenario.json"));
    // Truncates, since a scenario.json copied from the source may already be there.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(QJsonDocument(root).toJson()) < 0)
        return fail(error, QStringLiteral("cannot write ") + out.fileName());
    return true;
}

} // namespace enginefolder
