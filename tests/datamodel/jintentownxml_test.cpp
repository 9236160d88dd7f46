/*
 * Checks two further XML forms. In the class's own form each member is written with its name and
 * kind, so a tree reads back with its kinds intact; in the simple form plain elements become
 * strings, unless the root names a registered class whose members already have kinds.
 * CModelTestTyped is that class, registered by a static object before the tests run. Trees are
 * compared by their dump, and member builds the elements that the tables put inside a root.
 */
#include "datamodel/jintent.h"
#include "datamodel/limits.h"
#include "jintenttreedump.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

// Instances of this registered class start with typed members, which the
// simple reading fills by kind.
class CModelTestTyped : public CJIntentInheritor
{
public:
    CModelTestTyped() : CJIntentInheritor("CModelTestTyped")
    {
        // The values matter less than their kinds: il starts as an empty list of integers, so the
        // simple text 4 becomes an integer there and the text x is dropped. newInstance starts
        // from the same defaults, so a member the XML leaves out still shows in the dump.
        setInt("a", 0);
        setBool("b", false);
        setDouble("d", 0);
        setIntList("il", {});
        setDoubleList("dl", {});
        setBoolList("bl", {});
    }
    CJIntent *clone() const override { return new CModelTestTyped(*this); }
    CJIntent *newInstance() const override { return new CModelTestTyped(); }
};

// XML finds the class under this name, without the leading C, and className gives this name too,
// not the one passed to the constructor.
const CRegisterHelper<CModelTestTyped> s_typed("ModelTestTyped");

// Holds a member of each kind, with values that are hard to carry: an integer beyond 32 bits, a
// text with the end mark of a CDATA section, an empty text in a list and an empty list. j_id is
// among them because this form, unlike JSON and the generic XML, keeps it.
CJIntent allKinds()
{
    CJIntent intent("node");
    intent.setBool("b", true);
    intent.setLongLong("n", -1700000000123LL);
    intent.setDouble("d", 2.0 / 3.0);
    intent.setString("s", "a<b]]>c");
    intent.setString("j_id", "kept here");
    intent.setString("id__attr", "7");
    intent.setStringList("sl", {"x", ""});
    intent.setIntList("il", {1, -2});
    intent.setDoubleList("dl", {0.5, 1e6});
    intent.setBoolList("bl", {true, false});
    CJIntent child("inner");
    child.setString("host", "h");
    intent.setIntent("c", &child);
    // A shared pointer deletes what it holds, so it gets a heap clone and not the address of the
    // local child.
    intent.setIntentList("l", {JSharedPtr(child.clone()), JSharedPtr(new CJIntent("other"))});
    intent.setStringList("empty", {});
    return intent;
}

TEST(JIntentOwnXml, RoundTripKeepsKindsAndValues)
{
    const CJIntent original = allKinds();
    // false asks for the class's own form; true gives the generic one.
    const QString xml = original.toXmlString(false);
    const JSharedPtr back = CJIntent::fromOwnXmlString(xml);
    ASSERT_FALSE(back.isNull()) << qPrintable(xml);
    // Doubles come back to six significant digits, which the dump also uses.
    EXPECT_EQ(dumpTree(back), dumpTree(original));
    bool found = false;
    EXPECT_EQ(back->getIntent("c", found)->parent(), back.data());

    QByteArray bytes = xml.toUtf8();
    // The buffer reads from bytes itself, which therefore has to outlive it.
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_EQ(dumpTree(CJIntent::fromOwnXmlDevice(&buffer)), dumpTree(original));
}

TEST(JIntentOwnXml, WriterLayout)
{
    CJIntent intent("node");
    intent.setStringList("tags", {"a"});
    EXPECT_EQ(intent.toXmlString(false),
              "\n<CJIntent CType=\"node\">\n  <Member Name=\"tags\" Type=\"StringList\">\n"
              "    <string><![CDATA[a]]></string>\n  </Member>\n</CJIntent>");
    CJIntent port("node");
    port.setLongLong("port", 22);
    EXPECT_EQ(port.toXmlString(false),
              "\n<CJIntent CType=\"node\">\n  <Member Name=\"port\" Type=\"LongLong\">22</Member>\n</CJIntent>");
    CJIntent flag("f");
    flag.setBool("on", false);
    EXPECT_EQ(flag.toXmlString(false),
              "\n<CJIntent CType=\"f\">\n  <Member Name=\"on\" Type=\"Bool\">False</Member>\n</CJIntent>");
}

QString member(const char *name, const char *type, const char *content)
{
    // The content goes in as it stands, so it may be markup. All three texts are filled in by one
    // call, so a percent sign in one of them is not taken for a place to fill.
    return QStringLiteral("<Member Name=\"%1\" Type=\"%2\">%3</Member>")
        .arg(QLatin1String(name), QLatin1String(type), QLatin1String(content));
}

