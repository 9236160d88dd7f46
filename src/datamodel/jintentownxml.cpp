/*
 * Stores an intent tree as XML that keeps member kinds beside the values, and rebuilds trees from
 * that form or from plain nested elements. writeOwnXml recurses through child intents;
 * readIntentAt and readListAt call each other to undo it, so tags and type names must agree on
 * both sides. The readers share one forward-only stream: a call starts on an element's start tag,
 * or before the root when given no name, and returns on the matching end tag unless the stream
 * failed. Failure travels in the error flag, because a partly filled tree may still be returned.
 */
#include "datamodel/jintent.h"
#include "datamodel/limits.h"

#include <QIODevice>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// The type-preserving own XML form ("CJIntent" / "Member" elements) and the
// simple reading, which fills registered classes by member kind.

namespace {

// Names the element of an intent and is also the Type value of a member holding a single one, so
// both uses change together.
const QString kIntentTag = QStringLiteral("CJIntent");
const QString kMemberTag = QStringLiteral("Member");

QString numberText(qlonglong v)
{
    return QStringLiteral("%1").arg(v);
}

QString numberText(double v)
{
    return QStringLiteral("%1").arg(v, 0, 'g', -1);
}

// "1", "2", ... and any casing of "true" read as true.
bool textToBool(const QString &text)
{
    bool ok = false;
    // "2.5" or a number beyond 64 bits leaves ok false and then fails the word test; "0" and "-1"
    // parse, are below 1 and end up false the same way.
    const qlonglong n = text.toLongLong(&ok);
    if (ok && n >= 1)
        return true;
    return text.toLower() == QLatin1String("true");
}

// Picks the members that go to readListAt. The spelling must equal the Type that writeOwnXml
// writes; "CJIntent" is absent because readIntentAt handles a single nested intent itself.
bool isOwnListType(const QString &type)
{
    return type == QLatin1String("JIntentList") || type == QLatin1String("StringList")
           || type == QLatin1String("IntList") || type == QLatin1String("DoubleList")
           || type == QLatin1String("BoolList");
}

// The tag has to be the one readListAt expects for the list's type, such as "qlonglong" in an
// IntList: an item under another name is read and dropped.
void writeItems(QXmlStreamWriter &writer, const QString &tag, const QStringList &texts, bool cdata)
{
    for (const QString &t : texts) {
        writer.writeStartElement(tag);
        if (cdata)
            writer.writeCDATA(t);
        else
            writer.writeCharacters(t);
        writer.writeEndElement();
    }
}

} // namespace

