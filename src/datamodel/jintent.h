#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <string>

class QIODevice;
class QXmlStreamReader;
class QXmlStreamWriter;

namespace Json {
class Value;
}

class CJIntent;
class CXmlWriteBudget;

typedef QSharedPointer<CJIntent> JSharedPtr;
typedef QList<JSharedPtr> JIntentList;
typedef QList<qlonglong> IntList;
typedef QList<double> DoubleList;
typedef QList<bool> BoolList;

// The property tree that carries every engine request and reply: a class name,
// named typed members (each value a heap variant owned by the intent) and a
// non-owning pointer to the intent that stores this one as a child.
//
// Children are always stored as private clones whose parent is the container;
// getters hand out the stored children themselves. Clearing, reassigning or
// destroying an intent empties every child of its intent lists, also where
// another holder shares that child.
//
// Nothing here throws or logs: refusals are false results, null pointers, or a
// false found flag with a fixed sentinel.
class CJIntent
{
public:
    // Sentinels of the getters for a missing or unconvertible member.
    static constexpr qlonglong kMissingInteger = -3276890;
    static constexpr double kMissingDouble = -65335.0;
    static constexpr qlonglong kMissingIntListItem = -32768;

    // The generic reader is given a text in pieces of this many characters.
    static constexpr int kXmlReadPieceChars = 64 * 1024;

    CJIntent();
    explicit CJIntent(const QString &className);
    CJIntent(const CJIntent &other);
    CJIntent &operator=(const CJIntent &other) { return assign(other); }

    // Virtual operations, in this order.
    virtual CJIntent &assign(const CJIntent &other);
    virtual ~CJIntent();
    virtual CJIntent *clone() const;
    virtual CJIntent *newInstance() const;

    QString className() const { return m_className; }
    void setClassName(const QString &className) { m_className = className; }
    CJIntent *parent() const { return mp_parent; }
    void setParent(CJIntent *parent) { mp_parent = parent; }

    bool contains(const QString &key) const;
    bool remove(const QString &key);
    QStringList keys() const;
    int memberType(const QString &key) const;
    QVariant *value(const QString &key) const;

    // Scalar getters accept any member that converts to the requested type.
    bool getBool(const QString &key, bool &found) const;
    qlonglong getLongLong(const QString &key, bool &found) const;
    int getInt(const QString &key, bool &found) const;
    double getDouble(const QString &key, bool &found) const;
    QString getString(const QString &key, bool &found) const;

    // List getters accept only a member of exactly that kind.
    QStringList getStringList(const QString &key, bool &found) const;
    IntList getIntList(const QString &key, bool &found) const;
    DoubleList getDoubleList(const QString &key, bool &found) const;
    BoolList getBoolList(const QString &key, bool &found) const;

    QString stringListAt(const QString &key, int index, bool &found) const;
    qlonglong intListAt(const QString &key, int index, bool &found) const;
    double doubleListAt(const QString &key, int index, bool &found) const;
    bool boolListAt(const QString &key, int index, bool &found) const;

    // Setters refuse an empty key and a key holding a member of another kind
    // (the two numeric kinds take each other's values).
    bool setBool(const QString &key, bool value);
    bool setLongLong(const QString &key, qlonglong value);
    bool setInt(const QString &key, int value);
    bool setDouble(const QString &key, double value);
    bool setString(const QString &key, const QString &value);
    bool setString(const QString &key, const std::string &value);
    bool setString(const QString &key, const char *value);
    bool setStringList(const QString &key, const QStringList &value);
    bool setIntList(const QString &key, const IntList &value);
    bool setDoubleList(const QString &key, const DoubleList &value);
    bool setBoolList(const QString &key, const BoolList &value);