TEST(JIntentOwnXml, ReaderConvertsOrSkipsValues)
{
    // Unreadable numbers and unreadable truths differ: 12x drops the member, but no is read as
    // false. In a list only the bad item is left out, and item tags match in any case, so
    // QLONGLONG gives 3. An empty tree column means that the member was skipped and the root was
    // still read.
    const struct {
        const char *name;
        QString members;
        const char *tree;
    } rows[] = {
        {"bool 1", member("b", "Bool", "1"), "  b bool=true\n"},
        {"bool TRUE", member("b", "Bool", "TRUE"), "  b bool=true\n"},
        {"bool 0", member("b", "Bool", "0"), "  b bool=false\n"},
        {"bool no", member("b", "Bool", "no"), "  b bool=false\n"},
        {"longlong 12x skipped", member("n", "LongLong", "12x"), ""},
        {"double x skipped", member("d", "Double", "x"), ""},
        {"unknown type", member("u", "Weird", "1"), ""},
        {"empty string list", member("l", "StringList", ""), "  l strings=[]\n"},
        {"bad list items skipped", member("l", "IntList", "<qlonglong>1</qlonglong><qlonglong>z</qlonglong>"
                                                         "<other>5</other><QLONGLONG>3</QLONGLONG>"),
         "  l ints=[1|3]\n"},
        {"null intent left out of a list",
         member("l", "JIntentList", "<CJIntent CType=\"NULL\"><Member Name=\"x\" Type=\"String\">y</Member>"
                                    "</CJIntent><CJIntent CType=\"k\"/>"),
         "  l list\n    [k]\n"},
        {"empty child member", member("c", "CJIntent", "") + member("s", "String", "after"),
         "  s string=\"after\"\n"},
        {"null child member", member("c", "CJIntent", "<CJIntent CType=\"NULL\"/>"), ""},
        {"members inside another element", "<group>" + member("s", "String", "in") + "</group>",
         "  s string=\"in\"\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString xml = "<CJIntent CType=\"r\">" + row.members + "</CJIntent>";
        EXPECT_EQ(dumpTree(CJIntent::fromOwnXmlString(xml)), "[r]\n" + std::string(row.tree));
    }
}

TEST(JIntentOwnXml, RegisteredClassNamesCreateTheirClass)
{
    const JSharedPtr tree = CJIntent::fromOwnXmlString(
        "<CJIntent CType=\"ModelTestTyped\">" + member("a", "LongLong", "4") + "</CJIntent>");
    ASSERT_NE(dynamic_cast<CModelTestTyped *>(tree.data()), nullptr);
    bool found = false;
    EXPECT_EQ(tree->getInt("a", found), 4);
}

TEST(JIntentOwnXml, UnreadableDocumentsAreNull)
{
    StdoutCapture quiet;
    EXPECT_TRUE(CJIntent::fromOwnXmlString("").isNull());
    EXPECT_TRUE(CJIntent::fromOwnXmlString("  \n ").isNull());
    EXPECT_TRUE(CJIntent::fromOwnXmlString("<CJIntent CType=\"NULL\"/>").isNull());
    EXPECT_TRUE(CJIntent::fromOwnXmlString("<Other CType=\"x\"/>").isNull());
    EXPECT_TRUE(CJIntent::fromOwnXmlString("<CJIntent CType=\"x\">").isNull());
    EXPECT_TRUE(CJIntent::fromOwnXmlString(
                    "<CJIntent CType=\"x\">" + member("s", "String", "<b/>") + "</CJIntent>")
                    .isNull());
    // Standard output is put back here, before the second capture below takes it over.
    quiet.finish();
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    EXPECT_TRUE(CJIntent::fromOwnXmlDevice(&empty).isNull());
    EXPECT_TRUE(CJIntent::fromOwnXmlDevice(nullptr).isNull());

    QString deep;
    for (int i = 0; i < TarvoLimits::k_xmlDepth + 1; ++i)
        deep += "<CJIntent CType=\"x\"><Member Name=\"c\" Type=\"CJIntent\">";
    StdoutCapture capture;
    EXPECT_TRUE(CJIntent::fromOwnXmlString(deep).isNull());
    EXPECT_TRUE(capture.finish().startsWith("Error message during xml reading is : "));
}

TEST(JIntentSimpleXml, FillsRegisteredMembersByKind)
{
    // A member the class lacks, such as s, is read as a string. A comment splits a text into runs
    // and the last run is kept, so 1 and 2 around a comment give 2, where the generic reader would
    // join them.
    const struct {
        const char *name;
        const char *xml;
        const char *tree;
    } rows[] = {
        {"registered class keeps kinds",
         "<ModelTestTyped><a>1</a><b>TRUE</b><d>0.5</d><il>4</il><il>x</il><dl>1.5</dl><bl>1</bl><bl>no</bl>"
         "<s>t</s></ModelTestTyped>",
         "[ModelTestTyped]\n  a int=1\n  b bool=true\n  bl bools=[true|false]\n  d double=0.5\n"
         "  dl doubles=[1.5]\n  il ints=[4]\n  s string=\"t\"\n"},
        {"unconvertible text leaves the member", "<ModelTestTyped><a>x</a></ModelTestTyped>",
         "[ModelTestTyped]\n  a int=0\n  b bool=false\n  bl bools=[]\n  d double=0\n  dl doubles=[]\n"
         "  il ints=[]\n"},
        {"plain class", "<r><a>1</a><a>2</a></r>", "[r]\n  a strings=[1|2]\n"},
        {"attributes are not read", "<r k=\"v\"><a>1</a></r>", "[r]\n  a string=\"1\"\n"},
        {"last run of text", "<r><a>1<!-- c -->2</a></r>", "[r]\n  a string=\"2\"\n"},
        {"plain leaf root", "<x>5</x>", "[anonymous]\n  x string=\"5\"\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(dumpTree(CJIntent::fromSimpleXmlString(QString::fromUtf8(row.xml))),
                  std::string(row.tree));
    }
    EXPECT_TRUE(CJIntent::fromSimpleXmlString("").isNull());
    EXPECT_TRUE(CJIntent::fromSimpleXmlString("<r><a>").isNull());
}

} // namespace
