/*
 * Checks the generic XML form, in which members become elements, attributes or text, in both
 * directions. The writer tests compare exact texts, then check the bounded writing, for which
 * CXmlWriteBudget prices the pieces and the text comes out whole or not at all. Most reader tests
 * go through read, which catches what the reader prints, so that trees and error lines are judged
 * together. Later tests set documents at and just past the limits on depth, tree size, attributes
 * and namespace declarations, some of them built so that a mark falls on the border between two
 * pieces of input.
 */
#include "datamodel/jintent.h"
#include "datamodel/limits.h"
#include "datamodel/xmlwritebudget.h"
#include "jintenttreedump.h"
#include "support/treebudget.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>
#include <vector>

namespace {

// Reads a text and returns the tree; printed, when given, receives what went to standard output
// meanwhile. A refusal is thus seen twice, as a null tree and as error lines, and a good reading
// has to leave printed empty.
JSharedPtr read(const QString &xml, QString *printed = nullptr)
{
    StdoutCapture capture;
    JSharedPtr tree = CJIntent::fromXmlString(xml);
    const QString out = capture.finish();
    if (printed)
        *printed = out;
    return tree;
}

// With depth 2 this puts two opening tags, an x and two closing tags together. An empty close
// leaves the document unclosed.
QString nested(const char *open, const char *close, int depth)
{
    QString text;
    for (int i = 0; i < depth; ++i)
        text += QLatin1String(open);
    text += QLatin1String("x");
    for (int i = 0; i < depth; ++i)
        text += QLatin1String(close);
    return text;
}

// ---- writer ----

// Texts with at most one member element, so the order of the hash cannot show.
TEST(JIntentXmlWriter, SingleMemberTextsAreExact)
{
    // A child is written under its member name, c, and not under its class name, other. A name
    // ending in __attr becomes an attribute, from an integer too; one ending in __value becomes
    // the element's text when it holds a string, while the integer 5 stays an element. An empty
    // string still gives an element, an empty list gives none. List texts go into CDATA, and an
    // end mark inside one is split over two sections, so it cannot end the text early.
    const struct {
        const char *name;
        std::function<void(CJIntent &)> fill;
        const char *xml;
    } rows[] = {
        {"no members", [](CJIntent &) {}, "\n<japi/>"},
        {"empty string", [](CJIntent &i) { i.setString("x", ""); }, "\n<japi>\n  <x></x>\n</japi>"},
        {"empty string list", [](CJIntent &i) { i.setStringList("x", {}); }, "\n<japi/>"},
        {"empty child", [](CJIntent &i) { i.setIntent("c", JSharedPtr(new CJIntent("other"))); },
         "\n<japi>\n  <c/>\n</japi>"},
        {"integer", [](CJIntent &i) { i.setLongLong("port_number", -63002); },
         "\n<japi>\n  <port_number>-63002</port_number>\n</japi>"},
        {"bool", [](CJIntent &i) { i.setBool("f", false); }, "\n<japi>\n  <f>false</f>\n</japi>"},
        {"double 2/3", [](CJIntent &i) { i.setDouble("d", 2.0 / 3.0); }, "\n<japi>\n  <d>0.666667</d>\n</japi>"},
        {"double 1e6", [](CJIntent &i) { i.setDouble("d", 1000000); }, "\n<japi>\n  <d>1e+06</d>\n</japi>"},
        {"double 0.5", [](CJIntent &i) { i.setDouble("d", 0.5); }, "\n<japi>\n  <d>0.5</d>\n</japi>"},
        {"double 100", [](CJIntent &i) { i.setDouble("d", 100); }, "\n<japi>\n  <d>100</d>\n</japi>"},
        {"bool list", [](CJIntent &i) { i.setBoolList("f", {true, false}); },
         "\n<japi>\n  <f>true</f>\n  <f>false</f>\n</japi>"},
        {"int list", [](CJIntent &i) { i.setIntList("n", {1, -2}); }, "\n<japi>\n  <n>1</n>\n  <n>-2</n>\n</japi>"},
        {"double list", [](CJIntent &i) { i.setDoubleList("n", {0.1, 1e-5}); },
         "\n<japi>\n  <n>0.1</n>\n  <n>1e-05</n>\n</japi>"},
        {"escaped text", [](CJIntent &i) { i.setString("s", "a<b&\"c\">"); },
         "\n<japi>\n  <s>a&lt;b&amp;&quot;c&quot;&gt;</s>\n</japi>"},
        {"string list as CDATA", [](CJIntent &i) { i.setStringList("nodes", {"n1", "x]]>y"}); },
         "\n<japi>\n  <nodes><![CDATA[n1]]></nodes>\n  <nodes><![CDATA[x]]]]><![CDATA[>y]]></nodes>\n</japi>"},
        {"value text", [](CJIntent &i) { i.setString("a__value", "t"); }, "\n<japi>t</japi>"},
        {"value suffix on an integer", [](CJIntent &i) { i.setLongLong("a__value", 5); },
         "\n<japi>\n  <a__value>5</a__value>\n</japi>"},
        {"attribute from integer", [](CJIntent &i) { i.setLongLong("id__attr", 7); }, "\n<japi id=\"7\"/>"},
        {"attribute escapes", [](CJIntent &i) { i.setString("v__attr", "a\nb\t\"<"); },
         "\n<japi v=\"a&#10;b&#9;&quot;&lt;\"/>"},
        {"intent list", [](CJIntent &i) {
             JSharedPtr n(new CJIntent("x"));
             n->setString("host", "h");
             i.setIntentList("node", {n, n});
         },
         "\n<japi>\n  <node>\n    <host>h</host>\n  </node>\n  <node>\n    <host>h</host>\n  </node>\n</japi>"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CJIntent intent("japi");
        row.fill(intent);
        EXPECT_EQ(intent.toXmlString(true), QString::fromUtf8(row.xml));
    }
}

TEST(JIntentXmlWriter, BookkeepingKeysAreNeverWritten)
{
    // These names are left out whatever kind they hold. The match is by exact case, so J_ID is an
    // ordinary member.
    CJIntent intent("japi");
    intent.setString("j_id", "1");
    intent.setLongLong("attachable_id", 2);
    intent.setStringList("attachable_type", {"t"});
    intent.setIntent("created_at", JSharedPtr(new CJIntent("c")));
    intent.setBool("update_at", true);
    EXPECT_EQ(intent.toXmlString(true), "\n<japi/>");
    intent.setString("J_ID", "kept");
    EXPECT_EQ(intent.toXmlString(true), "\n<japi>\n  <J_ID>kept</J_ID>\n</japi>");
}

// The worked example: lines compared as a set, since member order is free.
TEST(JIntentXmlWriter, WorkedExampleLines)
{
    CJIntent intent("japi");
    intent.setString("language", "en");
    intent.setLongLong("port_number", 63002);
    CJIntent settings("settings");
    settings.setString("output_filter", "passed");
    settings.setString("mode__attr", "full");
    intent.setIntent("settings", &settings);
    intent.setStringList("nodes", {"n1", "n2"});
    intent.setString("j_id", "77");

    const QString xml = intent.toXmlString(true);
    ASSERT_TRUE(xml.startsWith("\n<japi>\n"));
    ASSERT_TRUE(xml.endsWith("\n</japi>"));
    EXPECT_TRUE(xml.contains("\n  <language>en</language>\n"));
    EXPECT_TRUE(xml.contains("\n  <port_number>63002</port_number>\n"));
    EXPECT_TRUE(xml.contains(
        "\n  <settings mode=\"full\">\n    <output_filter>passed</output_filter>\n  </settings>\n"));
    EXPECT_TRUE(xml.contains("\n  <nodes><![CDATA[n1]]></nodes>\n  <nodes><![CDATA[n2]]></nodes>\n"));
    EXPECT_FALSE(xml.contains("j_id"));
    // Nine lines, each with a newline before it: the root's two, one each for language and
    // port_number, three for settings and two for nodes. With the checks above this leaves no room
    // for a further line.
    EXPECT_EQ(xml.count('\n'), 9);
}

// Each piece of a bounded writing is priced at no less than the writer makes of it, and at
// little more, at every level: a piece priced short could grow past the bound before the
// next price is asked.
TEST(JIntentXmlWriter, PiecesArePricedAtWhatTheWriterMakesOfThem)
{
    enum Piece { StartTag, EndTag, TextElement, CdataElement, Attribute, ValueText };
    const QString name = QStringLiteral("nm");
    const struct {
        const char *name;
        Piece piece;
        QString text;
    } rows[] = {
        {"start tag", StartTag, ""},
        {"end tag after a child", EndTag, ""},
        {"plain text", TextElement, "abc"},
        {"empty text", TextElement, ""},
        {"every escape in text", TextElement, QString("\"<>&'\t\n\r\"x").repeated(8)},
        {"empty CDATA", CdataElement, ""},
        {"CDATA ends", CdataElement, QString("]]>a]]>").repeated(8)},
        {"attribute escapes", Attribute, QString("\"<>&\t\n\r x").repeated(8)},
        {"empty attribute", Attribute, ""},
        {"value text escapes", ValueText, QString("\"<>&\t\n x").repeated(8)},
    };
    for (const auto &row : rows) {
        // The indentation grows by two blanks a level, so a price that held at one level could
        // fall short at the next.
        for (int depth = 1; depth <= 4; ++depth) {
            SCOPED_TRACE(std::string(row.name) + " at level " + std::to_string(depth));
            QString written;
            QXmlStreamWriter writer(&written);
            writer.setAutoFormatting(true);
            writer.setAutoFormattingIndent(2);
            for (int i = 0; i < depth; ++i)
                writer.writeStartElement(QStringLiteral("p"));
            CXmlWriteBudget budget(written, 0);
            // The budget counts levels on its own and is brought to the depth the writer has
            // reached.
            for (int i = 0; i < depth; ++i)
                budget.enter();
            // An end tag gets a line of its own only after a child element, so one is written
            // first, before the size is taken.
            if (row.piece == EndTag) {
                writer.writeStartElement(name);
                writer.writeTextElement(QStringLiteral("c"), QStringLiteral("x"));
            }
            const int before = written.size();
            qint64 priced = 0;
            // What the piece leaves unwritten of its own, or writes of another's.
            int unwritten = 0;
            switch (row.piece) {
            case StartTag:
                // The start tag's '>' comes with what follows it.
                priced = budget.tagSize(name);
                writer.writeStartElement(name);
                unwritten = 1;
                break;
            case EndTag:
                priced = budget.tagSize(name);
                writer.writeEndElement();
                // The child has already closed the start tag, so this piece writes no closing
                // bracket for another; the 1 cancels the one taken off below for every piece but
                // an attribute.
                unwritten = 1;
                break;
            case TextElement:
                priced = budget.textElementSize(name, row.text);
                writer.writeTextElement(name, row.text);
                break;
            case CdataElement:
                priced = budget.cdataElementSize(name, row.text);
                writer.writeStartElement(name);
                writer.writeCDATA(row.text);
                writer.writeEndElement();
                break;
            case Attribute:
                priced = CXmlWriteBudget::attributeSize(name, row.text);
                writer.writeAttribute(name, row.text);
                break;
            case ValueText:
                priced = CXmlWriteBudget::escapedSize(row.text, false);
                writer.writeCharacters(row.text);
                break;
            }
            // Past an attribute the parent's start tag stays open; any other piece but an end tag
            // closes it first, and that '>' is the parent's own.
            const int made = written.size() - before - (row.piece == Attribute ? 0 : 1) + unwritten;
            EXPECT_GE(priced, made) << written.toStdString();
            // The price may exceed the made text by 2 * depth + 8, which is 16 characters at level
            // 4; the bounded writings below are given the same allowance.
            EXPECT_LE(priced, made + 2 * depth + 8) << written.toStdString();
        }
    }
}

// A bounded writing gives the whole text or nothing: at every bound it is either the text
// of the unbounded writing, no longer than the bound, or empty; it fits once the bound
// passes the text by what one tag at the deepest level may be priced over its size.
TEST(JIntentXmlWriter, BoundedWritingIsTheWholeTextOrNothing)
{
    // Builds a line of intents, each held as member d of the one above: chain(12) is the top and
    // 11 more, and the innermost holds a list of two empty texts. Under the root these take levels
    // 1 to 12 and the list's elements level 13, which is the depth the row gives.
    const auto chain = [](int depth) {
        JSharedPtr top(new CJIntent("d"));
        CJIntent *level = top.data();
        for (int i = 1; i < depth; ++i) {
            level->setIntent("d", JSharedPtr(new CJIntent("d")));
            bool found = false;
            // Going on from the stored child, and not from the pointer passed in, keeps to the
            // object that is really in the tree; top keeps it alive.
            level = level->getIntent("d", found).data();
        }
        level->setStringList("e", {"", ""});
        return top;
    };
    const struct {
        const char *name;
        std::function<void(CJIntent &)> fill;
        // The level of the deepest element below the root, from which the slack is worked out: 1
        // gives 10 characters, 13 gives 34.
        int depth;
    } rows[] = {
        {"no members", [](CJIntent &) {}, 0},
        {"escapes of every kind", [](CJIntent &i) { i.setString("s", QString("\"\"<>&'x\"\t\n").repeated(4)); }, 1},
        {"attribute escapes", [](CJIntent &i) {
             i.setString("v__attr", QString("a\nb\t\"<\r&").repeated(4));
             i.setString("w__attr", "");
         },
         0},
        {"value text beside an attribute", [](CJIntent &i) {
             i.setString("a__value", "t\"<");
             i.setString("id__attr", "7");
         },
         0},
        {"string list with CDATA ends", [](CJIntent &i) { i.setStringList("n", {"]]>]]>]]>]]>", "\"", ""}); }, 1},
        {"numbers and truths", [](CJIntent &i) {
             i.setLongLong("n", -63002);
             i.setDouble("d", 2.0 / 3.0);
             i.setBool("b", true);
             i.setIntList("il", {1, -2});
             i.setDoubleList("dl", {0.5});
             i.setBoolList("bl", {false, true});
         },
         1},
        {"children and a list of them", [](CJIntent &i) {
             JSharedPtr n(new CJIntent("x"));
             n->setString("host", "\"h\"");
             n->setString("k__attr", "\"");
             i.setIntentList("node", {n, n});
             i.setIntent("empty", JSharedPtr(new CJIntent("y")));
         },
         2},
        {"nested twelve deep around empty elements", [&](CJIntent &i) { i.setIntent("d", chain(12)); }, 13},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CJIntent intent("japi");
        row.fill(intent);
        const QString whole = intent.toXmlString(true);
        const int slack = 2 * row.depth + 8;
        // Each bound is tried, from 0 up to the text's size plus the slack, so a text let out
        // half-way at some bound would show.
        for (int bound = 0; bound <= whole.size() + slack; ++bound) {
            bool fits = false;
            const QString text = intent.toXmlStringWithin(bound, fits);
            if (fits) {
                ASSERT_EQ(text, whole) << bound;
                ASSERT_LE(text.size(), bound);
            } else {
                ASSERT_TRUE(text.isEmpty()) << bound;
                // Between the text's size and that plus the slack either answer is allowed; at the
                // last bound the writing has to fit.
                ASSERT_LT(bound, whole.size() + slack);
            }
        }
    }
}

// What a reply part grows into when written back: six characters for each '"', two blanks a
// level for each element deep down. The bounded writing stops where the text would pass
// the bound, whatever the part's own size.
TEST(JIntentXmlWriter, GrowthPastTheBoundIsNotWritten)
{
    CJIntent quotes("japi");
    quotes.setString("t", QString(100000, QLatin1Char('"')));
    // 1900 levels stay below the reader's depth limit. Each of the 50 inner elements is written on
    // a line indented by 3800 blanks, hence at least 190,000 characters from a text of 13,500.
    JSharedPtr deep = CJIntent::fromXmlString(QStringLiteral("<d>").repeated(1900) + QStringLiteral("<e/>").repeated(50)
                                              + QStringLiteral("</d>").repeated(1900));
    // The table below takes a reference to the tree, so it has to exist.
    ASSERT_TRUE(deep);
    const struct {
        const char *name;
        const CJIntent &tree;
        int wholeAtLeast;
    } rows[] = {
        {"quotes", quotes, 600000},
        {"deep nesting", *deep, 50 * 3800},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString whole = row.tree.toXmlString(true);
        EXPECT_GE(whole.size(), row.wholeAtLeast);
        bool fits = true;
        // Half the whole size is too little: no part of the text comes out, and fits is turned
        // from true to false.
        EXPECT_TRUE(row.tree.toXmlStringWithin(whole.size() / 2, fits).isEmpty());
        EXPECT_FALSE(fits);
        // 4000 is above the allowance for the deepest tag, 2 * 1900 + 8 = 3808, so here the text
        // has to fit.
        EXPECT_EQ(row.tree.toXmlStringWithin(whole.size() + 4000, fits), whole);
        EXPECT_TRUE(fits);
    }
}

// ---- reader ----

TEST(JIntentXmlReader, ReadsTheGenericMapping)
{
    // A leaf element becomes a string, and repeated leaves a list of strings. An element with
    // attributes or child elements becomes an intent of its own, with each attribute under its
    // name plus __attr and the text beside attributes under the element's name plus __value. A
    // root that is a bare leaf has no members to give, so it becomes the one member of a tree
    // named anonymous.
    const struct {
        const char *name;
        const char *xml;
        // The first elements of a name settle the kind for those that follow. After intents a leaf
        // is lost; after a leaf an intent adds only its text, so a leaf 1 and then an element with
        // the text t and a child b give the strings 1 and t.
        const char *tree;
    } rows[] = {
        {"text is not trimmed", "<japi><a> 1 </a></japi>", "[japi]\n  a string=\" 1 \"\n"},
        {"repeated leaves", "<japi><a>1</a><a>2</a><a>3</a></japi>", "[japi]\n  a strings=[1|2|3]\n"},
        {"plain leaf root", "<x>5</x>", "[anonymous]\n  x string=\"5\"\n"},
        {"empty root", "<japi/>", "[anonymous]\n  japi string=\"\"\n"},
        {"nested same name", "<a><a>1</a><b>2</b></a>", "[a]\n  a string=\"1\"\n  b string=\"2\"\n"},
        {"CDATA", "<japi><s><![CDATA[x<y]]></s></japi>", "[japi]\n  s string=\"x<y\"\n"},
        {"text and CDATA joined", "<japi><s>a<![CDATA[b]]>&amp;c<!-- no -->d</s></japi>",
         "[japi]\n  s string=\"ab&cd\"\n"},
        {"attributes and value", "<japi><parameter name=\"level\">3</parameter></japi>",
         "[japi]\n  parameter child\n    [parameter]\n      name__attr string=\"level\"\n"
         "      parameter__value string=\"3\"\n"},
        {"attribute on an empty element", "<japi><flag on=\"1\"/></japi>",
         "[japi]\n  flag child\n    [flag]\n      on__attr string=\"1\"\n"},
        {"root attributes", "<japi v=\"2\"/>", "[japi]\n  v__attr string=\"2\"\n"},
        {"whitespace beside attributes", "<japi><p k=\"v\">\n  <c>1</c>\n</p></japi>",
         "[japi]\n  p child\n    [p]\n      c string=\"1\"\n      k__attr string=\"v\"\n"
         "      p__value string=\"\n  \n\"\n"},
        {"whitespace without attributes is dropped", "<japi>\n  <c>1</c>\n</japi>", "[japi]\n  c string=\"1\"\n"},
        {"leaf after complex is lost", "<japi><a><b>1</b></a><a>2</a></japi>",
         "[japi]\n  a list\n    [a]\n      b string=\"1\"\n"},
        {"leaf after complex list", "<japi><a><b>1</b></a><a><b>2</b></a><a>3</a></japi>",
         "[japi]\n  a list\n    [a]\n      b string=\"1\"\n    [a]\n      b string=\"2\"\n"},
        {"complex after leaf adds its text", "<japi><a>1</a><a>t<b>2</b></a></japi>", "[japi]\n  a strings=[1|t]\n"},
        {"after the root nothing is read", "<japi><a>1</a></japi><b/>", "[japi]\n  a string=\"1\"\n"},
        {"prolog is passed over", "<?xml version=\"1.0\"?><!-- c --><?pi x?><japi><a>1</a></japi>",
         "[japi]\n  a string=\"1\"\n"},
        {"comments and PIs inside are ignored", "<japi><!-- c --><?pi x?><a>1</a></japi>",
         "[japi]\n  a string=\"1\"\n"},
        {"local names", "<r:japi xmlns:r=\"urn:r\"><r:a r:k=\"v\">1</r:a></r:japi>",
         "[japi]\n  a child\n    [a]\n      a__value string=\"1\"\n      k__attr string=\"v\"\n"},
        {"ordinary references", "<j><a>&amp;&lt;&gt;&quot;&apos;&#233;&#x42;</a></j>",
         "[j]\n  a string=\"&<>\"'\u00e9B\"\n"},
        {"a declaration's text outside markup is none",
         "<japi><!-- <!DOCTYPE x> --><?pi <!DOCTYPE y>?><s><![CDATA[<!DOCTYPE z>]]>&lt;!DOCTYPE w&gt;</s></japi>",
         "[japi]\n  s string=\"<!DOCTYPE z><!DOCTYPE w>\"\n"},
        {"a declaration after the root is not read", "<japi><a>1</a></japi><!DOCTYPE x>",
         "[japi]\n  a string=\"1\"\n"},
        {"quoted '=' and '>' belong to the value", "<japi><p k=\"a>=b\" q='x=\"y\"'>1</p></japi>",
         "[japi]\n  p child\n    [p]\n      k__attr string=\"a>=b\"\n      p__value string=\"1\"\n"
         "      q__attr string=\"x=\"y\"\"\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QString printed;
        const JSharedPtr tree = read(QString::fromUtf8(row.xml), &printed);
        EXPECT_EQ(dumpTree(tree), std::string(row.tree));
        // A good document prints nothing, even one with more text after the root that is not read.
        EXPECT_EQ(printed, "");
    }
}

TEST(JIntentXmlReader, WorkedExampleReply)
{
    const JSharedPtr root = read("<japi><jcode>0</jcode><jmessage>OK</jmessage><nodes><node><host>n1</host>"
                                 "</node><node><host>n2</host><host>n3</host></node></nodes></japi>");
    ASSERT_FALSE(root.isNull());
    bool found = false;
    EXPECT_EQ(root->className(), "japi");
    EXPECT_EQ(root->getInt("jcode", found), 0);
    EXPECT_TRUE(found);
    const JSharedPtr nodes = root->getIntent("nodes", found);
    ASSERT_TRUE(found);
    EXPECT_EQ(nodes->className(), "nodes");
    // The dump shows no parents, so they are checked here at each level.
    EXPECT_EQ(nodes->parent(), root.data());
    ASSERT_EQ(nodes->listSize("node"), 2);
    const JSharedPtr first = nodes->intentListAt("node", 0, found);
    const JSharedPtr second = nodes->intentListAt("node", 1, found);
    EXPECT_EQ(first->parent(), nodes.data());
    EXPECT_EQ(second->parent(), nodes.data());
    // toList tells whether it changed the member: false for one that is missing, true for a single
    // text turned into a list of one, false again for a member that is a list already. After the
    // last false the member is still read as a list.
    EXPECT_FALSE(first->toList("missing"));
    EXPECT_TRUE(first->toList("host"));
    EXPECT_EQ(first->getStringList("host", found), QStringList{"n1"});
    EXPECT_FALSE(second->toList("host"));
    EXPECT_EQ(second->getStringList("host", found), (QStringList{"n2", "n3"}));
}

TEST(JIntentXmlReader, AttributeAndValueRoundTrip)
{
    // The member name__attr goes back into the tag and parameter__value back between the tags, so
    // the text comes out as it was apart from layout.
    const JSharedPtr tree = read("<japi><parameter name=\"level\">3</parameter></japi>");
    ASSERT_FALSE(tree.isNull());
    EXPECT_EQ(tree->toXmlString(true), "\n<japi>\n  <parameter name=\"level\">3</parameter>\n</japi>");
}

TEST(JIntentXmlReader, WrittenTreesReadBackAsStrings)
{
    CJIntent intent("japi");
    intent.setLongLong("n", 5);
    intent.setBool("b", true);
    intent.setStringList("l", {"x", "y"});
    CJIntent node("node");
    node.setString("host", "h");
    intent.setIntentList("node", {JSharedPtr(node.clone()), JSharedPtr(node.clone())});
    // This form names no kinds, so the integer and the bool come back as strings; only the
    // structure and the texts survive.
    const JSharedPtr tree = read(intent.toXmlString(true));
    EXPECT_EQ(dumpTree(tree), "[japi]\n  b string=\"true\"\n  l strings=[x|y]\n  n string=\"5\"\n"
                              "  node list\n    [node]\n      host string=\"h\"\n    [node]\n      host string=\"h\"\n");
}

TEST(JIntentXmlReader, BadInputGivesNullWithTheErrorLine)
{
    // An error ends every element that is still open, and each level prints a line. In the
    // truncated row b and japi are open when the text stops, which makes two; in the row that is
    // too deep, as many levels as the limit allows are open when the next is refused.
    const struct {
        const char *name;
        QString xml;
        // Null leaves the wording unchecked; the number of lines still counts.
        const char *firstLine;
        int lines;
    } rows[] = {
        {"unclosed root", "<japi>", "Error message during xml reading is : Premature end of document. \n", 1},
        {"truncated inside", "<japi><a>1</a><b><c>2</c>", "Error message during xml reading is : Premature end of document. \n", 2},
        {"mismatched tag", "<japi><a>1</b></japi>", "Error message during xml reading is : Opening and ending tag mismatch. \n", 2},
        {"not XML", "jcode=0", "Error message during xml reading is : Start tag expected. \n", 1},
        {"blanks only", "   ", "Error message during xml reading is : Premature end of document. \n", 1},
        {"undeclared prefix", "<japi><p:a>1</p:a></japi>", nullptr, 1},
        {"duplicate attribute", "<japi a=\"1\" a=\"2\"/>", nullptr, 1},
        {"undeclared entity", "<japi>&nope;</japi>", nullptr, 1},
        {"too deep", nested("<a>", "</a>", TarvoLimits::k_xmlDepth + 1),
         "Error message during xml reading is : Elements are nested deeper than 2000 levels. \n",
         TarvoLimits::k_xmlDepth},
        {"deep and unclosed", nested("<a>", "", 5000), nullptr, TarvoLimits::k_xmlDepth},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QString printed;
        EXPECT_TRUE(read(row.xml, &printed).isNull());
        // One line for every element level that the error ends.
        EXPECT_EQ(printed.count("Error message during xml reading is : "), row.lines);
        EXPECT_TRUE(printed.endsWith(" \n"));
        if (row.firstLine) {
            EXPECT_TRUE(printed.startsWith(QString::fromUtf8(row.firstLine))) << qPrintable(printed.left(200));
        }
    }
    // An empty text is null without a word, while blanks alone are an error with a line.
    QString printed;
    EXPECT_TRUE(read("", &printed).isNull());
    EXPECT_EQ(printed, "");
}

TEST(JIntentXmlReader, DepthUpToTheLimitIsRead)
{
    QString printed;
    const JSharedPtr tree = read(nested("<a>", "</a>", TarvoLimits::k_xmlDepth), &printed);
    ASSERT_FALSE(tree.isNull());
    EXPECT_EQ(printed, "");
    JSharedPtr current = tree;
    int depth = 1;
    bool found = true;
    // Walks down while a is still an intent. The innermost a is a leaf and so a string, which ends
    // the walk with found false and next unused.
    while (found) {
        const JSharedPtr next = current->getIntent("a", found);
        if (found) {
            current = next;
            ++depth;
        }
    }
    // One less than the levels of the text, because the innermost element is a string in its
    // parent and not an intent.
    EXPECT_EQ(depth, TarvoLimits::k_xmlDepth - 1);
    EXPECT_EQ(current->getString("a", found), "x");
}

// Tiny nested elements cost the tree about seventy times their text; the reader refuses a
// tree past its budget instead of running out of memory, through the ordinary error path.
TEST(JIntentXmlReader, TreeBeyondItsBudgetIsRefused)
{
    const qint64 mb = 1024 * 1024;
    // About 44 KB of text, 4000 times 11 characters, which needs a tree between the two budgets
    // below.
    QString xml = "<japi>";
    for (int i = 0; i < 4000; ++i)
        xml += "<x><y/></x>";
    xml += "</japi>";

    StdoutCapture capture;
    JSharedPtr refused;
    JSharedPtr read;
    {
        // Each override lives in its own block, so the two readings run under different budgets.
        const TarvoLimits::CLimitOverride budget(TarvoLimits::g_treeBytes, 2 * mb);
        refused = CJIntent::fromXmlString(xml);
    }
    {
        const TarvoLimits::CLimitOverride budget(TarvoLimits::g_treeBytes, 3 * mb);
        read = CJIntent::fromXmlString(xml);
    }
    const QString printed = capture.finish();
    EXPECT_TRUE(refused.isNull());
    ASSERT_FALSE(read.isNull());
    bool found = false;
    // Each x holds a y and is therefore an intent, so all 4000 are found in one list.
    EXPECT_EQ(read->getIntentList("x", found).size(), 4000);
    // The error ends the element that passed the budget (an x) and the root around it.
    const QString line = "Error message during xml reading is : The reply's tree of more than 2 MiB is too large to read. \n";
    // The capture covers both readings, so this also shows that the one within its budget printed
    // nothing.
    EXPECT_EQ(printed.toStdString(), line.repeated(2).toStdString());

    // A realistic reply many times larger stays far inside the default budget.
    QString nodes = "<japi><jcode>0</jcode><nodes>";
    for (int i = 0; i < 20000; ++i)
        nodes += QString("<node id=\"n%1\"><name>srv-%1</name><host>10.0.0.1</host><status>ready</status>"
                         "<components><component name=\"c\"><version>1.0</version></component></components>"
                         "</node>")
                     .arg(i);
    nodes += "</nodes></japi>";
    const TarvoLimits::CLimitOverride budget(TarvoLimits::g_treeBytes, 64 * mb);
    EXPECT_FALSE(CJIntent::fromXmlString(nodes).isNull());
}

// An attribute's key is kept once for the whole tree, and charged when it is first made: the
// root's keys too, although no element is checked after the root's own check.
TEST(JIntentXmlReader, AttributeKeysCountAgainstTheBudgetOnTheRootToo)
{
    // 64 names of just over 4000 letters with empty values, so nearly all of the cost is in the
    // keys. The number at the end keeps them distinct, as a repeated key is charged once and a
    // repeated attribute is an error.
    QString keys;
    for (int i = 0; i < 64; ++i)
        keys += QString(" %1%2=\"\"").arg(QString(4000, 'k')).arg(i);
    StdoutCapture capture;
    JSharedPtr onRoot;
    JSharedPtr onChild;
    JSharedPtr withinBudget;
    {
        const TarvoLimits::CLimitOverride budget(TarvoLimits::g_treeBytes, 1024 * 1024);
        onRoot = CJIntent::fromXmlString("<japi" + keys + "/>");
        onChild = CJIntent::fromXmlString("<japi><c" + keys + "/></japi>");
    }
    {
        const TarvoLimits::CLimitOverride budget(TarvoLimits::g_treeBytes, 8 * 1024 * 1024);
        withinBudget = CJIntent::fromXmlString("<japi" + keys + "/>");
    }
    const QString printed = capture.finish();
    EXPECT_TRUE(onRoot.isNull());
    EXPECT_TRUE(onChild.isNull());
    ASSERT_FALSE(withinBudget.isNull()) << printed.toStdString();
    bool found = false;
    EXPECT_EQ(withinBudget->getString(QString(4000, 'k') + "63__attr", found), "");
    // The value looked up is empty, so found has to tell that the last of the keys is really
    // there.
    EXPECT_TRUE(found);
    // One line for the keys on the root, two for those on the child, where c and japi both end,
    // and none for the reading within its budget.
    EXPECT_EQ(printed.count("The reply's tree of more than 1 MiB is too large to read."), 3);
}

// The heap a tree read from the text takes while it is kept.
qint64 heldTreeBytes(const QString &xml)
{
    // The text already exists at this point and is not counted.
    const qint64 before = testsupport::heapInUse();
    JSharedPtr tree = CJIntent::fromXmlString(xml);
    EXPECT_FALSE(tree.isNull());
    // The difference is worked out while tree is still alive; it is freed only after the value to
    // return is ready.
    return testsupport::heapInUse() - before;
}

// The repeated pieces inside <japi>, numbered by %1 where a piece holds it.
QString repeated(const QString &piece, int count)
{
    QString xml = "<japi>";
    // The number is written in base 36, which keeps the distinct names short: 35 gives z and 36
    // gives 10. A piece without %1 is added as it is, since arg would warn that there is nothing
    // to fill.
    for (int i = 0; i < count; ++i)
        xml += piece.contains("%1") ? piece.arg(i, 0, 36) : piece;
    return xml + "</japi>";
}

// The estimate charges what the tree really keeps, whatever the shape: each distinct name
// once, each text and attribute value with its heap block, a text beside attributes with a
// key of its own; and beside the tree what a reader keeps of each element.
TEST(JIntentXmlReader, TheTreeBudgetChargesAtLeastWhatTheTreeKeeps)
{
    if (!testsupport::k_heapCounted)
        GTEST_SKIP() << "the sanitizer's allocator keeps no count of the heap in use";
    const int count = 5000;
    const struct {
        const char *name;
        QString xml;
    } rows[] = {
        {"a listing of nodes", repeated("<node id=\"n%1\"><name>srv-%1</name><host>10.0.0.1</host>"
                                        "<components><component name=\"c\"><v>1.0</v></component></components>"
                                        "</node>", count)},
        {"empty leaves of one name", repeated("<e/>", count)},
        {"empty leaves of distinct names", repeated("<e%1/>", count)},
        {"one-character leaves of distinct names", repeated("<e%1>x</e%1>", count)},
        {"upper-case distinct names", repeated("<E%1>x</E%1>", count)},
        {"texts beside attributes", repeated("<p%1 a=\"1\">t</p%1>", count)},
        {"attributes of distinct names", repeated("<b x%1=\"v\" y%1=\"w\"/>", count)},
        {"tiny nested elements", repeated("<x><y/></x>", count)},
        {"long names", repeated("<" + QString(200, 'n') + "%1/>", count)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const qint64 held = heldTreeBytes(row.xml);
        // The estimate may be too high but not too low: a budget that charged less than the tree
        // keeps would let the heap grow past it.
        EXPECT_GE(testsupport::estimatedTreeBytes(row.xml), held);
        // Without this a heap count that stands still would let the check above pass for nothing.
        EXPECT_GT(held, 0);
    }
    // A name is charged once, however often it is used.
    EXPECT_LT(testsupport::estimatedTreeBytes(repeated("<e/>", count)),
              testsupport::estimatedTreeBytes(repeated("<e%1/>", count)));
}

TEST(JIntentXmlReader, NestedEntityExpansionIsRefused)
{
    QString lol = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    QString previous = "lol";
    // Each entity stands for ten of the one before, so lol9 would come to a thousand million
    // copies of lol.
    for (int i = 1; i < 10; ++i) {
        const QString name = QStringLiteral("lol%1").arg(i);
        lol += QStringLiteral("<!ENTITY ") + name + QStringLiteral(" \"")
               + QString(QStringLiteral("&") + previous + QStringLiteral(";")).repeated(10)
               + QStringLiteral("\">");
        previous = name;
    }
    lol += "]><japi><a>&lol9;</a></japi>";
    QString printed;
    EXPECT_TRUE(read(lol, &printed).isNull());
    // One line only: the declaration comes before the root, so no element is open yet.
    EXPECT_EQ(printed, "Error message during xml reading is : Document type declarations are not accepted. \n");
}

// The attributes a0="" ... of one tag, each value as given.
QString attributes(int count, const QString &value = QString(), QChar quote = QLatin1Char('"'))
{
    // A count of 2 with the value v gives a0="v" a1="v", with a blank in front of each. The quote
    // must not occur in the value; a value with double quotes is passed with the single quote.
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral(" a%1=").arg(i) + quote + value + quote;
    return text;
}

// Text that puts what follows it at the given position of the document, inside <japi>.
QString fillTo(int position)
{
    // The opening takes 9 characters and the closing 4, so position has to be at least 13:
    // fillTo(20) holds 7 letters between them.
    const QString open = QStringLiteral("<japi><t>");
    const QString close = QStringLiteral("</t>");
    return open + QString(position - open.size() - close.size(), QLatin1Char('x')) + close;
}

// Where a document's text is handed to the reader in pieces.
constexpr int kPiece = CJIntent::kXmlReadPieceChars;

QString refusedLines(const QString &reason, int lines)
{
    // With 0 lines this is the empty text, so the tables use one comparison for refused and for
    // accepted documents.
    return QStringLiteral("Error message during xml reading is : %1 \n").arg(reason).repeated(lines);
}

TEST(JIntentXmlReader, DocumentTypeDeclarationIsRefusedBeforeItsEntitiesAreUsed)
{
    const QString big(4000, QLatin1Char('x'));
    // About 300 KB that would expand to 400 million characters.
    const QString expanding = "<!DOCTYPE japi [<!ENTITY e \"" + big + "\">]><japi><jcode>0</jcode><jmessage>"
                              + QStringLiteral("&e;").repeated(100000) + "</jmessage></japi>";
    // Parameter entities are expanded inside the declaration itself.
    const QString inside = "<!DOCTYPE japi [<!ENTITY % p \"<!-- " + big + " -->\">"
                           + QStringLiteral("%p;").repeated(100000) + "]><japi/>";
    // The marks of the comment add 7 to its letters, which makes kPiece - 4 characters: the first
    // four of the declaration end one piece and the rest begins the next.
    const QString comment = "<!--" + QString(kPiece - 11, QLatin1Char('c')) + "-->";
    const struct {
        const char *name;
        QString xml;
        // A declaration before the root ends one level; the one inside a is refused at a and again
        // at japi.
        int lines;
    } rows[] = {
        {"bare", "<!DOCTYPE japi><japi><a>1</a></japi>", 1},
        {"after the declaration and a comment", "<?xml version=\"1.0\"?><!-- c --><!DOCTYPE japi><japi/>", 1},
        {"entity references", expanding, 1},
        {"parameter entities", inside, 1},
        // The reader would fail on the expansion before it reports the declaration.
        {"a parameter entity of bad markup", "<!DOCTYPE japi [<!ENTITY % p \"<!bad>\">%p;]><japi/>", 1},
        {"straddling two pieces", comment + "<!DOCTYPE japi><japi/>", 1},
        {"inside a child", "<japi><a><!DOCTYPE x></a></japi>", 2},
    };
    ASSERT_EQ(comment.size(), kPiece - 4);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QString printed;
        EXPECT_TRUE(read(row.xml, &printed).isNull());
        EXPECT_EQ(printed.toStdString(), refusedLines("Document type declarations are not accepted.", row.lines).toStdString());
    }
}

TEST(JIntentXmlReader, TagsCarryAtMostTheBoundOfAttributes)
{
    const int bound = TarvoLimits::k_xmlAttributes;
    const QString crowded = "<b" + attributes(bound + 1) + ">";
    const QString full = "<b" + attributes(bound) + ">";
    // The crowded tag's last '=' as the first character of the second piece, the full
    // tag's '>' likewise.
    const QString crowdedAcross = fillTo(kPiece - crowded.lastIndexOf('=')) + crowded + "</b></japi>";
    // The closing bracket stands at full.size() - 1 within the tag, so starting the tag that much
    // before kPiece puts it at kPiece exactly.
    const QString fullAcross = fillTo(kPiece - full.size() + 1) + full + "</b></japi>";
    // The search starts one place early, so a mark one character too far forward fails as well as
    // a late one.
    ASSERT_EQ(crowdedAcross.indexOf('=', kPiece - 1), kPiece);
    ASSERT_EQ(fullAcross.indexOf('>', kPiece - 1), kPiece);
    QString xmlns;
    // i runs up to bound itself, which makes bound + 1 declarations.
    for (int i = 0; i <= bound; ++i)
        xmlns += QStringLiteral(" xmlns:p%1=\"urn:%1\"").arg(i);
    // Crowded tags in places where they are only text, so that the counting must pass over them.
    const QString markup = "<!--<c" + attributes(bound + 1) + ">--><?pi" + attributes(bound + 1)
                           + "?><s><![CDATA[<c" + attributes(bound + 1) + ">]]></s>";
    const struct {
        const char *name;
        QString xml;
        int lines; // 0: read; a tag that never ends is refused at its parent's level
    } rows[] = {
        {"the bound on the root", "<japi" + attributes(bound) + "/>", 0},
        {"one more on the root", "<japi" + attributes(bound + 1) + "><b>1</b></japi>", 1},
        {"one more on a child", "<japi><b" + attributes(bound + 1) + ">1</b></japi>", 1},
        {"one more on an empty child", "<japi><b" + attributes(bound + 1) + "/></japi>", 1},
        {"a hundred thousand", "<japi" + attributes(100000) + "/>", 1},
        {"quoted '=' and '>'", "<japi" + attributes(bound, "=>=") + "/>", 0},
        {"single quotes", "<japi" + attributes(bound, "\"=\"", '\'') + "/>", 0},
        {"single quotes, one more", "<japi" + attributes(bound + 1, "\"=\"", '\'') + "/>", 1},
        {"namespace declarations count", "<japi" + xmlns + "/>", 1},
        {"comments, instructions and CDATA are no tags", "<japi>" + markup + "</japi>", 0},
        {"text full of '='", "<japi><a k=\"v\">" + QStringLiteral("x=").repeated(10000) + "</a></japi>", 0},
        {"crowded across two pieces", crowdedAcross, 1},
        {"crowded from a piece's last characters", fillTo(kPiece - 10) + crowded + "</b></japi>", 1},
        {"full across two pieces", fullAcross, 0},
        {"after the root nothing is read", "<japi><a>1</a></japi>" + crowded, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QString printed;
        const JSharedPtr tree = read(row.xml, &printed);
        EXPECT_EQ(tree.isNull(), row.lines > 0);
        EXPECT_EQ(printed.toStdString(), refusedLines(QStringLiteral("A tag carries more than %1 attributes.").arg(bound), row.lines).toStdString());
    }

    // Every attribute up to the bound becomes a member of its own.
    const JSharedPtr tree = read("<japi" + attributes(bound, "v") + "><b>1</b></japi>");
    ASSERT_FALSE(tree.isNull());
    // One member for each attribute and one for b.
    EXPECT_EQ(tree->keys().size(), bound + 1);
    bool found = false;
    EXPECT_EQ(tree->getString(QStringLiteral("a%1__attr").arg(bound - 1), found), "v");
    const JSharedPtr across = read(fullAcross);
    ASSERT_FALSE(across.isNull());
    const JSharedPtr b = across->getIntent("b", found);
    ASSERT_FALSE(b.isNull());
    // An empty element with attributes gets no __value member, so the attributes are all there is.
    EXPECT_EQ(b->keys().size(), bound);
    // The 9 is the length of the two opening tags in front of the filling.
    EXPECT_EQ(across->getString("t", found).size(), fullAcross.indexOf("</t>") - 9);
}

// The declarations xmlns:p<first>="urn:<first>" ... of one tag.
QString declarations(int count, int first = 0)
{
    QString text;
    // first lets two tags share out the prefixes: a count of 2 from 8 gives p8 and p9.
    for (int i = first; i < first + count; ++i)
        text += QStringLiteral(" xmlns:p%1=\"urn:%1\"").arg(i);
    return text;
}

TEST(JIntentXmlReader, ElementsAreInScopeOfAtMostTheBoundOfNamespaceDeclarations)
{
    const int bound = TarvoLimits::k_xmlNamespaces;
    // The second share is bound - half, so the sum is the bound for odd numbers too.
    const int half = bound / 2;
    const QString markup = "<!--<c" + declarations(bound + 1) + ">--><?pi" + declarations(bound + 1)
                           + "?><s><![CDATA[<c" + declarations(bound + 1) + ">]]></s><t>xmlns:q=\"urn:q\"</t>";
    // The count runs along the path from the root down to an element. Declarations on siblings do
    // not add up, since each set ends with its element, but a prefix declared again further in
    // counts once more, and a default namespace counts like any other.
    const struct {
        const char *name;
        QString xml;
        int lines; // 0: read; else the levels the refusal ends
    } rows[] = {
        {"the bound on the root", "<japi" + declarations(bound) + "><a>1</a></japi>", 0},
        {"one more on the root", "<japi" + declarations(bound + 1) + "><a>1</a></japi>", 1},
        {"a default namespace counts", "<japi xmlns=\"urn:j\"" + declarations(bound) + "><a>1</a></japi>", 1},
        {"the bound over two levels", "<japi" + declarations(half) + "><b" + declarations(bound - half, half)
                                          + "><a>1</a></b></japi>", 0},
        {"one more on the third level", "<japi" + declarations(half) + "><b" + declarations(bound - half, half)
                                            + "><c xmlns:z=\"urn:z\">1</c></b></japi>", 3},
        {"one more on an empty child", "<japi" + declarations(bound) + "><c xmlns:z=\"urn:z\"/></japi>", 2},
        // A declaration is in scope of its own element only.
        {"the bound on every sibling", "<japi><b" + declarations(bound) + ">1</b><b" + declarations(bound)
                                           + "/><c" + declarations(bound) + "><d>2</d></c></japi>", 0},
        {"a prefix declared again counts again", "<japi" + declarations(bound) + "><b" + declarations(1)
                                                     + ">1</b></japi>", 2},
        {"comments, instructions, CDATA and text declare nothing", "<japi" + declarations(bound) + ">" + markup
                                                                        + "</japi>", 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QString printed;
        const JSharedPtr tree = read(row.xml, &printed);
        EXPECT_EQ(tree.isNull(), row.lines > 0);
        EXPECT_EQ(printed.toStdString(), refusedLines(QStringLiteral("More than %1 namespace declarations are in scope.").arg(bound), row.lines).toStdString());
    }

    // Prefixed names within the bound read by their local names, as before.
    const JSharedPtr tree = read("<japi" + declarations(bound) + "><p0:a p1:k=\"v\">1</p0:a><p15:b>2</p15:b></japi>");
    // The prefixes reach up to p15, so the bound has to be at least 16 for this document to be
    // read.
    EXPECT_EQ(dumpTree(tree), "[japi]\n  a child\n    [a]\n      a__value string=\"1\"\n      k__attr string=\"v\"\n"
                              "  b string=\"2\"\n");
}

// What the engine may send reads as the whole text read at once by the reader alone does:
// the look-ahead and the pieces change nothing.
TEST(JIntentXmlReader, WellFormedRepliesReadAsTheWholeTextDoes)
{
    // One character that takes two units in a QString, so a piece can end between its halves.
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString handful = " a=\"1\" b='2' c=\"x&amp;y\" d=\"\" e=\"" + pair + "\"";
    const QString markup = "<!--<c" + attributes(TarvoLimits::k_xmlAttributes + 1) + " xmlns:q=\"urn:q\">-->"
                           + "<?pi <c" + attributes(TarvoLimits::k_xmlAttributes + 1) + "> ?>"
                           + "<s><![CDATA[<c" + attributes(TarvoLimits::k_xmlAttributes + 1) + " xmlns=\"u\">]]></s>";
    // A vector, because the loops below add 42 rows to these four: two piece ends, seven shifts
    // and three documents each.
    std::vector<std::pair<std::string, QString>> rows = {
        {"a handful of attributes on every tag", "<japi" + handful + "><n" + handful + ">1</n><n" + handful
                                                     + "/></japi>"},
        {"markup inside comments, instructions and CDATA", "<japi>" + markup.repeated(3) + "</japi>"},
        {"a prolog", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- c --><?pi x?><japi><a>1</a></japi>"},
        {"the bound of attributes", "<japi" + attributes(TarvoLimits::k_xmlAttributes, "v") + "/>"},
    };
    // A surrogate pair, a tag and a CDATA section at every place around the first two piece ends.
    for (int end : {kPiece, 2 * kPiece}) {
        for (int shift = -3; shift <= 3; ++shift) {
            const std::string at = std::to_string(end) + std::to_string(shift);
            rows.push_back({"pair at " + at, fillTo(end + shift) + "<p>" + pair.repeated(3) + "</p></japi>"});
            // The pairs start at position 9 and then at each odd one, so a piece end at an even
            // position falls between the halves of a pair.
            rows.push_back({"text of pairs across " + at,
                            "<japi><t>" + pair.repeated((end + shift) / 2) + "</t><u" + handful + "/></japi>"});
            // The CDATA section opens two characters before end + shift; at shift -3 the cut comes
            // after five of the nine characters of its opening mark.
            rows.push_back({"CDATA across " + at, fillTo(end + shift - 5) + "<c><![CDATA[<x a=\"1\">" + pair
                                                      + "]]></c></japi>"});
        }
    }
    for (const auto &row : rows) {
        SCOPED_TRACE(row.first);
        QString printed;
        const JSharedPtr tree = read(row.second, &printed);
        ASSERT_FALSE(tree.isNull()) << printed.toStdString();
        EXPECT_EQ(printed, "");
        // The reference: a reader that holds the whole text from the start and is given to readXml
        // directly, without the cutting into pieces.
        QXmlStreamReader whole(row.second);
        EXPECT_EQ(dumpTree(tree), dumpTree(CJIntent::readXml(whole, true, false)));
    }
}

TEST(JIntentXmlReader, FromXmlFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("reply.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<japi xmlns:t=\"urn:t\"><t:a>1</t:a><b>2</b></japi>");
    // Closing writes out what the file still buffers, so the readings below find the whole text.
    file.close();

    EXPECT_EQ(dumpTree(CJIntent::fromXmlFile(path, false)), "[japi]\n  a string=\"1\"\n  b string=\"2\"\n");
    // With true the prefix stays in the name, giving t:a; with false only the local name is kept.
    // The declaration of the namespace itself becomes no member either way.
    EXPECT_EQ(dumpTree(CJIntent::fromXmlFile(path, true)), "[japi]\n  b string=\"2\"\n  t:a string=\"1\"\n");
    EXPECT_TRUE(CJIntent::fromXmlFile("", false).isNull());
    EXPECT_TRUE(CJIntent::fromXmlFile(dir.filePath("missing.xml"), false).isNull());
    // A directory path exists but cannot be read as a file, so it gives null like a missing one.
    EXPECT_TRUE(CJIntent::fromXmlFile(dir.path(), false).isNull());
}

// A file is read from its device, not in pieces of a text: the reader's own report of
// the declaration refuses it.
TEST(JIntentXmlReader, FromXmlFileRefusesADocumentTypeDeclaration)
{
    // read takes a text and not a path, so the output is caught here directly.
    StdoutCapture capture;
    EXPECT_TRUE(CJIntent::fromXmlFile(TARVO_TEST_DATA_DIR "/xml/entities.xml").isNull());
    EXPECT_EQ(capture.finish().toStdString(), refusedLines("Document type declarations are not accepted.", 1).toStdString());
}

} // namespace