    // Appends never create a member.
    bool appendString(const QString &key, const QString &value);
    bool appendInt(const QString &key, qlonglong value);
    bool appendDouble(const QString &key, double value);
    bool appendBool(const QString &key, bool value);
    int listSize(const QString &key) const;
    bool removeListItem(const QString &key, int index);
    bool toList(const QString &key);
    bool convertMember(const QString &key, QVariant::Type target);

    // Children: stored as clones whose parent is this intent.
    bool setIntent(const QString &key, CJIntent *child);
    bool setIntent(const QString &key, const JSharedPtr &child);
    JSharedPtr getIntent(const QString &key, bool &found) const;
    JSharedPtr getIntentByPath(const QStringList &path) const;
    bool setIntentList(const QString &key, const JIntentList &list, bool flag = false);
    bool appendIntent(const QString &key, CJIntent *child);
    bool appendIntent(const QString &key, const JSharedPtr &child);
    JIntentList getIntentList(const QString &key, bool &found) const;
    JSharedPtr intentListAt(const QString &key, int index, bool &found) const;

    // Copying and emptying.
    void copyFrom(const CJIntent &other);
    void clear();
    bool copyMembersTo(const JSharedPtr &target, const QStringList &exclude = QStringList()) const;
    static bool copyMembers(const JSharedPtr &source, const JSharedPtr &target,
                            const QStringList &exclude = QStringList());

    // Class registry: prototypes by class name, alive to the end of the process.
    static void registerClass(const QString &className, const JSharedPtr &prototype);
    static CJIntent *create(const QString &className, bool fallback = true);
    static JSharedPtr registeredPrototype(const QString &className);
    static bool isRegistered(const QString &className);
    static void dumpRegistry();

    // Generic XML form (the engine protocol) and, with generic false, the own form.
    QString toXmlString(bool generic = true) const;
    // The generic form, made only while it stays within maxChars characters; past them
    // nothing is kept (empty, fits false). A reply part written back grows many times its
    // size on the wire: "&quot;" for each '"', a line feed and two blanks a level.
    QString toXmlStringWithin(qint64 maxChars, bool &fits) const;
    void writeGenericXml(QXmlStreamWriter &writer, const QString &elementName) const;
    void writeAttributes(QXmlStreamWriter &writer) const;
    static JSharedPtr fromXmlString(const QString &xml);
    static JSharedPtr fromXmlFile(const QString &path, bool prefixedKeys = false);
    static JSharedPtr readXml(QXmlStreamReader &reader, bool generic, bool prefixedKeys);
    static JSharedPtr readGenericElement(QXmlStreamReader &reader, QString name, JSharedPtr parent,
                                         bool &error, QString prefix, bool prefixedKeys);

    // Own, type-preserving XML form and the simple reading.
    void writeOwnXml(QXmlStreamWriter &writer) const;
    static JSharedPtr fromOwnXmlString(const QString &xml);
    static JSharedPtr fromOwnXmlDevice(QIODevice *device);
    static JSharedPtr readIntentElement(QXmlStreamReader &reader, QString name, bool &error);
    static void readListMember(QXmlStreamReader &reader, QString type, QString endName,
                               QString memberName, JSharedPtr target, bool &error);
    static JSharedPtr fromSimpleXmlString(const QString &xml);
    static JSharedPtr readSimpleElement(QXmlStreamReader &reader, QString name, JSharedPtr parent,
                                        bool &error);

    // JSON.
    static JSharedPtr fromJsonString(const QString &json);
    // The tree of a reply's bytes read as UTF-8 up to the first zero byte, as fromJsonString
    // reads that text; null also for a reply of more values than a status holds.
    static JSharedPtr fromJsonReply(const QByteArray &reply);
    static JSharedPtr fromJsonValue(const Json::Value &value, const QString &className);
    QString toJson() const;
    static QString escapeJson(const QString &text);

    // True for the engine's record bookkeeping names, which are never written or copied.
    static bool isBookkeepingKey(const QString &key);