// Filters no keys, unlike the JSON and generic writers, so bookkeeping and attribute members are
// written as well.
void CJIntent::writeOwnXml(QXmlStreamWriter &writer) const
{
    writer.writeStartElement(kIntentTag);
    // readIntentAt creates the instance from this name. "NULL" is reserved: the reader takes it
    // for no intent.
    writer.writeAttribute(QStringLiteral("CType"), m_className);
    for (auto it = m_members.constBegin(); it != m_members.constEnd(); ++it) {
        const QVariant *v = it.value();
        writer.writeStartElement(kMemberTag);
        // QXmlStreamWriter accepts attributes only until the element gets content, so the cases
        // below write Type before the value.
        writer.writeAttribute(QStringLiteral("Name"), it.key());
        switch (kindOf(v)) {
        case Kind::Integer:
            writer.writeAttribute(QStringLiteral("Type"), QStringLiteral("LongLong"));
            writer.writeCharacters(numberText(v->toLongLong()));
            break;
        case Kind::Bool:
            writer.writeAttribute(QStringLiteral("Type"), QStringLiteral("Bool"));
            writer.writeCharacters(v->toBool() ? QStringLiteral("True") : QStringLiteral("False"));
            break;
        case Kind::Double:
            writer.writeAttribute(QStringLiteral("Type"), QStringLiteral("Double"));
            writer.writeCharacters(numberText(v->toDouble()));
            break;
        case Kind::String:
            writer.writeAttribute(QStringLiteral("Type"), QStringLiteral("String"));
            // Qt splits a text containing "]]>" over several CDATA sections, and readElementText
            // joins them again on reading.
            writer.writeCDATA(v->toString());
            break;
        case Kind::StringList:
            writer.writeAttribute(QStringLiteral("Type"), QStringLiteral("StringList"));
            writeItems(writer, QStringLiteral("string"), v->toStringList(), true);
            break;
        case Kind::IntList: {
            writer.writeAttribute(QStringLiteral("Type"), QStringLiteral("IntList"));
            QStringList texts;
            // Reads the list where the variant holds it, without a copy. The cast is valid only
            // because kindOf has just reported this kind; the other list cases rely on the same.
            for (qlonglong item : *static_cast<const IntList *>(v->constData()))
                texts.append(numberText(item));
            writeItems(writer, QStringLiteral("qlonglong"), texts, false);
            break;
        }
        case Kind::DoubleList: {
            writer.writeAttribute(QStringLiteral("Type"), QStringLiteral("DoubleList"));
            QStringList texts;
            for (double item : *static_cast<const DoubleList *>(v->constData()))
                texts.append(numberText(item));
            writeItems(writer, QStringLiteral("double"), texts, false);
            break;
        }
        case Kind::BoolList: {
            writer.writeAttribute(QStringLiteral("Type"), QStringLiteral("BoolList"));
            QStringList texts;
            for (bool item : *static_cast<const BoolList *>(v->constData()))
                texts.append(item ? QStringLiteral("true") : QStringLiteral("false"));
            writeItems(writer, QStringLiteral("bool"), texts, false);
            break;
        }
        case Kind::IntentList:
            writer.writeAttribute(QStringLiteral("Type"), QStringLiteral("JIntentList"));
            for (const JSharedPtr &child : *static_cast<const JIntentList *>(v->constData())) {
                // A null child leaves no trace: a list of three with one null is written with two
                // intents.
                if (child)
                    child->writeOwnXml(writer);
            }
            break;
        case Kind::Intent: {
            writer.writeAttribute(QStringLiteral("Type"), QStringLiteral("CJIntent"));
            const JSharedPtr child = v->value<JSharedPtr>();
            // A null child leaves the member empty; on reading, its end tag comes first and
            // nothing is set under the name.
            if (child)
                child->writeOwnXml(writer);
            break;
        }
        // Such a member gets a name but no Type, and readIntentAt reads past it without setting
        // anything.
        default:
            break;
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

JSharedPtr CJIntent::fromOwnXmlString(const QString &xml)
{
    if (xml.trimmed().isEmpty())
        return JSharedPtr();
    QXmlStreamReader reader(xml);
    return readXml(reader, false, false);
}

// The device stays the caller's and must be open for reading. On a sequential device size() is the
// number of bytes available now, so one with nothing waiting counts as empty.
JSharedPtr CJIntent::fromOwnXmlDevice(QIODevice *device)
{
    if (!device || device->size() == 0)
        return JSharedPtr();
    QXmlStreamReader reader(device);
    return readXml(reader, false, false);
}

// Counts depth from 1 at this element, however deep the reader already stands. Check error as well
// as the result, which may be partly filled.
JSharedPtr CJIntent::readIntentElement(QXmlStreamReader &reader, QString name, bool &error)
{
    return readIntentAt(reader, name, error, 1);
}

void CJIntent::readListMember(QXmlStreamReader &reader, QString type, QString endName,
                              QString memberName, JSharedPtr target, bool &error)
{
    readListAt(reader, type, endName, memberName, target, error, 1);
}

namespace {

// Level k_xmlDepth itself is still read; the next one is refused. The raised error makes atEnd()
// true, which ends the reading loops up the recursion and so bounds the call stack.
bool tooDeep(QXmlStreamReader &reader, int depth)
{
    if (depth <= TarvoLimits::k_xmlDepth)
        return false;
    reader.raiseError(
        QStringLiteral("Elements are nested deeper than %1 levels.").arg(TarvoLimits::k_xmlDepth));
    return true;
}

} // namespace

JSharedPtr CJIntent::readIntentAt(QXmlStreamReader &reader, QString name, bool &error, int depth)
{
    if (name.isEmpty()) {
        // The root: comments and the like before it are passed over.
        while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
        }
        if (reader.tokenType() != QXmlStreamReader::StartElement) {
            if (reader.hasError())
                printReadError(reader);
            error = true;
            return JSharedPtr();
        }
        name = reader.name().toString();
    }
    const QXmlStreamAttributes attributes = reader.attributes();
    const QString className = attributes.hasAttribute(QLatin1String("CType"))
                                  ? attributes.value(QLatin1String("CType")).toString()
                                  : QStringLiteral("NULL");
    // tooDeep stands last because it raises an error: an element that is no intent anyway is just
    // skipped, whatever its depth.
    if (className == QLatin1String("NULL") || name != kIntentTag || tooDeep(reader, depth)) {
        // No intent; its content is passed over so that it cannot end an enclosing member.
        if (!reader.hasError())
            reader.skipCurrentElement();
        if (reader.hasError()) {
            printReadError(reader);
            error = true;
        }
        return JSharedPtr();
    }

    JSharedPtr result(create(className, true));
    // Counts the open elements that are neither members nor intents. For a Group element around a
    // Member it goes to 1 at the start of Group, the Member is read whole, and the end of Group
    // brings it back to 0; the next end tag is the intent's own.
    int openInside = 0;
    bool ended = false;
    while (!ended && !reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (openInside == 0)
                ended = true;
            else
                --openInside;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString tag = reader.name().toString();
        const QXmlStreamAttributes memberAttributes = reader.attributes();
        const QString type = memberAttributes.value(QLatin1String("Type")).toString();
        const QString memberName = memberAttributes.value(QLatin1String("Name")).toString();
        if (tag == kMemberTag && isOwnListType(type)) {
            readListAt(reader, type, kMemberTag, memberName, result, error, depth + 1);
        } else if (type == kIntentTag) {
            // The nested intent is the member's first element; an empty member holds none.
            QXmlStreamReader::TokenType t = QXmlStreamReader::NoToken;
            // Stopping at an end tag too keeps an empty member from taking the intent of the
            // member after it.
            while (!reader.atEnd() && !reader.hasError()) {
                t = reader.readNext();
                if (t == QXmlStreamReader::StartElement || t == QXmlStreamReader::EndElement)
                    break;
            }
            if (t == QXmlStreamReader::StartElement && !reader.hasError()) {
                const JSharedPtr child =
                    readIntentAt(reader, reader.name().toString(), error, depth + 1);
                if (child)
                    result->adoptIntent(memberName, child);
                if (!reader.hasError())
                    reader.skipCurrentElement(); // the rest of the member
            }
        } else if (tag == kMemberTag) {
            // Ends on the member's end tag, so the loop never counts that tag. A child element
            // inside a scalar member raises an error and fails the whole read.
            const QString text = reader.readElementText();
            if (reader.hasError())
                break;
            if (type == QLatin1String("Bool")) {
                result->setBool(memberName, textToBool(text));
            } else if (type == QLatin1String("Double")) {
                bool ok = false;
                const double d = text.toDouble(&ok);
                // A text that is no number sets nothing, so the member keeps whatever the created
                // instance holds under that name.
                if (ok)
                    result->setDouble(memberName, d);
            } else if (type == QLatin1String("LongLong")) {
                bool ok = false;
                const qlonglong n = text.toLongLong(&ok, 10);
                if (ok)
                    result->setLongLong(memberName, n);
            } else if (type == QLatin1String("String")) {
                result->setString(memberName, text);
            }
        } else {
            // Any other element: its members count as members of this intent.
            ++openInside;
        }
    }
    // An error from a nested call arrives here as well, since it stays on the reader. The partial
    // result is returned all the same; readXmlWith drops it because error is set.
    if (reader.hasError() || !ended) {
        printReadError(reader);
        error = true;
    }
    return result;
}

// The unnamed parameter is not needed, as counting levels finds the member's end without comparing
// names.
void CJIntent::readListAt(QXmlStreamReader &reader, const QString &type, const QString &,
                          const QString &memberName, const JSharedPtr &target, bool &error,
                          int depth)
{
    QStringList strings;
    IntList ints;
    DoubleList doubles;
    BoolList bools;
    JIntentList intents;
    const bool intentItems = type == QLatin1String("JIntentList");
    int openInside = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // Items are read whole, so an end tag at this level closes the member.
            if (openInside == 0)
                break;
            --openInside;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString item = reader.name().toString().toLower();
        if (intentItems) {
            if (item == QLatin1String("cjintent")) {
                // In a root at depth 1 the list gets depth 2 and an intent in it is checked at 3,
                // while an intent in a single member of that root is checked at 2.
                const JSharedPtr child = readIntentAt(reader, reader.name().toString(), error, depth + 1);
                if (child)
                    intents.append(child);
            } else {
                // Other elements are entered rather than skipped, so intents inside a wrapper
                // still join the list.
                ++openInside;
            }
            continue;
        }
        // Read before the name is checked, so that an unknown item is consumed up to its end tag
        // and openInside stays 0 for these lists.
        const QString text = reader.readElementText();
        if (reader.hasError())
            break;
        bool ok = false;
        if (type == QLatin1String("StringList") && item == QLatin1String("string")) {
            strings.append(text);
        } else if (type == QLatin1String("IntList") && item == QLatin1String("qlonglong")) {
            const qlonglong n = text.toLongLong(&ok, 10);
            // An item that does not parse is left out and the later ones move up: "1", "x", "3"
            // gives 1 and 3.
            if (ok)
                ints.append(n);
        } else if (type == QLatin1String("DoubleList") && item == QLatin1String("double")) {
            const double d = text.toDouble(&ok);
            if (ok)
                doubles.append(d);
        } else if (type == QLatin1String("BoolList") && item == QLatin1String("bool")) {
            bools.append(textToBool(text));
        }
    }
    // Prints nothing itself; readIntentAt, when it is the caller, finds the same error on the
    // reader and prints it.
    if (reader.hasError())
        error = true;
    if (!target)
        return;
    // The list is handed over even when it is empty or was cut short by an error.
    if (type == QLatin1String("StringList"))
        target->setStringList(memberName, strings);
    else if (type == QLatin1String("IntList"))
        target->setIntList(memberName, ints);
    else if (type == QLatin1String("DoubleList"))
        target->setDoubleList(memberName, doubles);
    else if (type == QLatin1String("BoolList"))
        target->setBoolList(memberName, bools);
    else if (intentItems)
        target->adoptIntentList(memberName, intents);
}

JSharedPtr CJIntent::fromSimpleXmlString(const QString &xml)
{
    // White space alone passes this check, but the reader then finds no root, which sets error and
    // gives null too.
    if (xml.isEmpty())
        return JSharedPtr();
    QXmlStreamReader reader(xml);
    bool error = false;
    const JSharedPtr root = readSimpleAt(reader, QString(), JSharedPtr(), error, 1);
    return error ? JSharedPtr() : root;
}

JSharedPtr CJIntent::readSimpleElement(QXmlStreamReader &reader, QString name, JSharedPtr parent,
                                       bool &error)
{
    return readSimpleAt(reader, name, parent, error, 1);
}

// Reads one element with its children and enters it in parent only after its end tag. Attributes
// are not looked at.
JSharedPtr CJIntent::readSimpleAt(QXmlStreamReader &reader, QString name, const JSharedPtr &parent,
                                  bool &error, int depth)
{
    if (name.isEmpty()) {
        while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
        }
        if (reader.tokenType() != QXmlStreamReader::StartElement) {
            error = true;
            return JSharedPtr();
        }
        name = reader.name().toString();
    }
    QString text;
    JSharedPtr result;
    bool ended = false;
    while (!ended && !reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // Only a child element creates an object, so a null result after the loop marks a leaf
            // whose value is its text. A registered class may bring members along, and their kinds
            // steer the conversions below.
            if (!result)
                result = JSharedPtr(create(name, true));
            // The call enters the child in result itself, so its return value is not needed.
            if (!tooDeep(reader, depth + 1))
                readSimpleAt(reader, reader.name().toString(), result, error, depth + 1);
            break;
        case QXmlStreamReader::Characters:
            text = reader.text().toString();
            break;
        case QXmlStreamReader::EndElement:
            ended = true;
            break;
        default:
            break;
        }
        if (reader.hasError())
            break;
    }
    // Returning here, before parent is touched, keeps an unfinished element out of it.
    if (reader.hasError() || !ended) {
        error = true;
        return result;
    }

    if (!parent) {
        // A root without children has no object yet: a lone element "a" with text "5" becomes an
        // anonymous intent whose string member "a" is "5".
        if (!result) {
            result = JSharedPtr(new CJIntent(QStringLiteral("anonymous")));
            result->setString(name, text);
        }
        return result;
    }
    // What parent holds under this name, from its class or from an earlier element, decides how
    // the text is taken. With an integer member there, "12" is stored as the number 12; with
    // nothing there, as a string.
    QVariant *existing = parent->value(name);
    bool ok = false;
    switch (kindOf(existing)) {
    case Kind::None:
        if (result)
            parent->adoptIntent(name, result);
        else
            parent->setString(name, text);
        break;
    case Kind::String:
    case Kind::StringList:
    case Kind::Intent:
    case Kind::IntentList:
        // Two leaves of one name, "x" then "y", first give a string and here a string list of
        // both; a third is appended. Repeated elements with children become an intent list in the
        // same way.
        parent->addRepeatedMember(name, existing, result, text);
        break;
    // A member the registered class already holds takes the text by its kind.
    case Kind::Bool:
        parent->setBool(name, textToBool(text));
        break;
    case Kind::Double: {
        const double d = text.toDouble(&ok);
        if (ok)
            parent->setDouble(name, d);
        break;
    }
    case Kind::Integer: {
        const qlonglong n = text.toLongLong(&ok, 10);
        // A text that does not parse leaves the value already there unchanged.
        if (ok)
            parent->setLongLong(name, n);
        break;
    }
    // Each element of this name adds one item instead of replacing the list: "4" and then "5"
    // append 4 and 5.
    case Kind::IntList: {
        const qlonglong n = text.toLongLong(&ok, 10);
        if (ok)
            parent->appendInt(name, n);
        break;
    }
    case Kind::DoubleList: {
        const double d = text.toDouble(&ok);
        if (ok)
            parent->appendDouble(name, d);
        break;
    }
    case Kind::BoolList:
        parent->appendBool(name, textToBool(text));
        break;
    default:
        break;
    }
    // Null for a leaf entered in a parent, so a caller of readSimpleElement must tell failure by
    // error, not by the result.
    return result;
}
