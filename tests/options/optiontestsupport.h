#pragma once
// Shared by the option tests: drive one option over a word list and compare its
// fragment as parsed XML, whatever order the writer puts the members in.

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>

#include <algorithm>

#include "datamodel/tarvobinexception.h"
#include "options/options.h"

namespace optiontest {

// One element as text: name, sorted attributes, then either its text or its child
// elements sorted, so member order does not matter.
inline QString canonicalElement(const QDomElement &element)
{
    QStringList attributes;
    const QDomNamedNodeMap attrs = element.attributes();
    for (int i = 0; i < attrs.count(); ++i) {
        const QDomAttr attr = attrs.item(i).toAttr();
        attributes << attr.name() + QLatin1Char('=') + attr.value();
    }
    std::sort(attributes.begin(), attributes.end());
    QStringList children;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        children << canonicalElement(child);
    std::sort(children.begin(), children.end());
    QString result = element.tagName();
    if (!attributes.isEmpty())
        result += QLatin1Char('[') + attributes.join(QLatin1Char(',')) + QLatin1Char(']');
    if (!children.isEmpty())
        result += QLatin1Char('{') + children.join(QLatin1Char(' ')) + QLatin1Char('}');
    else if (!element.text().isEmpty())
        result += QLatin1Char('"') + element.text() + QLatin1Char('"');
    return result;
}

inline QString canonicalXml(const QString &xml)
{
    QDomDocument document;
    if (!document.setContent(xml))
        return QStringLiteral("<unreadable: %1>").arg(xml);
    return canonicalElement(document.documentElement());
}

inline QString fragmentXml(const JSharedPtr &fragment)
{
    return fragment ? canonicalXml(fragment->toXmlString(true)) : QStringLiteral("null");
}

struct CParseResult {
    int code = 0;  // 0: no failure
    QString message;
    JSharedPtr value;
    QStringList left;
};

inline CParseResult parseWords(TarvoBinary::CBaseOption &option, const QStringList &words,
                               CSessionSettings &settings)
{
    CParseResult result;
    result.left = words;
    try {
        option.parse(result.left, settings);
    } catch (const TarvoBinary::CTarvoBinException &e) {
        result.code = e.m_code;
        result.message = e.m_message;
    }
    result.value = option.value();
    return result;
}

inline QStringList words(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

}  // namespace optiontest
