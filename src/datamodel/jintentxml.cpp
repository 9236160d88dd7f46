#include "datamodel/jintent.h"
#include "datamodel/budget.h"
#include "datamodel/limits.h"
#include "datamodel/xmlmarkupscan.h"
#include "datamodel/xmlwritebudget.h"

#include <QFile>
#include <QVarLengthArray>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstdio>

// The generic XML form in which requests are sent and replies are read.

namespace {

const QLatin1String kAttrSuffix("__attr");

// An exact copy: QStringRef::toString may hand out the reader's whole internal
// buffer, which the tree would then keep alive for every value.
QString ownCopy(const QStringRef &ref)
{
    return QString(ref.constData(), ref.size());
}
const QLatin1String kValueSuffix("__value");

QString numberText(qlonglong v)
{
    return QStringLiteral("%1").arg(v);
}

QString numberText(double v)
{
    return QStringLiteral("%1").arg(v, 0, 'g', -1);
}

QString boolText(bool v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// A reply repeats the same few names thousands of times; sharing one string per
// name keeps the tree's keys and class names from holding a copy each.
// A text to read is handed to the reader in pieces: given the whole text at once,
// the reader would hold a UTF-8 copy and a decoded copy of all of it. Each piece
// is looked over before the reader gets it, and the reader is given the text only
// up to what must not reach it.
class CJIntent::ReadContext
{
public:
    explicit ReadContext(const QString *source = nullptr)
        : mp_source(source), m_scan(source), m_budget(TarvoLimits::g_treeBytes.value())
    {
    }

    // A name is kept once, and charged to the tree once: with the lower-cased copy a
    // reader of the tree may sort its elements by (getnodes' detail rows).
    QString name(const QStringRef &name)
    {
        const uint h = qHash(name);
        for (auto it = m_names.constFind(h); it != m_names.constEnd() && it.key() == h; ++it) {
            if (it.value() == name)
                return it.value();
        }
        m_budget.charge(k_sharedNameBytes + 2 * stringBytes(name.size()));
        return m_names.insert(h, ownCopy(name)).value();
    }

    QString attributeKey(const QStringRef &attribute)
    {
        const QString shared = name(attribute);
        auto it = m_attributeKeys.constFind(shared);
        if (it != m_attributeKeys.constEnd())
            return it.value();
        m_budget.charge(k_sharedNameBytes + stringBytes(shared.size() + kAttrSuffix.size()));
        return m_attributeKeys.insert(shared, shared + kAttrSuffix).value();
    }

    // Moves the reader onto the root's start tag. Comments and processing
    // instructions before the root are passed over.
    bool findRootStart(QXmlStreamReader &reader);

    // The next token; running out of data fetches the next piece of the text, and
    // only at the text's real end does the reader's premature-end error stand.
    // The engine never sends a document type declaration; one that a reader without
    // a text of its own reports is refused as well, before its entities are used.
    QXmlStreamReader::TokenType next(QXmlStreamReader &reader)
    {
        for (;;) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::DTD)
                reader.raiseError(CXmlMarkupScan::doctypeRefusal());
            if (reader.error() != QXmlStreamReader::PrematureEndOfDocumentError || !feed(reader))
                return token;
        }
    }

    // The reader looks up the prefix of every element and attribute among the namespace
    // declarations in scope, one by one: the element the reader stands on adds its own,
    // and is refused once more than the bound are in scope. Returns how many it declares.
    int enterScope(QXmlStreamReader &reader)
    {
        const int declared = reader.namespaceDeclarations().size();
        m_namespacesInScope += declared;
        if (m_namespacesInScope > TarvoLimits::k_xmlNamespaces)
            reader.raiseError(QStringLiteral("More than %1 namespace declarations are in scope.")
                                  .arg(TarvoLimits::k_xmlNamespaces));
        return declared;
    }
    void leaveScope(int declared) { m_namespacesInScope -= declared; }

