#include "datamodel/jintent.h"
#include "datamodel/limits.h"

#include <json/json.h>

#include <exception>
#include <utility>

// JSON reading (one legacy engine reply) and the JSON writer.

namespace {

// At most how many values the text makes: every value but the first stands after a "[", a
// "{" or a ",", also counted where they stand in strings or comments.
bool holdsTooManyValues(const char *data, qsizetype size)
{
    qsizetype values = 1;
    for (const char *c = data, *end = data + size; c < end; ++c)
        values += *c == ',' || *c == '[' || *c == '{';
    return values > TarvoLimits::k_jsonValues;
}

bool isAscii(const char *data, qsizetype size)
{
    for (const char *c = data, *end = data + size; c < end; ++c) {
        if (uchar(*c) >= 0x80)
            return false;
    }
    return true;
}

// The text's tree, or null: for no JSON object with members, for more values than a status
// holds, for a text longer than any reply read (its tree would cost about twelve times the
// reply), and when the library throws (on values it cannot convert, on nesting beyond its
// limit): the reply comes from a peer. The text is let go once it is parsed.
JSharedPtr readJson(QByteArray text)
{
    if (text.isEmpty() || text.size() > TarvoLimits::k_replyBytes || holdsTooManyValues(text.constData(), text.size()))
        return JSharedPtr();
    try {
        Json::Value root;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        // Read straight from the bytes, which the library would otherwise copy; no comment
        // is kept, as none is read.
        Json::Reader reader;
        const bool parsed = reader.parse(text.constData(), text.constData() + text.size(), root, false);
#pragma GCC diagnostic pop
        text = QByteArray();
        if (!parsed || !root.isObject() || root.empty())
            return JSharedPtr();
        return CJIntent::fromJsonValue(root, QStringLiteral("anonymous"));
    } catch (const std::exception &) {
        return JSharedPtr();
    }
}

} // namespace

JSharedPtr CJIntent::fromJsonString(const QString &json)
{
    return readJson(json.toUtf8());
}

JSharedPtr CJIntent::fromJsonReply(const QByteArray &reply)
{
    const int size = int(qstrnlen(reply.constData(), uint(reply.size())));
    // ASCII reads as itself, without a copy; other bytes as the UTF-8 of their text, as every
    // reply is read (a byte order mark dropped, a broken sequence replaced).
    if (isAscii(reply.constData(), size))
        return readJson(size == reply.size() ? reply : QByteArray::fromRawData(reply.constData(), size));
    QByteArray text = QString::fromUtf8(reply.constData(), size).toUtf8();
    return readJson(std::move(text));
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

// A string value's text, read where the library holds it.
QString stringOf(const Json::Value &v)
{
    const char *begin = nullptr;
    const char *end = nullptr;
    v.getString(&begin, &end);
    return QString::fromUtf8(begin, int(end - begin));
}

} // namespace

JSharedPtr CJIntent::fromJsonValue(const Json::Value &value, const QString &className)
{
    if (value.isNull() || !value.isObject())
        return JSharedPtr();
    JSharedPtr result(create(className, true));
    // In the order of the names, without a copy of them.
    for (auto it = value.begin(); it != value.end(); ++it) {
        const char *nameEnd = nullptr;
        const char *const name = it.memberName(&nameEnd);
        const QString key = QString::fromUtf8(name, int(nameEnd - name));
        const Json::Value &member = *it;
        switch (member.type()) {
        case Json::intValue:
        case Json::uintValue:
            setJsonInteger(*result, key, member);
            break;
        case Json::realValue:
            result->setDouble(key, member.asDouble());
            break;
        case Json::stringValue:
            result->setString(key, stringOf(member));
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
                if (element.isString()) {
                    strings.append(stringOf(element));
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
