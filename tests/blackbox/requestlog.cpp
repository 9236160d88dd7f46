/*
 * Compares XML texts without regard to sibling order, and searches recorded request lines for one
 * request or an unbroken run of them. Each XML text is reduced to a canonical string, so comparing
 * trees becomes comparing strings. findRequest and findSequence parse every JSON line on its own
 * and share requestMatches for method and path; findRequest can then add the tree comparison. No
 * state is kept between calls.
 */
#include "requestlog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

#include <utility>
#include <vector>

namespace requestlog {

namespace {

// The length in front keeps joined pieces apart: "ab" and "c" give "2:ab1:c", while "a" and "bc"
// give "1:a2:bc". Without it both would read "abc".
QString counted(const QString &s)
{
    return QString::number(s.size()) + QLatin1Char(':') + s;
}

// One element as a text that two trees share exactly when they are equal in any order:
// every piece is length-prefixed and the children are sorted.
bool canonicalElement(QXmlStreamReader &xml, QString &out)
{
    // The reader must stand on the start tag here, and name and attributes are taken before the
    // next readNext replaces them. On success the reader stands on the matching end tag, so the
    // caller's loop never takes a child's end for its own.
    const QString name = xml.qualifiedName().toString();
    QStringList attributes;
    for (const QXmlStreamAttribute &a : xml.attributes())
        attributes << counted(a.qualifiedName().toString()) + counted(a.value().toString());
    attributes.sort();
    QString text;
    QStringList children;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            QString child;
            if (!canonicalElement(xml, child))
                return false;
            children << child;
        } else if (token == QXmlStreamReader::Characters) {
            // Text before, between and after children is joined into one string, so its position
            // among the children is not compared.
            text += xml.text();
        } else if (token == QXmlStreamReader::EndElement) {
            break;
        }
    }
    // A parse error also makes atEnd() true, so the loop above can stop without having met the end
    // tag.
    if (xml.hasError())
        return false;
    // Blank text is dropped only beside children, where it is indentation. A leaf keeps it, so <a>
    // </a> and <a/> differ.
    if (!children.isEmpty() && text.trimmed().isEmpty())
        text.clear();
    children.sort();
    // The two counts tell where attributes and children stop. <a x="1"/> becomes
    // "<1:a11:x1:10:0>": name, one attribute, empty text, no children.
    out = QLatin1Char('<') + counted(name) + QString::number(attributes.size()) + attributes.join(QString())
          + counted(text) + QString::number(children.size()) + children.join(QString()) + QLatin1Char('>');
    return true;
}

bool canonicalTree(const QString &text, QString &out, QString &error)
{
    QXmlStreamReader xml(text);
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) {
    }
    if (!xml.isStartElement() || !canonicalElement(xml, out)) {
        error = xml.hasError() ? xml.errorString() : QStringLiteral("no element");
        return false;
    }
    // Reading on past the root finds errors that canonicalElement never reaches, such as a second
    // root element.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError()) {
        error = xml.errorString();
        return false;
    }
    return true;
}

QRegularExpression pathPattern(const QString &pattern)
{
    QStringList pieces;
    for (const QString &piece : pattern.split(QLatin1Char('*')))
        pieces << QRegularExpression::escape(piece);
    return QRegularExpression(QLatin1Char('^') + pieces.join(QStringLiteral("[^/]*")) + QLatin1Char('$'),
                              QRegularExpression::CaseInsensitiveOption);
}

} // namespace

bool sameXmlTree(const std::string &expected, const std::string &actual, std::string &error)
{
    QString left, right, why;
    if (!canonicalTree(QString::fromStdString(expected), left, why)) {
        error = "expected text is no XML: " + why.toStdString();
        return false;
    }
    if (!canonicalTree(QString::fromStdString(actual), right, why)) {
        error = "no XML: " + why.toStdString();
        return false;
    }
    // An empty error together with a false result means both texts were read and their trees
    // differ.
    error.clear();
    return left == right;
}

bool requestMatches(const std::string &pattern, const std::string &method, const std::string &path)
{
    const QString text = QString::fromStdString(pattern).trimmed();
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return false;
    return text.left(blank).compare(QString::fromStdString(method), Qt::CaseInsensitive) == 0
           && pathPattern(text.mid(blank + 1).trimmed()).match(QString::fromStdString(path)).hasMatch();
}

bool findRequest(const std::string &recordText, const std::string &pattern, Part part,
                 const std::string &expectedXml, std::string &error)
{
    // Comparing the expected text with itself can fail only if it is unreadable, so a bad
    // expectation is reported at once and not as a mismatch of each request.
    if (part != Part::None) {
        std::string why;
        if (!sameXmlTree(expectedXml, expectedXml, why)) {
            error = why;
            return false;
        }
    }
    const char *const key = part == Part::Payload ? "payload" : "body";
    std::string seen;
    for (const QByteArray &line : QByteArray::fromStdString(recordText).split('\n')) {
        // A line that is no JSON object yields an empty object and is skipped, as is the empty
        // piece after a final newline.
        const QJsonObject request = QJsonDocument::fromJson(line).object();
        if (request.isEmpty())
            continue;
        const std::string method = request.value(QStringLiteral("method")).toString().toStdString();
        const std::string path = request.value(QStringLiteral("path")).toString().toStdString();
        if (!requestMatches(pattern, method, path)) {
            seen += "\n  " + method + " " + path;
            continue;
        }
        if (part == Part::None)
            return true;
        const std::string actual = request.value(QLatin1String(key)).toString().toStdString();
        std::string why;
        if (sameXmlTree(expectedXml, actual, why))
            return true;
        seen += "\n  " + method + " " + path + " " + key + ": " + actual;
        if (request.contains(QStringLiteral("payload_error")))
            seen += " (payload_error: " + request.value(QStringLiteral("payload_error")).toString().toStdString() + ")";
    }
    error = "no request " + pattern + (part == Part::None ? "" : std::string(" with that ") + key)
            + "; recorded:" + (seen.empty() ? std::string(" nothing") : seen);
    return false;
}

bool findSequence(const std::string &recordText, const std::string &patternLines, std::string &error)
{
    std::vector<std::string> patterns;
    for (const QString &line : QString::fromStdString(patternLines).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            patterns.push_back(line.trimmed().toStdString());
    }
    std::vector<std::pair<std::string, std::string>> recorded;
    for (const QByteArray &line : QByteArray::fromStdString(recordText).split('\n')) {
        const QJsonObject request = QJsonDocument::fromJson(line).object();
        if (!request.isEmpty())
            recorded.emplace_back(request.value(QStringLiteral("method")).toString().toStdString(),
                                  request.value(QStringLiteral("path")).toString().toStdString());
    }
    // With no patterns the search below would succeed at the first start, having nothing left to
    // match.
    if (patterns.empty()) {
        error = "no request pattern given";
        return false;
    }
    // Adding on the left avoids an unsigned subtraction that would wrap when fewer requests than
    // patterns were recorded. Each start is tried afresh: patterns A, B over A, A, B fail at start
    // 0 and match at start 1.
    for (size_t start = 0; start + patterns.size() <= recorded.size(); ++start) {
        size_t matched = 0;
        while (matched < patterns.size()
               && requestMatches(patterns[matched], recorded[start + matched].first, recorded[start + matched].second))
            ++matched;
        if (matched == patterns.size())
            return true;
    }
    error = "no " + std::to_string(patterns.size()) + " requests in a row match; recorded:";
    if (recorded.empty())
        error += " nothing";
    for (const auto &request : recorded)
        error += "\n  " + request.first + " " + request.second;
    return false;
}

} // namespace requestlog