    // Counts one finished element against what the tree may cost; false once it costs more.
    // valueKeyChars: the length of the key an element's own text beside attributes gets.
    bool charge(const QXmlStreamAttributes &attributes, const QString &storedText, bool isIntent,
                int valueKeyChars)
    {
        // Measured heap of the tree's parts: a member's hash node, variant and string header;
        // an intent's object, hash, shared-pointer block and its entry as a child. Beside the
        // tree, what a reader keeps of every element: getnodes' detail record and the entry
        // its printer sorts the element by.
        const qint64 k_memberBytes = 96;
        const qint64 k_intentBytes = 384;
        const qint64 k_keptPerElementBytes = 80;
        qint64 bytes = k_memberBytes * (1 + attributes.size()) + k_keptPerElementBytes + 2 * qint64(storedText.size());
        for (const QXmlStreamAttribute &attribute : attributes)
            bytes += 2 * qint64(attribute.value().size());
        if (isIntent)
            bytes += k_intentBytes;
        if (valueKeyChars > 0)
            bytes += stringBytes(valueKeyChars);
        return m_budget.charge(bytes);
    }
    qint64 maxTreeBytes() const { return m_budget.bound(); }

private:
    // A shared name's hash node and its share of the buckets.
    static constexpr qint64 k_sharedNameBytes = 48;

    // A string's heap block of that many characters: header, characters, terminator,
    // rounded up as the allocator does.
    static qint64 stringBytes(qint64 chars) { return (24 + 2 * (chars + 1) + 8 + 15) / 16 * 16; }

    bool feed(QXmlStreamReader &reader)
    {
        if (!mp_source)
            return false;
        int length = qMin(kXmlReadPieceChars, mp_source->size() - m_position);
        // Never split a surrogate pair between two pieces.
        if (m_position + length < mp_source->size()
            && mp_source->at(m_position + length - 1).isHighSurrogate())
            ++length;
        length = m_scan.clearedUpTo(m_position + length) - m_position;
        if (length <= 0) {
            if (!m_scan.refusal().isEmpty())
                reader.raiseError(m_scan.refusal());
            return false;
        }
        reader.addData(mp_source->mid(m_position, length));
        m_position += length;
        return true;
    }

    const QString *mp_source;
    CXmlMarkupScan m_scan;
    // What the tree may still take, by the reader's own estimate of its heap.
    TarvoLimits::CBudget m_budget;
    int m_position = 0;
    int m_namespacesInScope = 0;
    QMultiHash<uint, QString> m_names;
    QHash<QString, QString> m_attributeKeys;
};

void CJIntent::printReadError(const QXmlStreamReader &reader)
{
    // The data model has no console of its own; this goes straight to standard output.
    std::printf("Error message during xml reading is : %s \n",
                reader.errorString().toLatin1().constData());
    std::fflush(stdout);
}

namespace {

void formatAsSent(QXmlStreamWriter &writer)
{
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
}

bool writeTextElement(QXmlStreamWriter &writer, const QString &name, const QString &text,
                      CXmlWriteBudget *budget)
{
    if (budget && !budget->allows(budget->textElementSize(name, text)))
        return false;
    writer.writeTextElement(name, text);
    return true;
}

} // namespace

QString CJIntent::toXmlString(bool generic) const
{
    QString text;
    QXmlStreamWriter writer(&text);
    formatAsSent(writer);
    if (generic)
        writeGenericXml(writer, QString());
    else
        writeOwnXml(writer);
    return text;
}

QString CJIntent::toXmlStringWithin(qint64 maxChars, bool &fits) const
{
    QString text;
    {
        QXmlStreamWriter writer(&text);
        formatAsSent(writer);
        CXmlWriteBudget budget(text, maxChars);
        fits = writeGenericWithin(writer, QString(), &budget);
    }
    if (!fits)
        return QString();
    // A kept text holds no room it grew into.
    text.squeeze();
    return text;
}

void CJIntent::writeAttributes(QXmlStreamWriter &writer) const
{
    writeAttributesWithin(writer, nullptr);
}

bool CJIntent::writeAttributesWithin(QXmlStreamWriter &writer, CXmlWriteBudget *budget) const
{
    for (auto it = m_members.constBegin(); it != m_members.constEnd(); ++it) {
        if (!it.key().contains(kAttrSuffix))
            continue;
        QString name = it.key();
        name.remove(kAttrSuffix);
        const QString value = it.value()->toString();
        if (budget && !budget->allows(CXmlWriteBudget::attributeSize(name, value)))
            return false;
        writer.writeAttribute(name, value);
    }
    return true;
}

void CJIntent::writeGenericXml(QXmlStreamWriter &writer, const QString &elementName) const
{
    writeGenericWithin(writer, elementName, nullptr);
}

