/*
 * Gives the tree tests a way to catch printed text and a way to compare whole trees. StdoutCapture
 * points the descriptor of standard output at a temporary file, so what is printed through it is
 * caught until finish or the destructor puts the real one back. dumpTree turns a tree into text:
 * dumpTreeText writes one intent and reaches its children through the overload for shared
 * pointers, which also covers null.
 */
#pragma once

#include "datamodel/jintent.h"

#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

// Captures what the readers print on standard output while it lives.
class StdoutCapture
{
public:
    StdoutCapture()
    {
        // Text still waiting in the stdio buffer belongs to the real output; without the flush it
        // would land in the file.
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        m_file = std::tmpfile();
        ::dup2(::fileno(m_file), STDOUT_FILENO);
    }
    ~StdoutCapture() { finish(); }
    QString finish()
    {
        // A null m_file means that the capture has ended, so later calls, the destructor's among
        // them, give the stored text and touch nothing.
        if (!m_file)
            return m_text;
        // Flushed before the descriptor goes back, or the last captured text would reach the real
        // output.
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
        // The duplicated descriptor shares its position with m_file, which therefore stands at the
        // end after the writing.
        std::rewind(m_file);
        QByteArray bytes;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
            bytes.append(buffer, int(n));
        std::fclose(m_file);
        m_file = nullptr;
        m_text = QString::fromLatin1(bytes);
        return m_text;
    }

private:
    int m_saved = -1;
    FILE *m_file = nullptr;
    QString m_text;
};

// A canonical text of a tree for comparisons: members sorted by name, each with
// its kind, so tests never depend on the hash's iteration order.
inline QString dumpTreeText(const CJIntent &intent, int indent);

inline QString dumpTreeText(const JSharedPtr &intent, int indent)
{
    return intent ? dumpTreeText(*intent, indent) : QStringLiteral("<null>");
}

// As std::string, so a failed comparison prints readable text.
inline std::string dumpTree(const JSharedPtr &intent)
{
    return dumpTreeText(intent, 0).toStdString();
}

inline std::string dumpTree(const CJIntent &intent)
{
    return dumpTreeText(intent, 0).toStdString();
}

inline QString dumpTreeText(const CJIntent &intent, int indent)
{
    const QString pad(indent, QLatin1Char(' '));
    QString out = pad + QStringLiteral("[") + intent.className() + QStringLiteral("]\n");
    QStringList names = intent.keys();
    std::sort(names.begin(), names.end());
    // The getters ask for this flag; its value is not read, as each name comes from keys().
    bool found = false;
    for (const QString &name : names) {
        const int type = intent.memberType(name);
        QString line = pad + QStringLiteral("  ") + name + QStringLiteral(" ");
        if (type == QMetaType::Bool) {
            line += QStringLiteral("bool=") + intent.getString(name, found);
        } else if (type == QMetaType::LongLong) {
            line += QStringLiteral("int=") + intent.getString(name, found);
        } else if (type == QMetaType::Double) {
            // Six significant digits, so doubles that differ only beyond them compare as equal.
            line += QStringLiteral("double=") + QString::number(intent.getDouble(name, found), 'g', 6);
        } else if (type == QMetaType::QString) {
            line += QStringLiteral("string=\"") + intent.getString(name, found) + QStringLiteral("\"");
        } else if (type == QMetaType::QStringList) {
            line += QStringLiteral("strings=[") + intent.getStringList(name, found).join(QStringLiteral("|"))
                    + QStringLiteral("]");
        } else if (type == CJIntent::m_intlist_id) {
            QStringList items;
            for (qlonglong v : intent.getIntList(name, found))
                items.append(QString::number(v));
            line += QStringLiteral("ints=[") + items.join(QStringLiteral("|")) + QStringLiteral("]");
        } else if (type == CJIntent::m_doublelist_id) {
            QStringList items;
            for (double v : intent.getDoubleList(name, found))
                items.append(QString::number(v, 'g', 6));
            line += QStringLiteral("doubles=[") + items.join(QStringLiteral("|")) + QStringLiteral("]");
        } else if (type == CJIntent::m_boollist_id) {
            QStringList items;
            for (bool v : intent.getBoolList(name, found))
                items.append(v ? QStringLiteral("true") : QStringLiteral("false"));
            line += QStringLiteral("bools=[") + items.join(QStringLiteral("|")) + QStringLiteral("]");
        } else if (type == CJIntent::m_jsharedptr_id) {
            // A child starts its own lines four blanks further in: under a root at 0 the member
            // stands at 2, the child's class at 4 and its members at 6. continue skips the common
            // line end, which is already written.
            out += line + QStringLiteral("child\n") + dumpTreeText(intent.getIntent(name, found), indent + 4);
            continue;
        } else if (type == CJIntent::m_jintentlist_id) {
            out += line + QStringLiteral("list\n");
            for (const JSharedPtr &child : intent.getIntentList(name, found))
                out += dumpTreeText(child, indent + 4);
            continue;
        } else {
            line += QStringLiteral("other");
        }
        out += line + QStringLiteral("\n");
    }
    return out;
}