    static QHash<QString, JSharedPtr> *mp_registeredClasses;
    // Meta-type ids of the user member kinds; 0 until registered.
    static int m_jsharedptr_id;
    static int m_jintentlist_id;
    static int m_intlist_id;
    static int m_doublelist_id;
    static int m_boollist_id;

protected:
    QHash<QString, QVariant *> m_members;
    CJIntent *mp_parent;
    QString m_className;

private:
    enum class Kind { None, Bool, Integer, Double, String, StringList, Intent, IntentList,
                      IntList, DoubleList, BoolList, Other };
    static Kind kindOf(const QVariant *v);
    Kind kindOf(const QString &key) const { return kindOf(value(key)); }
    // Enters a new member or replaces one of the same kind; the caller has checked the rule.
    bool storeMember(const QString &key, Kind kind, const QVariant &v);
    bool setterAllows(const QString &key, Kind kind) const;
    // Store a child nobody else holds without copying it (the readers' freshly built children).
    bool adoptIntent(const QString &key, const JSharedPtr &child);
    bool adoptIntentList(const QString &key, const JIntentList &list);
    bool adoptAppendIntent(const QString &key, const JSharedPtr &child);
    // The generic writing, bounded by the budget when one is given: false once a piece
    // would pass it, the element then left unfinished.
    bool writeGenericWithin(QXmlStreamWriter &writer, const QString &elementName,
                            CXmlWriteBudget *budget) const;
    bool writeAttributesWithin(QXmlStreamWriter &writer, CXmlWriteBudget *budget) const;
    // A repeated element: a single string or child becomes a list, a list grows.
    void addRepeatedMember(const QString &key, const QVariant *existing, const JSharedPtr &child,
                           const QString &text);
    // State of one generic read: the text still to be fed to the reader and the
    // names shared across the document.
    class ReadContext;
    static JSharedPtr readXmlWith(QXmlStreamReader &reader, bool generic, bool prefixedKeys,
                                  ReadContext &context);
    static JSharedPtr readGenericAt(QXmlStreamReader &reader, QString name, const JSharedPtr &parent,
                                    bool &error, const QString &prefix, bool prefixedKeys, int depth,
                                    ReadContext &context);
    static JSharedPtr readIntentAt(QXmlStreamReader &reader, QString name, bool &error, int depth);
    static void readListAt(QXmlStreamReader &reader, const QString &type, const QString &endName,
                           const QString &memberName, const JSharedPtr &target, bool &error,
                           int depth);
    static JSharedPtr readSimpleAt(QXmlStreamReader &reader, QString name, const JSharedPtr &parent,
                                   bool &error, int depth);
    static void printReadError(const QXmlStreamReader &reader);
    static void registerMemberTypes();
    static bool m_memberTypesRegistered;
};

Q_DECLARE_METATYPE(JSharedPtr)

// Abstract base of intent subclasses that are created by class name.
class CJIntentInheritor : public CJIntent
{
public:
    CJIntentInheritor() = default;
    explicit CJIntentInheritor(const QString &className) : CJIntent(className) {}
    CJIntentInheritor(const CJIntentInheritor &other) = default;
    CJIntentInheritor &operator=(const CJIntentInheritor &other)
    {
        assign(other);
        return *this;
    }
    ~CJIntentInheritor() override = default;
    CJIntent *clone() const override = 0;
    CJIntent *newInstance() const override = 0;
};

// One static object per registrable class T registers T's prototype at start-up.
template <class T>
class CRegisterHelper
{
public:
    explicit CRegisterHelper(const QString &className)
        : mp_prototype(new QSharedPointer<T>(new T))
    {
        CJIntent::registerClass(className, *mp_prototype);
    }
    ~CRegisterHelper() { delete mp_prototype; }
    CRegisterHelper(const CRegisterHelper &) = delete;
    CRegisterHelper &operator=(const CRegisterHelper &) = delete;

private:
    QSharedPointer<T> *mp_prototype;
};