bool CJIntent::writeGenericWithin(QXmlStreamWriter &writer, const QString &elementName,
                                  CXmlWriteBudget *budget) const
{
    const QString &name = elementName.isEmpty() ? m_className : elementName;
    if (budget && !budget->allows(budget->tagSize(name)))
        return false;
    writer.writeStartElement(name);
    if (!writeAttributesWithin(writer, budget))
        return false;
    if (budget)
        budget->enter();
    for (auto it = m_members.constBegin(); it != m_members.constEnd(); ++it) {
        const QString &key = it.key();
        if (isBookkeepingKey(key) || key.contains(kAttrSuffix))
            continue;
        const QVariant *v = it.value();
        bool written = true;
        switch (kindOf(v)) {
        case Kind::Bool:
            written = writeTextElement(writer, key, boolText(v->toBool()), budget);
            break;
        case Kind::Integer:
            written = writeTextElement(writer, key, numberText(v->toLongLong()), budget);
            break;
        case Kind::Double:
            written = writeTextElement(writer, key, numberText(v->toDouble()), budget);
            break;
        case Kind::String:
            if (!key.contains(kValueSuffix)) {
                written = writeTextElement(writer, key, v->toString(), budget);
            } else if (!budget || budget->allows(CXmlWriteBudget::escapedSize(v->toString(), false))) {
                writer.writeCharacters(v->toString());
            } else {
                written = false;
            }
            break;
        case Kind::StringList:
            for (const QString &item : *static_cast<const QStringList *>(v->constData())) {
                if (budget && !budget->allows(budget->cdataElementSize(key, item)))
                    return false;
                writer.writeStartElement(key);
                writer.writeCDATA(item);
                writer.writeEndElement();
            }
            break;
        case Kind::Intent: {
            const JSharedPtr child = v->value<JSharedPtr>();
            if (child)
                written = child->writeGenericWithin(writer, key, budget);
            break;
        }
        case Kind::IntentList:
            for (const JSharedPtr &child : *static_cast<const JIntentList *>(v->constData())) {
                if (child && !child->writeGenericWithin(writer, key, budget))
                    return false;
            }
            break;
        case Kind::IntList:
            for (qlonglong item : *static_cast<const IntList *>(v->constData())) {
                if (!writeTextElement(writer, key, numberText(item), budget))
                    return false;
            }
            break;
        case Kind::DoubleList:
            for (double item : *static_cast<const DoubleList *>(v->constData())) {
                if (!writeTextElement(writer, key, numberText(item), budget))
                    return false;
            }
            break;
        case Kind::BoolList:
            for (bool item : *static_cast<const BoolList *>(v->constData())) {
                if (!writeTextElement(writer, key, boolText(item), budget))
                    return false;
            }
            break;
        default:
            break;
        }
        if (!written)
            return false;
    }
    if (budget) {
        budget->leave();
        if (!budget->allows(budget->tagSize(name)))
            return false;
    }
    writer.writeEndElement();
    return true;
}

JSharedPtr CJIntent::fromXmlString(const QString &xml)
{
    if (xml.isEmpty())
        return JSharedPtr();
    // Fed as text, so the reader keeps the encoding of the QString whatever the
    // document declares, as it does when given the whole string.
    QXmlStreamReader reader;
    ReadContext context(&xml);
    return readXmlWith(reader, true, false, context);
}

JSharedPtr CJIntent::fromXmlFile(const QString &path, bool prefixedKeys)
{
    if (path.isEmpty())
        return JSharedPtr();
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return JSharedPtr();
    QXmlStreamReader reader(&file);
    return readXml(reader, true, prefixedKeys);
}

JSharedPtr CJIntent::readXml(QXmlStreamReader &reader, bool generic, bool prefixedKeys)
{
    ReadContext context;
    return readXmlWith(reader, generic, prefixedKeys, context);
}

JSharedPtr CJIntent::readXmlWith(QXmlStreamReader &reader, bool generic, bool prefixedKeys,
                                 ReadContext &context)
{
    while (!reader.atEnd() && !reader.hasError()) {
        if (context.next(reader) == QXmlStreamReader::StartDocument)
            break;
    }
    bool error = false;
    JSharedPtr root = generic ? readGenericAt(reader, QString(), JSharedPtr(), error, QString(),
                                              prefixedKeys, 1, context)
                              : readIntentAt(reader, QString(), error, 1);
    return error ? JSharedPtr() : root;
}

JSharedPtr CJIntent::readGenericElement(QXmlStreamReader &reader, QString name, JSharedPtr parent,
                                        bool &error, QString prefix, bool prefixedKeys)
{
    ReadContext context;
    return readGenericAt(reader, name, parent, error, prefix, prefixedKeys, 1, context);
}

bool CJIntent::ReadContext::findRootStart(QXmlStreamReader &reader)
{
    while (!reader.atEnd()) {
        if (next(reader) == QXmlStreamReader::StartElement)
            return true;
        if (reader.hasError())
            return false;
    }
    return false;
}

