#include "datamodel/jintent.h"

#include <json/json.h>

#include <exception>

// JSON reading (one legacy engine reply) and the JSON writer.

JSharedPtr CJIntent::fromJsonString(const QString &json)
{
    if (json.isEmpty())
        return JSharedPtr();
    // The reply comes from a peer: the library throws on values it cannot
    // convert and on nesting beyond its limit, and a bad reply must read as null.
    try {
        Json::Value root;
        const std::string text = json.toUtf8().toStdString();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        Json::Reader reader;
        const bool parsed = reader.parse(text, root, true);
#pragma GCC diagnostic pop
        if (!parsed || !root.isObject() || root.getMemberNames().empty())
            return JSharedPtr();
        return fromJsonValue(root, QStringLiteral("anonymous"));
    } catch (const std::exception &) {
        return JSharedPtr();
    }
}

namespace {

// An integer beyond the 64-bit signed range cannot become an integer member;
// it is kept as a double rather than wrapped into a wrong value.
void setJsonInteger(CJIntent &target, const QString &key, const Json::Value &v)
{
    if (v.isInt64())
        target.setLongLong(key, v.asInt64());
    else
        target.setDouble(key, v.asDouble());
}

} // namespace

JSharedPtr CJIntent::fromJsonValue(const Json::Value &value, const QString &className)
{
    if (value.isNull() || !value.isObject())
        return JSharedPtr();
    JSharedPtr result(create(className, true));
    const Json::Value::Members names = value.getMemberNames();
    for (const std::string &rawName : names) {
        const QString key = QString::fromStdString(rawName);
        const Json::Value &member = value[rawName];
        switch (member.type()) {
        case Json::intValue:
        case Json::uintValue:
            setJsonInteger(*result, key, member);
            break;
        case Json::realValue:
            result->setDouble(key, member.asDouble());
            break;
        case Json::stringValue:
            result->setString(key, QString::fromStdString(member.asString()));
            break;
        case Json::booleanValue:
            result->setBool(key, member.asBool());
            break;
        case Json::objectValue: {
            const JSharedPtr child = fromJsonValue(member, key);
            if (child)
                result->adoptIntent(key, child);
            break;
        }
        case Json::arrayValue: {
            JIntentList intents;
            QStringList strings;
            for (Json::ArrayIndex i = 0; i < member.size(); ++i) {
                const Json::Value &element = member[i];
                if (element.isNull() || element.isArray())
                    continue; // nested arrays have no list form
                if (element.isObject()) {
                    const JSharedPtr child = fromJsonValue(element, key);
                    if (child)
                        intents.append(child);
                    continue;
                }
                try {
                    // Numbers keep the library's own text.
                    strings.append(QString::fromStdString(element.asString()));
                } catch (const Json::Exception &) {
                }
            }
            if (intents.size() > strings.size())
                result->adoptIntentList(key, intents);
            else
                result->setStringList(key, strings);
            break;
        }
        case Json::nullValue:
        default:
            break;
        }
    }
    return result;
}

QString CJIntent::escapeJson(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('"'), QLatin1String("\\\""));
    out.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    out.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    out.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    out.replace(QLatin1Char('\b'), QLatin1String("\\b"));
    out.replace(QLatin1Char('\f'), QLatin1String("\\f"));
    return out;
}

namespace {

QString jsonNumber(qlonglong v)
{
    return QStringLiteral("%1").arg(v);
}

QString jsonNumber(double v)
{
    return QStringLiteral("%1").arg(v, 0, 'g', -1);
}

QString jsonBool(bool v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}

QString jsonString(const QString &v)
{
    return QLatin1Char('"') + CJIntent::escapeJson(v) + QLatin1Char('"');
}

template <class L, class F>
QString jsonArray(const L &list, F format)
{
    QStringList items;
    for (const auto &item : list)
        items.append(format(item));
    return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace

QString CJIntent::toJson() const
{
    QStringList pieces;
    for (auto it = m_members.constBegin(); it != m_members.constEnd(); ++it) {
        if (isBookkeepingKey(it.key()))
            continue;
        const QVariant *v = it.value();
        QString text;
        switch (kindOf(v)) {
        case Kind::Bool:
            text = jsonBool(v->toBool());
            break;
        case Kind::Integer:
            text = jsonNumber(v->toLongLong());
            break;
        case Kind::Double:
            text = jsonNumber(v->toDouble());
            break;
        case Kind::String:
            text = jsonString(v->toString());
            break;
        case Kind::StringList:
            text = jsonArray(v->toStringList(), jsonString);
            break;
        case Kind::IntList:
            text = jsonArray(v->value<IntList>(), [](qlonglong i) { return jsonNumber(i); });
            break;
        case Kind::DoubleList:
            text = jsonArray(v->value<DoubleList>(), [](double d) { return jsonNumber(d); });
            break;
        case Kind::BoolList:
            text = jsonArray(v->value<BoolList>(), jsonBool);
            break;
        case Kind::Intent: {
            const JSharedPtr child = v->value<JSharedPtr>();
            text = child ? child->toJson() : QStringLiteral("{}");
            break;
        }
        case Kind::IntentList:
            text = jsonArray(v->value<JIntentList>(), [](const JSharedPtr &child) {
                return child ? child->toJson() : QStringLiteral("{}");
            });
            break;
        default:
            // A kind with no JSON form is left out rather than written as a bare name.
            continue;
        }
        pieces.append(QLatin1Char('"') + it.key() + QStringLiteral("\":") + text);
    }
    return QStringLiteral("{%1}").arg(pieces.join(QLatin1Char(',')));
}
