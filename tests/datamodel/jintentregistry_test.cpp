/*
 * Checks the registry that maps a class name to a prototype object, from which create makes new
 * instances. Static helper objects enter two test classes before the tests run, and one of them is
 * also offered under a name already taken. The registry belongs to the whole test program, so a
 * test that changes a prototype or the message handler puts it back before it ends.
 */
#include "datamodel/jintent.h"

#include <gtest/gtest.h>

#include <QScopedPointer>
#include <QTextCodec>

namespace {

// Registrable test classes; new instances of the counter start with a = 0.
class CModelTestCounter : public CJIntentInheritor
{
public:
    CModelTestCounter() : CJIntentInheritor("CModelTestCounter") { setInt("a", 0); }
    CJIntent *clone() const override { return new CModelTestCounter(*this); }
    CJIntent *newInstance() const override { return new CModelTestCounter(); }
};

// Gives its base no name, so dumpRegistry lists it as ModelTestOther=CJIntent.
class CModelTestOther : public CJIntentInheritor
{
public:
    CJIntent *clone() const override { return new CModelTestOther(*this); }
    CJIntent *newInstance() const override { return new CModelTestOther(); }
};

// Static objects in one source file are set up from top to bottom, so this one registers before
// s_duplicate does.
const CRegisterHelper<CModelTestCounter> s_counter("ModelTestCounter");
// A second registration of the same name is ignored.
const CRegisterHelper<CModelTestOther> s_duplicate("ModelTestCounter");
const CRegisterHelper<CModelTestOther> s_other("ModelTestOther");

TEST(JIntentRegistry, FirstRegistrationWins)
{
    ASSERT_TRUE(CJIntent::isRegistered("ModelTestCounter"));
    const JSharedPtr prototype = CJIntent::registeredPrototype("ModelTestCounter");
    ASSERT_FALSE(prototype.isNull());
    EXPECT_NE(dynamic_cast<CModelTestCounter *>(prototype.data()), nullptr);

    const JSharedPtr other(new CModelTestOther);
    CJIntent::registerClass("ModelTestCounter", other);
    EXPECT_EQ(CJIntent::registeredPrototype("ModelTestCounter").data(), prototype.data());

    // A null prototype could never make an instance and is not entered.
    CJIntent::registerClass("ModelTestNull", JSharedPtr());
    EXPECT_FALSE(CJIntent::isRegistered("ModelTestNull"));
}

TEST(JIntentRegistry, CreateUsesTheRegisteredClassOrFallsBack)
{
    // Names match by exact case, so modeltestcounter is unknown and falls back to a plain intent
    // that carries the name asked for. Without the fallback an unknown name gives null.
    const struct {
        const char *name;
        bool fallback;
        bool isNull;
        bool isCounter;
        const char *className;
    } rows[] = {
        {"ModelTestCounter", true, false, true, "ModelTestCounter"},
        {"ModelTestCounter", false, false, true, "ModelTestCounter"},
        {"modeltestcounter", true, false, false, "modeltestcounter"},
        {"Unknown", true, false, false, "Unknown"},
        {"Unknown", false, true, false, ""},
        {"", true, false, false, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.name) + (row.fallback ? " fallback" : " no fallback"));
        // create hands its object over to the caller, and the scoped pointer deletes it.
        const QScopedPointer<CJIntent> made(CJIntent::create(row.name, row.fallback));
        ASSERT_EQ(made.isNull(), row.isNull);
        if (row.isNull)
            continue;
        EXPECT_EQ(dynamic_cast<CModelTestCounter *>(made.data()) != nullptr, row.isCounter);
        EXPECT_EQ(made->className(), row.className);
    }
}

TEST(JIntentRegistry, InstancesAreFreshAndDistinct)
{
    const JSharedPtr prototype = CJIntent::registeredPrototype("ModelTestCounter");
    // The marker on the shared prototype shows that create builds a fresh object and does not
    // copy: a copy would carry prototype_only.
    prototype->setString("prototype_only", "x");
    const QScopedPointer<CJIntent> first(CJIntent::create("ModelTestCounter", true));
    const QScopedPointer<CJIntent> second(CJIntent::create("ModelTestCounter", true));
    // Taken off before the checks, so other tests find the prototype unchanged.
    prototype->remove("prototype_only");
    EXPECT_NE(first.data(), second.data());
    EXPECT_FALSE(first->contains("prototype_only"));
    EXPECT_EQ(first->keys(), QStringList{"a"});

    // Deep copies keep the subclass, also of children.
    const QScopedPointer<CJIntent> cloned(first->clone());
    EXPECT_NE(dynamic_cast<CModelTestCounter *>(cloned.data()), nullptr);
    CJIntent holder("holder");
    // first still belongs to its scoped pointer, so the holder has to keep a copy, and one that is
    // still a CModelTestCounter.
    holder.setIntent("c", first.data());
    bool found = false;
    EXPECT_NE(dynamic_cast<CModelTestCounter *>(holder.getIntent("c", found).data()), nullptr);
    const CJIntent copy(holder);
    EXPECT_NE(dynamic_cast<CModelTestCounter *>(copy.getIntent("c", found).data()), nullptr);
}

TEST(JIntentRegistry, UnknownNamesAreNotRegistered)
{
    EXPECT_FALSE(CJIntent::isRegistered("NeverRegisteredName"));
    EXPECT_TRUE(CJIntent::registeredPrototype("NeverRegisteredName").isNull());
}

// Global because a Qt message handler is a plain function and can capture nothing.
QStringList g_debugLines;

void collectDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg)
        g_debugLines.append(message);
}

TEST(JIntentRegistry, DumpRegistryWritesOneLinePerName)
{
    g_debugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectDebug);
    CJIntent::dumpRegistry();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_debugLines.contains("ModelTestCounter=CModelTestCounter"));
    EXPECT_TRUE(g_debugLines.contains("ModelTestOther=CJIntent"));
    // Compared with the map's own size, since classes registered elsewhere in the program would be
    // listed too.
    EXPECT_EQ(g_debugLines.size(), CJIntent::mp_registeredClasses->size());
}

TEST(JIntentRegistry, RegistrationSetsTheLocaleCodecToUtf8)
{
    ASSERT_NE(QTextCodec::codecForLocale(), nullptr);
    EXPECT_EQ(QTextCodec::codecForLocale()->name(), QByteArray("UTF-8"));
}

} // namespace