JSharedPtr CJIntent::readGenericAt(QXmlStreamReader &reader, QString name, const JSharedPtr &parent,
                                   bool &error, const QString &prefix, bool prefixedKeys, int depth,
                                   ReadContext &context)
{
    QString ownPrefix = prefix;
    if (name.isEmpty()) {
        if (!context.findRootStart(reader)) {
            if (reader.hasError())
                printReadError(reader);
            error = true;
            return JSharedPtr();
        }
        name = context.name(reader.name());
        ownPrefix = reader.prefix().toString();
    }

    const QXmlStreamAttributes attributes = reader.attributes();
    const int declared = context.enterScope(reader);
    QString text;
    JSharedPtr result;
    bool ended = false;
    while (!ended && !reader.atEnd()) {
        switch (context.next(reader)) {
        case QXmlStreamReader::StartElement:
            if (!result)
                result = JSharedPtr::create(name);
            if (depth >= TarvoLimits::k_xmlDepth) {
                reader.raiseError(
                    QStringLiteral("Elements are nested deeper than %1 levels.").arg(TarvoLimits::k_xmlDepth));
                break;
            }
            readGenericAt(reader, context.name(reader.name()), result, error,
                          reader.prefix().toString(), prefixedKeys, depth + 1, context);
            break;
        case QXmlStreamReader::Characters:
            if (text.isEmpty())
                text = ownCopy(reader.text());
            else
                text += reader.text();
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
    context.leaveScope(declared);
    const QString memberName =
        (prefixedKeys && !ownPrefix.isEmpty()) ? ownPrefix + QLatin1Char(':') + name : name;
    // A leaf keeps its text; an element with children keeps it only beside attributes, under
    // a key of its own.
    const bool textStored = !result || !attributes.isEmpty();
    const int valueKeyChars = !attributes.isEmpty() && !text.isEmpty() ? memberName.size() + kValueSuffix.size() : 0;
    // The keys are charged as they are made: before the element's check, which for the root
    // is the last.
    QVarLengthArray<QString, 4> attributeKeys;
    if (!reader.hasError() && ended) {
        for (const QXmlStreamAttribute &attribute : attributes)
            attributeKeys.append(context.attributeKey(attribute.name()));
    }
    if (!reader.hasError() && ended
        && !context.charge(attributes, textStored ? text : QString(), result || !attributes.isEmpty(), valueKeyChars)) {
        reader.raiseError(QStringLiteral("The reply's tree of more than %1 MiB is too large to read.")
                              .arg(context.maxTreeBytes() / TarvoLimits::k_mebibyte));
    }
    if (reader.hasError() || !ended) {
        printReadError(reader);
        error = true;
        return result;
    }

    if (!attributes.isEmpty()) {
        if (!result)
            result = JSharedPtr::create(memberName);
        for (int i = 0; i < attributes.size(); ++i)
            result->setString(attributeKeys.at(i), ownCopy(attributes.at(i).value()));
        if (!text.isEmpty())
            result->setString(memberName + kValueSuffix, text);
    }

    if (parent) {
        QVariant *existing = parent->value(memberName);
        switch (kindOf(existing)) {
        case Kind::None:
            // The name is known to be free: enter the member without the setters' checks.
            if (result) {
                result->setParent(parent.data());
                parent->m_members.insert(memberName, new QVariant(QVariant::fromValue(result)));
            } else {
                parent->m_members.insert(memberName, new QVariant(text));
            }
            break;
        default:
            parent->addRepeatedMember(memberName, existing, result, text);
            break;
        }
    } else if (!result) {
        // A plain leaf as the whole document.
        result = JSharedPtr(new CJIntent(QStringLiteral("anonymous")));
        result->setString(name, text);
    }
    return result;
}

void CJIntent::addRepeatedMember(const QString &key, const QVariant *existing,
                                 const JSharedPtr &child, const QString &text)
{
    switch (kindOf(existing)) {
    case Kind::String: {
        const QString first = existing->toString();
        remove(key);
        setStringList(key, QStringList{first, text});
        break;
    }
    case Kind::StringList:
        appendString(key, text);
        break;
    case Kind::Intent: {
        const JSharedPtr first = existing->value<JSharedPtr>();
        remove(key);
        adoptIntentList(key, JIntentList{first, child});
        break;
    }
    case Kind::IntentList:
        adoptAppendIntent(key, child);
        break;
    default:
        break;
    }
}
